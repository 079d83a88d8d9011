// A test build of NURT for the command groups: the real start-up, context and authority, with
// the window "main" showing a local test page that calls every group. Every other local path
// is still answered by the product's own embedded assets.
#include <string>

#include "context/service.h"
#include "runtime/failure.h"
#include "runtime/start.h"
#include "shell/run.h"
#include "src/lib/context_creation_thread.h"

namespace nurt {

extern const std::string_view kGroupsPage;  // generated from pages/groups.html

namespace {

constexpr std::string_view kPageKey = "/groups.html";

class GroupsAssets final : public shell::AssetProvider {
 public:
  explicit GroupsAssets(std::unique_ptr<shell::AssetProvider> product) : product_(std::move(product)) {}

  void setup_assets(shell::Application& app) override { product_->setup_assets(app); }

  std::optional<std::string> find_asset(std::string_view key) const override {
    if (key != kPageKey) return product_->find_asset(key);
    // The page reaches the test server under the host this build was configured with.
    std::string page(kGroupsPage);
    const std::string placeholder = "SERVICE_HOST";
    for (std::size_t at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at)) {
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

void groups_main() {
  shell::ApplicationContext context = obtain_application_context();
  context.configuration.app.windows.at(0).url = shell::AppPath{std::string(kPageKey)};
  context.assets = std::make_unique<GroupsAssets>(std::move(context.assets));
  Status ran = shell::run(shell::default_builder(), std::move(context));
  if (!ran) runtime::raise_failure("running the application failed", ran.error());
}

}  // namespace
}  // namespace nurt

int main() { return nurt::runtime::start(&nurt::groups_main); }
