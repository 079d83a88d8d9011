// NURT's compiled configuration: identity, the window "main", the frontend folder, the bundle
// icons and every other section at its defaults; and the package description.
#pragma once

#include <string>
#include <string_view>

#include "context/version.h"
#include "shell/records/app_configuration.h"
#include "shell/records/package_description.h"
#include "shell/records/window_description.h"

namespace nurt::context {

inline constexpr std::string_view kProductName = "NURT";
// The project's version (CMake's), which the executable's version resource also carries.
inline constexpr std::string_view kVersion = NURT_VERSION_TEXT;
inline constexpr std::string_view kIdentifier = "app.nurt";
inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kFrontendDirectory = "offline";

// The account page's address text: "https://" + host + "/account".
std::string_view account_page_address();

// The head of the configuration, made before anything else: product name, version text and
// identifier.
struct ConfigurationIdentity {
  std::string product_name;
  std::string version;
  std::string identifier;
};
ConfigurationIdentity build_identity();

// Parses `address` with the URL parser; a rejected address is an unrecovered failure.
shell::WindowDescription build_main_window(std::string_view address);

// The rest of the configuration around `identity` and `main_window`. Every empty hash map
// draws its seed here.
shell::AppConfiguration build_configuration(ConfigurationIdentity identity, shell::WindowDescription main_window);

// Parses `version_text`; a rejected version is an unrecovered failure.
shell::PackageDescription build_package_description(std::string_view version_text);

}  // namespace nurt::context
