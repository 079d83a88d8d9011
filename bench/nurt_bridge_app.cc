// NURT for the bridge benchmark: the product's start-up, builder, context and authority, with
// the window "main" showing the benchmark page at the local origin in place of the remote
// account page. Every other local path is answered by the product's own embedded assets.
#include <string>

#include "runtime/failure.h"
#include "runtime/process.h"
#include "runtime/start.h"
#include "shell/run.h"
#include "src/lib/context_creation_thread.h"
#include "src/lib/run_application.h"

namespace bench {
extern const std::string_view kBridgePage;  // generated from pages/bridge.html
}

namespace nurt {
namespace {

constexpr std::string_view kPagePath = "/bridge.html";

class BridgePageAssets final : public shell::AssetProvider {
 public:
  explicit BridgePageAssets(std::unique_ptr<shell::AssetProvider> product) : product_(std::move(product)) {}

  void setup_assets(shell::Application& app) override { product_->setup_assets(app); }

  std::optional<std::string> find_asset(std::string_view key) const override {
    if (key != kPagePath) return product_->find_asset(key);
    return std::string(bench::kBridgePage);
  }

  std::span<const shell::AssetEntry> list_assets() const override { return product_->list_assets(); }

  std::vector<shell::CspHashEntry> collect_csp_hashes(std::string_view path) const override {
    return product_->collect_csp_hashes(path);
  }

 private:
  std::unique_ptr<shell::AssetProvider> product_;
};

void bridge_main() {
  shell::Builder builder = application_builder();
  shell::ApplicationContext context = obtain_application_context();
  context.configuration.app.windows.at(0).url = shell::AppPath{std::string(kPagePath)};
  context.assets = std::make_unique<BridgePageAssets>(std::move(context.assets));
  Status ran = shell::run(std::move(builder), std::move(context));
  if (!ran) runtime::raise_failure(kRunFailedText, ran.error());
}

}  // namespace
}  // namespace nurt

// Ends as the product does, through the process exit.
int main() { nurt::runtime::exit_process(nurt::runtime::start(&nurt::bridge_main)); }
