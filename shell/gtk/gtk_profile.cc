// What the persistent profile keeps besides the engine's own stores: the cookies, in SQLite,
// so that a sign-in outlives a restart. Session cookies are not written; they end with the
// process, as in every browser. An ephemeral profile never comes here.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "shell/gtk/native.h"

namespace nurt::shell::gtk {
namespace {

constexpr const char* kCookieFile = "cookies.sqlite";

// The engine's store would make the file with the process's umask, readable by others on
// most systems: it is made here first, for the owner alone. SQLite gives its journal the
// database's mode. A file of an earlier run that others can read is narrowed the same way.
Status make_private_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return Error("WebViewCreation", "cannot create the cookie file " + path + ": " + std::strerror(errno));
  }
  struct stat info {};
  Status status = Ok{};
  if (::fstat(fd, &info) != 0 || ((info.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)) {
    status = Error("WebViewCreation", "cannot keep the cookie file " + path + " private: " + std::strerror(errno));
  }
  ::close(fd);
  return status;
}

}  // namespace

Status keep_cookies(WebKitWebsiteDataManager* manager, const std::string& data_folder) {
  std::string path = (std::filesystem::path(data_folder) / kCookieFile).string();
  if (Status made = make_private_file(path); !made) return made;
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager), path.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return Ok{};
}

}  // namespace nurt::shell::gtk
