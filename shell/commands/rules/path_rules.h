// POSIX path rules over strings, as the path command group answers them. Nothing here looks
// at the file system.
//
//   normalize_path("/a/./b/../c/") == "/a/c/"
//   join_paths({"a", "../b", "c"}) == "b/c"
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nurt::shell {

bool is_absolute_path(std::string_view path);

// Collapses repeated slashes, drops "." segments and resolves ".." against the segment before
// it; a relative path keeps leading ".." segments. A trailing slash is kept. "" becomes ".".
std::string normalize_path(std::string_view path);

// The non-empty parts joined with "/" and normalised; no parts at all give ".".
std::string join_paths(std::span<const std::string> parts);

// From right to left until a part is absolute, then normalised without a trailing slash;
// `cwd` stands in front when no part is absolute.
std::string resolve_paths(std::span<const std::string> parts, std::string_view cwd);

// The last segment, trailing slashes ignored; `suffix` is cut off when the segment ends in it
// and is not all of it.
std::string base_name(std::string_view path, std::optional<std::string_view> suffix = std::nullopt);

// All but the last segment: "/" for a top-level path, "." for a bare name.
std::string dir_name(std::string_view path);

// From the last "." of the last segment on; empty when there is none, or when the only "."
// starts the segment (".profile").
std::string ext_name(std::string_view path);

}  // namespace nurt::shell
