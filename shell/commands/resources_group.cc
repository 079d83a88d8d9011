#include "shell/commands/resources_group.h"

#include "shell/application.h"
#include "shell/commands/group_support.h"

namespace nurt::shell {

CommandGroup resources_group() {
  CommandGroup group{"resources"};
  group.add("close", [](const nlohmann::json& payload, InvokeContext& call) -> Result<nlohmann::json> {
    PayloadReader in(payload);
    ResourceId rid = in.resource_id("rid");
    if (Status s = in.finish(); !s) return std::move(s).error();
    if (Status s = call.app.command_state().resources.close(rid); !s) return about_field("rid", s.error());
    return nlohmann::json(nullptr);
  });
  return group;
}

}  // namespace nurt::shell
