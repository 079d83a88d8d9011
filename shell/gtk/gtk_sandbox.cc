// The web processes' sandbox: on for every web context, persistent or ephemeral, unless the
// user turned it off or bubblewrap cannot run here. The engine ends the whole program when it
// starts a web process under a bubblewrap that fails, so the shell asks first: the probe runs
// while GTK starts and the window is built, and is collected when the first web context is
// made, before any web process exists.
//
// Nothing is added to the sandbox's view of the file system: downloads are written and pages
// printed outside the web process, and the local origin is served by this process.
#include <cstdlib>
#include <string>

#include "runtime/stderr.h"
#include "shell/gtk/native.h"
#include "shell/web_process/bus_address.h"

namespace nurt::shell::gtk {
namespace {

bool turned_off_by_user() { return turns_sandbox_off(std::getenv(std::string(kDisableSandboxVariable).c_str())); }

}  // namespace

void start_sandbox_probe(BackendNative& native) {
  if (native.sandbox.probe || native.sandbox.choice || turned_off_by_user()) return;
  native.sandbox.probe.emplace(SandboxProbe::start());
}

void fence_web_context(BackendNative& native, WebKitWebContext* context) {
  SandboxState& sandbox = native.sandbox;
  if (!sandbox.choice) {
    if (turned_off_by_user()) {
      sandbox.choice = sandbox_turned_off_by_user();
    } else {
      if (!sandbox.probe) sandbox.probe.emplace(SandboxProbe::start());
      const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
      sandbox.choice = choose_sandbox(sandbox.probe->wait(SandboxProbe::kPatience),
                                      missing_socket_folder(bus != nullptr ? bus : "", [](const std::string& folder) {
                                        return g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR) != FALSE;
                                      }));
    }
    sandbox.probe.reset();
    if (!sandbox.choice->standard_error.empty()) (void)runtime::write_stderr(sandbox.choice->standard_error);
  }
  webkit_web_context_set_sandbox_enabled(context, sandbox.choice->fenced ? TRUE : FALSE);
}

void tell_sandbox_choice(BackendNative& native, std::string_view window_label) {
  SandboxState& sandbox = native.sandbox;
  if (sandbox.message_shown || !sandbox.choice || !sandbox.choice->message) return;
  sandbox.message_shown = true;
  show_message(native, window_label, *sandbox.choice->message);
}

}  // namespace nurt::shell::gtk
