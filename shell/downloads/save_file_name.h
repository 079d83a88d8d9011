// The name of a download's file: the name the save dialog proposes for the one a page
// suggested, and the cut that keeps any name within what the download's folder can hold.
//
// The engine writes a download as "<name>.wkdownload" while it arrives and renames it at the
// end, so a name must leave room for that suffix: a name that fits the folder only without it
// fails after the user pressed Save.
//
//   std::size_t limit = download_name_limit(pathconf(folder, _PC_NAME_MAX));   // 244 on most
//   save_file_name("../../.profile", limit) == "profile";
//   cut_file_name(std::string(300, 'a') + ".pdf", limit) == std::string(240, 'a') + ".pdf";
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nurt::shell {

// What the engine appends to a download's name while it arrives.
inline constexpr std::string_view kTransferSuffix = ".wkdownload";
// The name the save dialog proposes when nothing is left of the page's.
inline constexpr std::string_view kFallbackFileName = "download";

// The longest name, in bytes, that a download in a folder whose names may be `name_max` bytes
// long can have: `name_max` as pathconf(_PC_NAME_MAX) gives it (255 when it is not known, a
// value of 0 or less), less the transfer suffix. Never less than the fallback name.
std::size_t download_name_limit(long name_max);

// `name` cut to at most `max_bytes` bytes (taken as the fallback name's length when less):
// between characters, keeping a short extension, and without spaces at the end of what is
// left of the part before the extension. A name that fits comes back as it is. For the name
// a user typed, which is the user's own and is otherwise kept as it is.
std::string cut_file_name(std::string_view name, std::size_t max_bytes);

// The name a save dialog proposes for the name a page suggested: a plain file name, never a
// path. Only the part after the last "/" or "\" counts; control characters and the invisible
// marks that reorder text (which can disguise an extension) go, as do leading dots (no hidden
// file) and surrounding white space; bytes that are not UTF-8 become U+FFFD; a name longer than
// `max_bytes` is cut as cut_file_name() does. "download" when nothing is left.
std::string save_file_name(std::string_view suggested, std::size_t max_bytes);

}  // namespace nurt::shell
