/*
 * Builds the pieces of the compiled configuration from constants: the identity strings, the main
 * window, the configuration that wraps them with the frontend folder and bundle icons, and the
 * package description. The window and package steps each parse a text through
 * runtime::require_success, so a malformed address or version ends creation with a failure instead
 * of an error result. Identity and window are passed to build_configuration by value and their
 * strings and window moved into place.
 */
#include "context/configuration.h"

#include "context/service.h"
#include "runtime/failure.h"

namespace nurt::context {
namespace {

// Appended in this order to bundle.icon; the high-density image stays third.
constexpr std::string_view kBundleIcons[] = {
    "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico",
};

constexpr std::string_view kAuthors = "you";
constexpr std::string_view kDescription = "The NURT web app in a desktop window";
constexpr std::string_view kPackageName = "app";

}  // namespace

std::string_view account_page_address() {
  // A function-local static, built once on first call with the language's thread-safe
  // initialisation, so the returned view stays valid for the program's life.
  static const std::string address = "https://" + std::string(kServiceHost) + "/account";
  return address;
}

ConfigurationIdentity build_identity() {
  return {std::string(kProductName), std::string(kVersion), std::string(kIdentifier)};
}

shell::WindowDescription build_main_window(std::string_view address) {
  shell::WindowDescription w;
  w.label = kMainWindowLabel;
  // A rejected address ends creation here with runtime::Failure, before the title or any other
  // field is set.
  shell::Url url = runtime::require_success(shell::Url::parse(address));
  w.title = kProductName;

  // Every field is set, empty forms included, so the whole window can be read here; it opens at
  // 1200 × 820 and cannot shrink below 960 × 640.
  w.create = true;
  w.url = shell::ExternalAddress{std::move(url)};
  w.user_agent = std::nullopt;
  w.drag_drop_enabled = true;
  w.center = true;
  w.x = std::nullopt;
  w.y = std::nullopt;
  w.width = 1200;
  w.height = 820;
  w.min_width = 960;
  w.min_height = 640;
  w.max_width = std::nullopt;
  w.max_height = std::nullopt;
  w.prevent_overflow = std::nullopt;
  w.resizable = true;
  w.maximizable = true;
  w.minimizable = true;
  w.closable = true;
  w.fullscreen = false;
  w.focus = true;
  w.focusable = true;
  w.transparent = false;
  w.maximized = false;
  w.visible = true;
  w.decorations = true;
  w.always_on_bottom = false;
  w.always_on_top = false;
  w.visible_on_all_workspaces = false;
  w.content_protected = false;
  w.skip_taskbar = false;
  w.window_classname = std::nullopt;
  w.theme = std::nullopt;
  w.title_bar_style = shell::TitleBarStyle::visible;
  w.traffic_light_position = std::nullopt;
  w.hidden_title = false;
  w.accept_first_mouse = false;
  w.tabbing_identifier = std::nullopt;
  w.additional_browser_args = std::nullopt;
  w.shadow = true;
  w.window_effects = std::nullopt;
  w.incognito = false;
  w.parent = std::nullopt;
  w.proxy_url = std::nullopt;
  w.zoom_hotkeys_enabled = false;
  w.browser_extensions_enabled = false;
  w.use_https_scheme = false;
  w.devtools = std::nullopt;
  w.background_color = std::nullopt;
  w.background_throttling = std::nullopt;
  w.javascript_disabled = false;
  w.allow_link_preview = true;
  w.disable_input_accessory_view = false;
  w.data_directory = std::nullopt;
  w.data_store_identifier = std::nullopt;
  w.scroll_bar_style = shell::ScrollBarStyle::default_style;
  w.activity_name = std::nullopt;
  w.created_by_activity_name = std::nullopt;
  w.requested_by_scene_identifier = std::nullopt;
  w.general_autofill_enabled = true;
  return w;
}

shell::AppConfiguration build_configuration(ConfigurationIdentity identity, shell::WindowDescription main_window) {
  shell::AppConfiguration c;
  c.product_name = std::move(identity.product_name);
  c.version = std::move(identity.version);
  c.identifier = std::move(identity.identifier);

  c.app.windows.push_back(std::move(main_window));
  // Security, tray icon and the app flags keep their empty forms.

  c.build.frontend_directory = shell::FrontendFolder{std::filesystem::path(kFrontendDirectory)};

  // Each view is copied into an owned std::string held by the configuration.
  for (std::string_view icon : kBundleIcons) c.bundle.icon.emplace_back(icon);
  // Every other packaging value, and the plugin settings, keep their defaults; the five hash
  // maps drew their seeds when `c` was made.
  return c;
}

shell::PackageDescription build_package_description(std::string_view version_text) {
  shell::PackageDescription p;
  p.name = kProductName;
  // The view becomes an owned std::string for parse_semver; a text such as "0.5" fails the parse
  // and ends creation here.
  std::string version_copy(version_text);
  p.version = runtime::require_success(shell::parse_semver(version_copy));
  p.authors = kAuthors;
  p.description = kDescription;
  p.package_name = kPackageName;
  return p;
}

}  // namespace nurt::context
