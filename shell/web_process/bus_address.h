// The session bus address as the engine's sandbox reads it. The sandbox gives its web process
// the session bus through a proxy, for which it binds the folder of the bus's socket; where
// that folder does not exist (an address left from a session that has ended), the engine ends
// the whole program. The shell looks first, and keeps the page unfenced instead.
//
//   missing_socket_folder("unix:path=/run/user/1000/bus", exists) == "/run/user/1000"   // when gone
//   missing_socket_folder("unix:abstract=/tmp/dbus-x", exists) == std::nullopt
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nurt::shell {

// The folder of the first `unix:path=` socket of `address` (D-Bus addresses, `;` between
// them, `%XX` escapes in values) for which `folder_exists` says no; none when every such
// folder exists or the address names no socket file.
std::optional<std::string> missing_socket_folder(std::string_view address,
                                                 const std::function<bool(const std::string&)>& folder_exists);

}  // namespace nurt::shell
