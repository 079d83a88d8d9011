/*
 * Maps directory names used by pages to BaseDirectory values, and those values to absolute folders
 * on Linux. DirectoryLayout::of_this_process reads the XDG and user folders through GLib, the
 * executable's folder from /proc/self/exe, and XDG_RUNTIME_DIR. resolve_base_directory then
 * answers from that snapshot without touching the file system. App folders are a base folder plus
 * the identifier. Folders the user may not have are optional, and a missing one becomes an
 * UnknownDirectory error.
 */
#include "shell/commands/rules/base_directories.h"

#include <glib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <utility>

namespace nurt::shell {
namespace {

// Names match exactly and with case: "appData" is found, "appdata" is not. "public" and "template"
// are the page spellings of public_share and templates.
constexpr std::array<std::pair<std::string_view, BaseDirectory>, 23> kNames = {{
    {"audio", BaseDirectory::audio}, {"cache", BaseDirectory::cache}, {"config", BaseDirectory::config},
    {"data", BaseDirectory::data}, {"localData", BaseDirectory::local_data},
    {"document", BaseDirectory::document}, {"download", BaseDirectory::download},
    {"picture", BaseDirectory::picture}, {"public", BaseDirectory::public_share},
    {"video", BaseDirectory::video}, {"resource", BaseDirectory::resource}, {"temp", BaseDirectory::temp},
    {"appConfig", BaseDirectory::app_config}, {"appData", BaseDirectory::app_data},
    {"appLocalData", BaseDirectory::app_local_data}, {"appCache", BaseDirectory::app_cache},
    {"appLog", BaseDirectory::app_log}, {"desktop", BaseDirectory::desktop},
    {"executable", BaseDirectory::executable}, {"font", BaseDirectory::font}, {"home", BaseDirectory::home},
    {"runtime", BaseDirectory::runtime}, {"template", BaseDirectory::templates},
}};

std::optional<std::string> special(GUserDirectory which) {
  // GLib returns null when the folder is not configured and keeps ownership of the string, so it
  // is copied here.
  const char* dir = g_get_user_special_dir(which);
  if (dir == nullptr) return std::nullopt;
  return std::string(dir);
}

Result<std::string> present(const std::optional<std::string>& dir, std::string_view name) {
  // name is the page's spelling, giving messages such as "the user has no video directory".
  if (!dir) return Error("UnknownDirectory", "the user has no " + std::string(name) + " directory");
  return *dir;
}

}  // namespace

Result<BaseDirectory> parse_base_directory(std::string_view name) {
  for (const auto& [text, dir] : kNames)
    if (text == name) return dir;
  return Error("UnknownDirectory", "unknown directory kind \"" + std::string(name) + "\"");
}

DirectoryLayout DirectoryLayout::of_this_process(std::string identifier) {
  DirectoryLayout l;
  l.home = g_get_home_dir();
  l.cache = g_get_user_cache_dir();
  l.config = g_get_user_config_dir();
  l.data = g_get_user_data_dir();
  l.temp = g_get_tmp_dir();
  std::error_code ec;
  // /proc/self/exe links to the running binary, so resource is its folder: /opt/app/bin/app gives
  // /opt/app/bin. If the link cannot be read, resource falls back to the working folder through
  // the throwing overload of current_path.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  l.resource = ec ? std::filesystem::current_path().string() : exe.parent_path().string();
  // Only an absolute value is kept. An unset, empty or relative XDG_RUNTIME_DIR leaves runtime
  // empty, and "runtime" then answers UnknownDirectory.
  if (const char* rt = g_getenv("XDG_RUNTIME_DIR"); rt != nullptr && rt[0] == '/') l.runtime = rt;
  l.audio = special(G_USER_DIRECTORY_MUSIC);
  l.desktop = special(G_USER_DIRECTORY_DESKTOP);
  l.document = special(G_USER_DIRECTORY_DOCUMENTS);
  l.download = special(G_USER_DIRECTORY_DOWNLOAD);
  l.picture = special(G_USER_DIRECTORY_PICTURES);
  l.public_share = special(G_USER_DIRECTORY_PUBLIC_SHARE);
  l.templates = special(G_USER_DIRECTORY_TEMPLATES);
  l.video = special(G_USER_DIRECTORY_VIDEOS);
  l.identifier = std::move(identifier);
  return l;
}

Result<std::string> resolve_base_directory(BaseDirectory directory, const DirectoryLayout& l) {
  // The parts are joined with a plain "/" and no normalizing: config "/home/u/.config" and
  // identifier "app.x" give "/home/u/.config/app.x".
  auto under = [](const std::string& base, std::string_view rest) { return base + "/" + std::string(rest); };
  switch (directory) {
    case BaseDirectory::home: return l.home;
    case BaseDirectory::cache: return l.cache;
    case BaseDirectory::config: return l.config;
    case BaseDirectory::data: return l.data;
    // Linux has no separate roaming and local data: both are XDG_DATA_HOME.
    case BaseDirectory::local_data: return l.data;
    case BaseDirectory::temp: return l.temp;
    case BaseDirectory::resource: return l.resource;
    case BaseDirectory::app_config: return under(l.config, l.identifier);
    case BaseDirectory::app_data: return under(l.data, l.identifier);
    case BaseDirectory::app_local_data: return under(l.data, l.identifier);
    case BaseDirectory::app_cache: return under(l.cache, l.identifier);
    // For example, "/home/u/.local/share/app.x/logs": the logs folder sits inside app data, not
    // under cache or state.
    case BaseDirectory::app_log: return under(under(l.data, l.identifier), "logs");
    // This is a fixed folder under home, not read from any environment variable.
    case BaseDirectory::executable: return under(l.home, ".local/bin");
    case BaseDirectory::font: return under(l.data, "fonts");
    case BaseDirectory::runtime: return present(l.runtime, "runtime");
    case BaseDirectory::audio: return present(l.audio, "audio");
    case BaseDirectory::desktop: return present(l.desktop, "desktop");
    case BaseDirectory::document: return present(l.document, "document");
    case BaseDirectory::download: return present(l.download, "download");
    case BaseDirectory::picture: return present(l.picture, "picture");
    case BaseDirectory::public_share: return present(l.public_share, "public");
    case BaseDirectory::templates: return present(l.templates, "template");
    case BaseDirectory::video: return present(l.video, "video");
  }
  // Reached only by a value outside the enumerators, since every case above returns.
  return Error("UnknownDirectory", "unknown directory kind");
}

}  // namespace nurt::shell
