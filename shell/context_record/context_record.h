// The record through which an application hands everything it is configured with to the
// shell. The shell's run operation takes it over whole and keeps each part until the process
// ends. It is moved, never copied.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "shell/records/app_configuration.h"
#include "shell/assets/asset_provider.h"
#include "shell/permissions/command_authority.h"
#include "shell/records/icon_image.h"
#include "shell/records/package_description.h"

namespace nurt::shell {

struct ApplicationContext {
  // The fields are declared last to first: the record's order is configuration, assets,
  // default_window_icon, reserved_bytes, package, command_authority, extra_init_scripts, and a
  // whole record releases them in that order, which C++ gives by destroying members in reverse
  // of their declaration.

  // Copied into the initialisation scripts of every web view when present.
  std::optional<std::vector<std::string_view>> extra_init_scripts;
  // Decides which commands a page may call; the bridge asks it for every request.
  CommandAuthority command_authority;
  PackageDescription package;
  // Kept by the shell until its state is released; nothing reads it.
  std::optional<std::vector<std::uint8_t>> reserved_bytes;
  // Given to every window created without an icon of its own. The pixels are referred to.
  std::optional<IconImage> default_window_icon;
  // The embedded frontend files, served at the local origin.
  std::unique_ptr<AssetProvider> assets;
  AppConfiguration configuration;

  ApplicationContext() = default;
  ApplicationContext(ApplicationContext&&) = default;
  ApplicationContext& operator=(ApplicationContext&&) = default;
  ApplicationContext(const ApplicationContext&) = delete;
  ApplicationContext& operator=(const ApplicationContext&) = delete;
};

}  // namespace nurt::shell
