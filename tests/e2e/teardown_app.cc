// A test build of NURT in which a failure ends the run while a local-asset request is still
// inside the asset provider. The window shows /teardown.html, which asks for two paths:
//
//   /held   waits in find_asset until a failure has been raised, then a while longer
//   /fail   raises that failure, once /held is waiting
//
// Every other path is answered by the product's own embedded assets. The run must end with
// 101 and the failure's report. A shell that lets the provider go under the held call makes
// that call go on in freed memory, and the process dies of it instead.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/failure.h"
#include "runtime/process.h"
#include "runtime/start.h"
#include "runtime/stderr.h"
#include "shell/gtk/gtk_run.h"
#include "src/lib/context_creation_thread.h"

namespace nurt {

extern const std::string_view kTeardownPage;  // generated from pages/teardown.html

namespace {

constexpr std::string_view kFailureMessage = "the test provider failed while another request was held in it";
// How long the held call goes on after the failure, waiting to see the provider released.
constexpr auto kGrace = std::chrono::seconds(2);

// Outlives the provider, so that its release can be seen.
struct Hold {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;  // a call waits inside find_asset("/held")
  bool failure_raised = false;
  bool released = false;  // the provider's memory is given back
};
Hold hold;

class HoldingAssets final : public shell::AssetProvider {
 public:
  explicit HoldingAssets(std::unique_ptr<shell::AssetProvider> product) : product_(std::move(product)) {}

  // Called after the destructor: signals once the provider's memory is gone, when a call still
  // inside it would run on in freed memory.
  static void operator delete(void* memory) {
    ::operator delete(memory);
    std::unique_lock lock(hold.mutex);
    hold.released = true;
    hold.changed.notify_all();
    if (!hold.held) return;
    // The held call now returns into the freed provider. Give it the time to fault, and end
    // the process as that fault would where it went unnoticed.
    lock.unlock();
    std::this_thread::sleep_for(kGrace);
    (void)runtime::write_stderr("the asset provider was released while a call was still inside it\n");
    std::abort();
  }

  void setup_assets(shell::RunningApplication& app) override { product_->setup_assets(app); }

  std::optional<std::string> find_asset(std::string_view key) const override {
    if (key == "/teardown.html") return std::string(kTeardownPage);
    if (key == "/held") {
      std::unique_lock lock(hold.mutex);
      hold.held = true;
      hold.changed.notify_all();
      hold.changed.wait(lock, [] { return hold.failure_raised; });
      (void)hold.changed.wait_for(lock, kGrace, [] { return hold.released; });
      hold.held = false;
      // Not found: the shell goes on to the path's next candidate, on this provider.
      return std::nullopt;
    }
    if (key == "/fail") {
      {
        std::unique_lock lock(hold.mutex);
        hold.changed.wait(lock, [] { return hold.held; });
        hold.failure_raised = true;
        hold.changed.notify_all();
      }
      runtime::raise_failure(std::string(kFailureMessage));
    }
    return product_->find_asset(key);
  }

  std::span<const shell::AssetEntry> list_assets() const override { return product_->list_assets(); }

  std::vector<shell::CspHashEntry> collect_csp_hashes(std::string_view path) const override {
    return product_->collect_csp_hashes(path);
  }

 private:
  std::unique_ptr<shell::AssetProvider> product_;
};

void teardown_main() {
  shell::ApplicationContext context = obtain_application_context();
  context.configuration.app.windows.at(0).url = shell::AppPath{"/teardown.html"};
  context.assets = std::make_unique<HoldingAssets>(std::move(context.assets));
  Status ran = shell::run(shell::default_builder(), std::move(context));
  if (!ran) runtime::raise_failure("running the application failed", ran.error());
}

}  // namespace
}  // namespace nurt

// Ends as the product does: through the process exit, never into exit() under the engine's threads.
int main() { nurt::runtime::exit_process(nurt::runtime::start(&nurt::teardown_main)); }
