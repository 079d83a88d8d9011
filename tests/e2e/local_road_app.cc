// A test build of NURT: the real start-up, context and authority, with the window "main"
// showing a local test page of the local origin in place of the remote account page. Every
// other local path is still answered by the product's own embedded assets.
//
//   nurt_local_road               the window shows /road.html
//   nurt_local_road /soak.html    the window shows /soak.html
#include <string>

#include "context/service.h"
#include "runtime/failure.h"
#include "runtime/start.h"
#include "shell/run.h"
#include "src/lib/context_creation_thread.h"

namespace nurt {

extern const std::string_view kRoadPage;  // generated from pages/road.html
extern const std::string_view kSoakPage;  // generated from pages/soak.html

namespace {

struct TestPage {
  std::string_view key;
  const std::string_view* text;
};
constexpr TestPage kTestPages[] = {{"/road.html", &kRoadPage}, {"/soak.html", &kSoakPage}};

const TestPage* find_test_page(std::string_view key) {
  for (const TestPage& page : kTestPages) {
    if (page.key == key) return &page;
  }
  return nullptr;
}

// The page the window shows; set once by main before the start routine runs.
std::string_view g_window_page = kTestPages[0].key;

class RoadAssets final : public shell::AssetProvider {
 public:
  explicit RoadAssets(std::unique_ptr<shell::AssetProvider> product) : product_(std::move(product)) {}

  void setup_assets(shell::Application& app) override { product_->setup_assets(app); }

  std::optional<std::string> find_asset(std::string_view key) const override {
    const TestPage* test_page = find_test_page(key);
    if (test_page == nullptr) return product_->find_asset(key);
    // The page names the test server by the host this build was configured with.
    std::string page(*test_page->text);
    const std::string placeholder = "nurt.app";
    for (std::size_t at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at + context::kServiceHost.size())) {
      page.replace(at, placeholder.size(), context::kServiceHost);
    }
    return page;
  }

  std::span<const shell::AssetEntry> list_assets() const override { return product_->list_assets(); }

  std::vector<shell::CspHashEntry> collect_csp_hashes(std::string_view path) const override {
    return product_->collect_csp_hashes(path);
  }

 private:
  std::unique_ptr<shell::AssetProvider> product_;
};

void road_main() {
  shell::ApplicationContext context = obtain_application_context();
  context.configuration.app.windows.at(0).url = shell::AppPath{std::string(g_window_page)};
  context.assets = std::make_unique<RoadAssets>(std::move(context.assets));
  Status ran = shell::run(shell::default_builder(), std::move(context));
  if (!ran) runtime::raise_failure("running the application failed", ran.error());
}

}  // namespace
}  // namespace nurt

int main(int argc, char** argv) {
  if (argc > 1) {
    const nurt::TestPage* page = nurt::find_test_page(argv[1]);
    if (page == nullptr) return 2;
    nurt::g_window_page = page->key;
  }
  return nurt::runtime::start(&nurt::road_main);
}
