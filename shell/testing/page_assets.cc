/*
 * Serves embedded test pages ahead of an application's own assets: find_asset falls back to the
 * wrapped provider whenever the first-match key lookup misses.
 */
#include "shell/testing/page_assets.h"

#include <string>

namespace nurt::shell::testing {

const TestPage* find_test_page(std::span<const TestPage> pages, std::string_view key) {
  for (const TestPage& page : pages) {
    if (page.key == key) return &page;
  }
  return nullptr;
}

std::optional<std::string> PageAssets::find_asset(std::string_view key) const {
  const TestPage* page = find_test_page(pages_, key);
  if (page == nullptr) return product_->find_asset(key);
  // Copies the embedded text through its pointer on every lookup.
  return std::string(*page->text);
}

void show_test_page(ApplicationContext& context, std::span<const TestPage> pages, std::string_view key) {
  // at(0) throws when no window is configured.
  context.configuration.app.windows.at(0).url = AppPath{std::string(key)};
  context.assets = std::make_unique<PageAssets>(pages, std::move(context.assets));
}

}  // namespace nurt::shell::testing
