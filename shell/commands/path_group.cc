/*
 * Registers the "path" command group over strings. Each handler reads its fields with a
 * PayloadReader, refuses NUL bytes in path text, and calls finish before doing any work, so a bad
 * field fails the call before any rule runs. It then hands the strings to the path rules and wraps
 * the answer as JSON. Only resolve reads the process's working folder. resolve_directory builds
 * the user's directory layout on its first call, keeps it in the shared env.state and reuses it on
 * every later call.
 */
#include "shell/commands/path_group.h"

#include <filesystem>

#include "shell/commands/rules/base_directories.h"
#include "shell/commands/group_support.h"
#include "shell/commands/rules/path_rules.h"

namespace nurt::shell {
namespace {

using nlohmann::json;

// More parts than any path needs; a bound, so one call cannot make the shell join millions.
constexpr std::size_t kMaxPathParts = 1024;

// A path is any text without a NUL, which no POSIX path can hold.
std::string path_field(PayloadReader& in, std::string_view name) {
  std::string path = in.string(name);
  // The fault is recorded on the reader and the text is still returned; the caller's finish turns
  // the recorded fault into the error it answers.
  if (path.find('\0') != std::string::npos) in.fault(name, "must not contain a NUL character");
  return path;
}

std::vector<std::string> path_parts(PayloadReader& in, std::string_view name) {
  // The list is bounded by kMaxPathParts, and every part gets the same NUL check as a single path.
  std::vector<std::string> parts = in.strings(name, kMaxPathParts);
  for (const std::string& p : parts)
    if (p.find('\0') != std::string::npos) in.fault(name, "must not contain a NUL character");
  return parts;
}

// A command over one {path}.
template <class Rule>
CommandHandler over_path(Rule rule) {
  // Each registered command gets its own copy of the rule. Whatever the rule returns, text or
  // bool, becomes the JSON answer.
  return [rule](const json& payload, InvokeContext&) -> Result<json> {
    PayloadReader in(payload);
    std::string path = path_field(in, "path");
    if (Status s = in.finish(); !s) return std::move(s).error();
    return json(rule(path));
  };
}

}  // namespace

CommandGroup path_group(GroupEnvironment& env) {
  CommandGroup group{"path"};
  group.add("basename", [](const json& payload, InvokeContext&) -> Result<json> {
    PayloadReader in(payload);
    std::string path = path_field(in, "path");
    std::optional<std::string> ext = in.optional_string("ext");
    if (Status s = in.finish(); !s) return std::move(s).error();
    // A missing ext calls the one-argument base_name, not base_name with an empty suffix.
    return json(ext ? base_name(path, *ext) : base_name(path));
  });
  group.add("dirname", over_path([](const std::string& p) { return dir_name(p); }));
  group.add("extname", over_path([](const std::string& p) { return ext_name(p); }));
  group.add("is_absolute", over_path([](const std::string& p) { return is_absolute_path(p); }));
  group.add("normalize", over_path([](const std::string& p) { return normalize_path(p); }));
  group.add("join", [](const json& payload, InvokeContext&) -> Result<json> {
    PayloadReader in(payload);
    std::vector<std::string> parts = path_parts(in, "paths");
    if (Status s = in.finish(); !s) return std::move(s).error();
    return json(join_paths(parts));
  });
  group.add("resolve", [](const json& payload, InvokeContext&) -> Result<json> {
    PayloadReader in(payload);
    std::vector<std::string> parts = path_parts(in, "paths");
    if (Status s = in.finish(); !s) return std::move(s).error();
    std::error_code ec;
    // The error_code overload reports a failure instead of throwing. A working folder that has
    // been removed or cannot be read answers an Io error rather than a resolved path.
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) return Error("Io", "the working folder is unknown: " + ec.message());
    return json(resolve_paths(parts, cwd.string()));
  });
  group.add("resolve_directory", [&env](const json& payload, InvokeContext&) -> Result<json> {
    PayloadReader in(payload);
    std::string name = in.string("directory");
    std::optional<std::string> rest = in.optional_string("path");
    if (rest && rest->find('\0') != std::string::npos) in.fault("path", "must not contain a NUL character");
    // Both path checks are recorded before finish, so they fail the call together with any fault
    // in "directory".
    if (rest && is_absolute_path(*rest)) in.fault("path", "must be relative to the directory");
    if (Status s = in.finish(); !s) return std::move(s).error();
    Result<BaseDirectory> directory = parse_base_directory(name);
    // about_field ties the parse error, such as an unknown kind "appdata", to the "directory"
    // field.
    if (!directory) return about_field("directory", directory.error());

    // This is a reference into shared state, filled on the first call only. Later calls see the
    // home, XDG folders and runtime folder as they were at that first call.
    std::optional<DirectoryLayout>& layout = env.state.directories;
    if (!layout) layout = DirectoryLayout::of_this_process(env.context.configuration.identifier);
    Result<std::string> base = resolve_base_directory(*directory, *layout);
    if (!base) return std::move(base).error();
    // An absent or empty path answers the base folder itself, with nothing joined to it.
    if (!rest || rest->empty()) return json(*base);
    std::vector<std::string> parts{*base, *rest};
    return json(join_paths(parts));
  });
  return group;
}

}  // namespace nurt::shell
