/*
 * Registers the "resources" group with one command, close. It reads a rid, releases it from the
 * resource table shared through env.state, and reports a failed release as an error about the rid
 * field.
 */
#include "shell/commands/resources_group.h"

#include "shell/commands/group_support.h"

namespace nurt::shell {

CommandGroup resources_group(GroupEnvironment& env) {
  CommandGroup group{"resources"};
  group.add("close", [&env](const nlohmann::json& payload, InvokeContext&) -> Result<nlohmann::json> {
    PayloadReader in(payload);
    ResourceId rid = in.resource_id("rid");
    if (Status s = in.finish(); !s) return std::move(s).error();
    if (Status s = env.state.resources.close(rid); !s) return about_field("rid", s.error());
    return nlohmann::json(nullptr);
  });
  return group;
}

}  // namespace nurt::shell
