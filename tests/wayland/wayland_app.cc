// A test build of NURT for the Wayland tests: the real start-up, context and authority, with
// the window "main" showing a local test page that reports its size and the window queries.
//
//   nurt_wayland_app                  the product's window description
//   nurt_wayland_app WIDTH HEIGHT     the same, with that largest size of its content
#include <charconv>
#include <string_view>

#include "runtime/failure.h"
#include "runtime/start.h"
#include "shell/gtk/gtk_run.h"
#include "shell/testing/page_assets.h"
#include "src/lib/context_creation_thread.h"

namespace nurt {

extern const std::string_view kWaylandPage;  // generated from pages/wayland.html

namespace {

constexpr shell::testing::TestPage kTestPages[] = {{"/wayland.html", &kWaylandPage}};

// Set once by main before the start routine runs; 0 for none.
int g_max_width = 0;
int g_max_height = 0;

void wayland_main() {
  shell::ApplicationContext context = obtain_application_context();
  shell::testing::show_test_page(context, kTestPages, kTestPages[0].key);
  if (g_max_width > 0) {
    shell::WindowDescription& main = context.configuration.app.windows.front();
    main.max_width = g_max_width;
    main.max_height = g_max_height;
  }
  Status ran = shell::run(shell::default_builder(), std::move(context));
  if (!ran) runtime::raise_failure("running the application failed", ran.error());
}

bool parse_size(std::string_view text, int& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && out > 0;
}

}  // namespace
}  // namespace nurt

int main(int argc, char** argv) {
  if (argc == 3) {
    if (!nurt::parse_size(argv[1], nurt::g_max_width) || !nurt::parse_size(argv[2], nurt::g_max_height)) return 2;
  } else if (argc != 1) {
    return 2;
  }
  return nurt::runtime::start(&nurt::wayland_main);
}
