#include "shell/web_process/bus_address.h"

#include <gtest/gtest.h>

#include <set>

namespace nurt::shell {
namespace {

TEST(BusAddress, TheFolderOfASocketFileThatIsGone) {
  const std::set<std::string> existing = {"/run/user/1000", "/tmp", "/", "/a b"};
  auto exists = [&](const std::string& folder) { return existing.contains(folder); };
  struct Case {
    std::string_view address;
    std::optional<std::string> missing;
  };
  const Case cases[] = {
      {"unix:path=/run/user/1000/bus", std::nullopt},
      {"unix:path=/run/user/1001/bus", "/run/user/1001"},
      {"unix:path=/run/user/1001/bus,guid=0123456789abcdef", "/run/user/1001"},
      {"unix:guid=0123,path=/gone/bus", "/gone"},
      // Escaped bytes, as D-Bus writes a space or a slash in a value.
      {"unix:path=/a%20b/bus", std::nullopt},
      {"unix:path=%2Fgone%2fbus", "/gone"},
      {"unix:path=/gone%2/b%zz", "/gone%2"},
      {"unix:path=/bus", std::nullopt},
      // Every address of a list is read.
      {"unix:path=/tmp/bus;unix:path=/gone/bus", "/gone"},
      {"tcp:host=localhost,port=1;unix:path=/gone/bus", "/gone"},
      // Addresses without a socket file: nothing to bind.
      {"unix:abstract=/tmp/dbus-XXXX,guid=1", std::nullopt},
      {"tcp:host=127.0.0.1,port=9", std::nullopt},
      {"disabled:", std::nullopt},
      {"", std::nullopt},
      {"unix:", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address));
    EXPECT_EQ(missing_socket_folder(c.address, exists), c.missing);
  }
}

}  // namespace
}  // namespace nurt::shell
