// The application's whole configuration as the shell takes it, in five groups: identity,
// application settings, build settings, packaging settings and plugin settings.
//
// Sections the application does not use keep their empty forms; the packaging sections exist
// for packaging tools and are carried unchanged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/records/seeded_hash_map.h"
#include "shell/records/url.h"
#include "shell/records/window_description.h"

namespace nurt::shell {

using PathMap = SeededHashMap<std::string, std::filesystem::path>;

// A content-security policy: one text, or directives with their sources.
using ContentSecurityPolicy = std::variant<std::string, std::map<std::string, std::vector<std::string>>>;

struct SecuritySettings {
  std::optional<ContentSecurityPolicy> csp;
  std::optional<ContentSecurityPolicy> dev_csp;
  bool freeze_prototype = false;
  bool dangerous_disable_asset_csp_modification = false;
  std::vector<std::string> asset_protocol_scope;
  bool asset_protocol_enabled = false;
  std::vector<std::string> capabilities;
  std::optional<std::map<std::string, std::string>> headers;  // extra response headers
  std::optional<std::string> pattern;
  bool operator==(const SecuritySettings&) const = default;
};

struct TrayIconSettings {
  std::optional<std::string> id;
  std::filesystem::path icon_path;
  bool icon_as_template = false;
  bool operator==(const TrayIconSettings&) const = default;
};

struct AppSettings {
  std::vector<WindowDescription> windows;
  SecuritySettings security;
  std::optional<TrayIconSettings> tray_icon;
  bool macos_private_api = false;
  bool with_global_api = false;
  bool enable_gtk_app_id = false;
  bool operator==(const AppSettings&) const = default;
};

// Where the frontend files come from: a URL, one local folder, or a list of local files.
struct FrontendFolder {
  std::filesystem::path path;
  bool operator==(const FrontendFolder&) const = default;
};
using FrontendSource = std::variant<Url, FrontendFolder, std::vector<std::filesystem::path>>;

struct BuildSettings {
  std::optional<std::string> runner;
  std::optional<Url> dev_url;
  std::optional<FrontendSource> frontend_directory;
  std::optional<std::string> before_dev_command;
  std::optional<std::string> before_build_command;
  std::optional<std::string> before_bundle_command;
  std::optional<std::vector<std::string>> features;
  bool remove_unused_commands = false;
  bool operator==(const BuildSettings&) const = default;
};

// How a Windows installation obtains the web engine: downloaded by the installer, or a
// fixed copy shipped in a folder. Only the fixed kind names a folder.
struct WebEngineRuntime {
  enum class Kind { download_bootstrapper, embed_bootstrapper, offline_installer, fixed_folder };
  Kind kind = Kind::download_bootstrapper;
  bool silent = true;
  std::optional<std::filesystem::path> fixed_folder;
  bool operator==(const WebEngineRuntime&) const = default;
};

struct WindowsPackageSettings {
  std::optional<std::string> digest_algorithm;
  std::optional<std::string> certificate_thumbprint;
  std::optional<std::string> timestamp_url;
  std::optional<std::string> sign_command;
  std::optional<nlohmann::json> installer_a;
  std::optional<nlohmann::json> installer_b;
  std::optional<nlohmann::json> installer_c;
  WebEngineRuntime web_engine_runtime;
  bool tsp = false;
  bool allow_downgrades = true;
  bool operator==(const WindowsPackageSettings&) const = default;
};

// A self-contained portable image.
struct PortableImageSettings {
  PathMap files;
  bool bundle_media_framework = false;
  bool operator==(const PortableImageSettings&) const = default;
};

// The first package-manager format: thirteen optional settings and the extra files.
struct DebianPackageSettings {
  std::optional<std::vector<std::string>> depends, recommends, provides, conflicts, replaces;
  std::optional<std::string> section, priority, changelog, desktop_template, pre_install_script,
      post_install_script, pre_remove_script, post_remove_script;
  PathMap files;
  bool operator==(const DebianPackageSettings&) const = default;
};

// The second package-manager format, made by its default constructor.
struct RpmPackageSettings {
  std::string release = "1";
  std::uint32_t epoch = 0;
  PathMap files;
  std::optional<std::vector<std::string>> depends, recommends, provides, conflicts, obsoletes;
  std::optional<std::string> desktop_template, pre_install_script, post_install_script,
      pre_remove_script, post_remove_script, compression;
  bool operator==(const RpmPackageSettings&) const = default;
};

struct LinuxPackageSettings {
  PortableImageSettings portable_image;
  DebianPackageSettings debian;
  RpmPackageSettings rpm;
  bool operator==(const LinuxPackageSettings&) const = default;
};

struct DiskImagePosition {
  std::uint32_t x = 0, y = 0;
  bool operator==(const DiskImagePosition&) const = default;
};

struct MacosPackageSettings {
  std::optional<std::vector<std::string>> frameworks;
  PathMap files;
  std::optional<std::string> bundle_version;
  std::string minimum_system_version = "10.13";
  std::optional<std::string> exception_domain, signing_identity, provider_short_name, entitlements, info_plist;
  bool hardened_runtime = true;
  std::optional<std::filesystem::path> disk_image_background;
  std::uint32_t disk_image_window_width = 660, disk_image_window_height = 400;
  DiskImagePosition disk_image_app_position{180, 170};
  DiskImagePosition disk_image_folder_position{480, 170};
  bool operator==(const MacosPackageSettings&) const = default;
};

struct IosPackageSettings {
  std::optional<std::string> template_path, development_team, bundle_version, info_plist;
  std::optional<std::vector<std::string>> frameworks;
  std::string minimum_system_version = "14.0";
  bool operator==(const IosPackageSettings&) const = default;
};

struct AndroidPackageSettings {
  std::uint32_t min_sdk_version = 24;
  std::optional<std::uint32_t> version_code;
  std::optional<std::string> auto_increment_version_code;
  bool debug_application_id_suffix = false;
  bool operator==(const AndroidPackageSettings&) const = default;
};

enum class PackageKind { all, selected };

struct PackagingSettings {
  bool active = true;
  PackageKind targets = PackageKind::all;
  bool create_updater_artifacts = false;
  std::optional<std::string> publisher, homepage, copyright, category, license, short_description,
      long_description;
  std::optional<std::filesystem::path> license_file;
  std::vector<std::string> icon;
  std::optional<std::vector<std::string>> resources, external_bin;
  std::optional<nlohmann::json> file_associations;
  bool use_local_tools_dir = false;
  WindowsPackageSettings windows;
  LinuxPackageSettings linux_package;
  MacosPackageSettings macos;
  IosPackageSettings ios;
  AndroidPackageSettings android;
  bool operator==(const PackagingSettings&) const = default;
};

struct AppConfiguration {
  // Identity.
  std::optional<std::string> schema;
  std::optional<std::string> product_name;
  std::optional<std::string> main_binary_name;
  std::optional<std::string> version;
  std::string identifier;

  AppSettings app;
  BuildSettings build;
  PackagingSettings bundle;
  SeededHashMap<std::string, nlohmann::json> plugin_settings;

  // Equal when the contents are; the hash maps' seeds do not count.
  bool operator==(const AppConfiguration&) const = default;
};

}  // namespace nurt::shell
