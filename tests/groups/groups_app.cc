// A test build of NURT for the command groups: the real start-up, context and authority, with
// the window "main" showing a local test page that calls every group. Every other local path
// is still answered by the product's own embedded assets.
#include "runtime/failure.h"
#include "runtime/start.h"
#include "shell/gtk/gtk_run.h"
#include "shell/testing/page_assets.h"
#include "src/lib/context_creation_thread.h"

namespace nurt {

extern const std::string_view kGroupsPage;  // generated from pages/groups.html

namespace {

constexpr shell::testing::TestPage kTestPages[] = {{"/groups.html", &kGroupsPage}};

void groups_main() {
  shell::ApplicationContext context = obtain_application_context();
  shell::testing::show_test_page(context, kTestPages, kTestPages[0].key);
  Status ran = shell::run(shell::default_builder(), std::move(context));
  if (!ran) runtime::raise_failure("running the application failed", ran.error());
}

}  // namespace
}  // namespace nurt

int main() { return nurt::runtime::start(&nurt::groups_main); }
