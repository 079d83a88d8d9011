// The base directories a desktop application resolves: the user's XDG folders, the temporary
// and resource folders, and the application's own folders under its identifier.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/result.h"

namespace nurt::shell {

enum class BaseDirectory {
  audio, cache, config, data, local_data, document, download, picture, public_share, video,
  resource, temp, app_config, app_data, app_local_data, app_cache, app_log, desktop, executable,
  font, home, runtime, templates,
};

// Names as pages write them: "appData", "home", "download", ... Errors have the kind
// "UnknownDirectory".
Result<BaseDirectory> parse_base_directory(std::string_view name);

// Where the directories are; the shell fills it from the user's environment once.
struct DirectoryLayout {
  std::string home;
  std::string cache;       // XDG_CACHE_HOME
  std::string config;      // XDG_CONFIG_HOME
  std::string data;        // XDG_DATA_HOME
  std::string temp;
  std::string resource;    // the folder that holds the executable
  std::optional<std::string> runtime;  // XDG_RUNTIME_DIR, when the session has one
  // XDG user folders; absent when the user has none configured.
  std::optional<std::string> audio, desktop, document, download, picture, public_share, templates, video;
  std::string identifier;  // the application's identifier, e.g. "app.nurt"

  // The layout of the current user and process.
  static DirectoryLayout of_this_process(std::string identifier);
};

// The directory's absolute path. Errors have the kind "UnknownDirectory" when the user has no
// such folder configured.
Result<std::string> resolve_base_directory(BaseDirectory directory, const DirectoryLayout& layout);

}  // namespace nurt::shell
