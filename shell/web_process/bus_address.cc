/*
 * Scans a D-Bus address list for unix transports with a path key, and reports the first socket
 * folder that the caller's predicate says is missing. Entries are split on ';' and keys on ',';
 * other transports and keys are skipped, and each path value is unescaped before its folder is
 * taken.
 */
#include "shell/web_process/bus_address.h"

namespace nurt::shell {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A value with its `%XX` escapes undone; an escape that is not one is kept as it stands.
std::string unescaped(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Both hex digits must be present and valid, so "%2" at the end or "%zz" stays literal, as in
    // "/gone%2/b%zz".
    if (value[i] == '%' && i + 2 < value.size() && hex_value(value[i + 1]) >= 0 && hex_value(value[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(value[i + 1]) * 16 + hex_value(value[i + 2]));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

std::string folder_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // A socket directly under the root has "/" as its folder, and a bare name has ".".
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::optional<std::string> missing_socket_folder(std::string_view address,
                                                 const std::function<bool(const std::string&)>& folder_exists) {
  while (!address.empty()) {
    std::size_t end = address.find(';');
    std::string_view entry = address.substr(0, end);
    address = end == std::string_view::npos ? std::string_view() : address.substr(end + 1);
    if (!entry.starts_with("unix:")) continue;
    std::string_view keys = entry.substr(5);
    while (!keys.empty()) {
      std::size_t comma = keys.find(',');
      std::string_view pair = keys.substr(0, comma);
      keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
      if (!pair.starts_with("path=")) continue;
      // For path=%2Fgone%2fbus, unescaping gives /gone/bus, whose folder is /gone.
      std::string folder = folder_of(unescaped(pair.substr(5)));
      if (!folder_exists(folder)) return folder;
    }
  }
  return std::nullopt;
}

}  // namespace nurt::shell
