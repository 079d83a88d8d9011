#include "context/application_context.h"

#include "context/embedded_assets.h"

namespace nurt::context {

shell::ApplicationContext create_application_context(shell::AssetTable table) {
  return create_application_context_from(std::move(table), ContextTexts{});
}

shell::ApplicationContext create_application_context_from(shell::AssetTable table, const ContextTexts& texts) {
  // The order of the steps is the order of construction, and so, in reverse, the order in
  // which a failure part-way releases what was built.
  shell::WindowDescription main_window = build_main_window(texts.account_page);
  shell::AppConfiguration configuration = build_configuration(std::move(main_window));
  std::unique_ptr<shell::AssetProvider> assets = make_asset_provider(std::move(table));
  shell::PackageDescription package = build_package_description(texts.version);

  shell::ApplicationContext context;
  context.configuration = std::move(configuration);
  context.assets = std::move(assets);
  context.reserved_bytes = std::nullopt;
  context.package = std::move(package);
  context.extra_init_scripts = std::nullopt;
  return context;
}

}  // namespace nurt::context
