/*
 * Builds the standard test context: version 1.2.3 for both configuration and package, one window
 * "main" loading index.html, in-memory /index.html and /app.js, and an authority granting each
 * kTestGrants command to local execution in windows matching "main".
 */
#include "shell/testing/test_context.h"

#include <cassert>

namespace nurt::shell::testing {

TestContext make_test_context() {
  TestContext t;
  ApplicationContext& c = t.context;
  c.configuration.product_name = "Test";
  c.configuration.version = "1.2.3";
  c.configuration.identifier = "org.example.test";
  WindowDescription main;
  main.label = "main";
  main.title = "Test window";
  main.url = AppPath{"index.html"};
  c.configuration.app.windows.push_back(main);

  auto assets = std::make_unique<MemoryAssets>(MemoryAssets::Files{
      {"/index.html", "<!doctype html><title>index</title>"},
      {"/app.js", "console.log(1)"},
  });
  // The raw pointer is taken before ownership moves into the context, so tests can reach the
  // MemoryAssets while the context keeps it alive.
  t.assets = assets.get();
  c.assets = std::move(assets);

  c.package.name = "Test";
  c.package.version = SemVer{1, 2, 3, {}, {}};

  CommandAccessTables tables;
  Result<GlobPattern> main_pattern = GlobPattern::parse("main");
  assert(main_pattern.ok());
  for (const std::string& key : kTestGrants) {
    tables.granted[key].push_back(CommandGrant{LocalExecution{}, {*main_pattern}, {}, std::nullopt});
  }
  c.command_authority = build_command_authority(PluginPermissionCatalog{}, std::move(tables));
  return t;
}

}  // namespace nurt::shell::testing
