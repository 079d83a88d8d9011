// A test build of NURT: the real start-up, context and authority, with the window "main"
// showing a local test page of the local origin in place of the remote account page. Every
// other local path is still answered by the product's own embedded assets.
//
//   nurt_local_road               the window shows /road.html
//   nurt_local_road /soak.html    the window shows /soak.html
//   nurt_local_road /menu_keys.html    the window shows /menu_keys.html
#include "runtime/failure.h"
#include "runtime/start.h"
#include "shell/gtk/gtk_run.h"
#include "shell/testing/page_assets.h"
#include "src/lib/context_creation_thread.h"

namespace nurt {

extern const std::string_view kRoadPage;  // generated from pages/road.html
extern const std::string_view kSoakPage;  // generated from pages/soak.html
extern const std::string_view kMenuKeysPage;  // generated from pages/menu_keys.html

namespace {

using shell::testing::TestPage;

constexpr TestPage kTestPages[] = {
    {"/road.html", &kRoadPage}, {"/soak.html", &kSoakPage}, {"/menu_keys.html", &kMenuKeysPage}};

// The page the window shows; set once by main before the start routine runs.
std::string_view g_window_page = kTestPages[0].key;

void road_main() {
  shell::ApplicationContext context = obtain_application_context();
  shell::testing::show_test_page(context, kTestPages, g_window_page);
  Status ran = shell::run(shell::default_builder(), std::move(context));
  if (!ran) runtime::raise_failure("running the application failed", ran.error());
}

}  // namespace
}  // namespace nurt

int main(int argc, char** argv) {
  if (argc > 1) {
    const nurt::TestPage* page = nurt::shell::testing::find_test_page(nurt::kTestPages, argv[1]);
    if (page == nullptr) return 2;
    nurt::g_window_page = page->key;
  }
  return nurt::runtime::start(&nurt::road_main);
}
