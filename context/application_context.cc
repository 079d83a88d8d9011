/*
 * Assembles the shell's application context from compiled constants and a caller's asset table.
 * Each part (configuration, asset provider, package description, permission catalog and grant
 * table) is built by its own helper and then moved into one record, with the catalog and grants
 * first combined into a command authority. The plain entry point forwards default texts to the
 * variant that accepts replacements, so both take one path. A text that fails to parse throws out
 * of creation, and no partial context is returned.
 */
#include "context/application_context.h"

#include "context/default_icon.h"
#include "context/embedded_assets.h"
#include "context/grant_table.h"
#include "context/permission_catalog.h"

namespace nurt::context {

shell::ApplicationContext create_application_context(shell::AssetTable table) {
  // A default ContextTexts carries the product's own account address and version and no pattern
  // override, so this is the product path.
  return create_application_context_from(std::move(table), ContextTexts{});
}

shell::ApplicationContext create_application_context_from(shell::AssetTable table, const ContextTexts& texts) {
  // The order of the steps is the order of construction, and so, in reverse, the order in
  // which a failure part-way releases what was built.
  ConfigurationIdentity identity = build_identity();
  shell::WindowDescription main_window = build_main_window(texts.account_page);
  shell::AppConfiguration configuration = build_configuration(std::move(identity), std::move(main_window));
  std::unique_ptr<shell::AssetProvider> assets = make_asset_provider(std::move(table));
  shell::PackageDescription package = build_package_description(texts.version);
  shell::PluginPermissionCatalog catalog = build_permission_catalog();
  shell::CommandGrantTable grants = build_grant_table(texts.grant_pattern);

  shell::CommandAccessTables tables;
  tables.granted = std::move(grants);
  tables.checks_own_commands = false;
  shell::CommandAuthority authority = shell::build_command_authority(std::move(catalog), std::move(tables));

  shell::ApplicationContext context;
  context.configuration = std::move(configuration);
  context.assets = std::move(assets);
  // The icon refers to the constant pixel data, so every context built here shares one pixel
  // storage.
  context.default_window_icon = default_window_icon();
  context.reserved_bytes = std::nullopt;
  context.package = std::move(package);
  context.command_authority = std::move(authority);
  context.extra_init_scripts = std::nullopt;
  return context;
}

}  // namespace nurt::context
