// Test pages for a test build of a whole application: pages embedded in the test program and
// served at the local origin at their keys; every other key, the asset list and the hashes
// still come from the application's own assets.
//
//   constexpr TestPage kPages[] = {{"/road.html", &kRoadPage}};
//   show_test_page(context, kPages, "/road.html");
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "shell/context_record/context_record.h"

namespace nurt::shell::testing {

struct TestPage {
  std::string_view key;
  // An embedded file's text; referred to, as it is defined in another translation unit.
  const std::string_view* text;
};

// The page of `pages` at `key`; nullptr when there is none.
const TestPage* find_test_page(std::span<const TestPage> pages, std::string_view key);

class PageAssets final : public AssetProvider {
 public:
  // `pages` is referred to and must outlive the provider.
  PageAssets(std::span<const TestPage> pages, std::unique_ptr<AssetProvider> product)
      : pages_(pages), product_(std::move(product)) {}

  void setup_assets(RunningApplication& application) override { product_->setup_assets(application); }
  // A test page's text as it is embedded, otherwise what the application's own assets give.
  std::optional<std::string> find_asset(std::string_view key) const override;
  std::span<const AssetEntry> list_assets() const override { return product_->list_assets(); }
  std::vector<CspHashEntry> collect_csp_hashes(std::string_view path) const override {
    return product_->collect_csp_hashes(path);
  }

 private:
  std::span<const TestPage> pages_;
  std::unique_ptr<AssetProvider> product_;
};

// Puts `pages` over the context's assets and has its first configured window show the one at
// `key` in place of its own address.
void show_test_page(ApplicationContext& context, std::span<const TestPage> pages, std::string_view key);

}  // namespace nurt::shell::testing
