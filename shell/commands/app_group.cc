#include "shell/commands/app_group.h"

#include "shell/commands/group_support.h"

namespace nurt::shell {
namespace {

using nlohmann::json;

// A command that takes nothing and answers `answer()`.
template <class Answer>
CommandHandler plain(Answer answer) {
  return [answer](const json& payload, InvokeContext&) -> Result<json> {
    if (Status s = no_arguments(payload); !s) return std::move(s).error();
    return answer();
  };
}

}  // namespace

CommandGroup app_group(GroupEnvironment& env) {
  const ApplicationContext& context = env.context;
  CommandGroup group{"app"};
  group.add("name", plain([&context] { return json(context.package.name); }));
  group.add("version", plain([&context] { return json(context.package.version.to_string()); }));
  group.add("identifier", plain([&context] { return json(context.configuration.identifier); }));
  // The kind of package a build was installed from is known only to a packaging tool that
  // stamps it into the executable, and this shell's builds come from the build system as
  // plain executables: no such mark exists, so the answer is null ("not known") rather than a
  // guess from where the file happens to lie.
  group.add("bundle_type", plain([] { return json(nullptr); }));
  // The run operation creates every window the configuration asks for, each with its own web
  // view, and the window and webview groups answer for any of them by label.
  group.add("supports_multiple_windows", plain([] { return json(true); }));
  group.add("shell_version", plain([] { return json(kShellVersion); }));
  return group;
}

}  // namespace nurt::shell
