// NURT for the bridge benchmark: the product's start-up, builder, context and authority, with
// the window "main" showing the benchmark page at the local origin in place of the remote
// account page. Every other local path is answered by the product's own embedded assets.
#include "bench/pages/bridge_page.h"
#include "runtime/failure.h"
#include "runtime/process.h"
#include "runtime/start.h"
#include "shell/gtk/gtk_run.h"
#include "shell/testing/page_assets.h"
#include "src/lib/context_creation_thread.h"
#include "src/lib/run_application.h"

namespace nurt {
namespace {

constexpr shell::testing::TestPage kTestPages[] = {{"/bridge.html", &bench::kBridgePage}};

void bridge_main() {
  shell::Builder builder = application_builder();
  shell::ApplicationContext context = obtain_application_context();
  shell::testing::show_test_page(context, kTestPages, kTestPages[0].key);
  Status ran = shell::run(std::move(builder), std::move(context));
  if (!ran) runtime::raise_failure(kRunFailedText, ran.error());
}

}  // namespace
}  // namespace nurt

// Ends as the product does, through the process exit.
int main() { nurt::runtime::exit_process(nurt::runtime::start(&nurt::bridge_main)); }
