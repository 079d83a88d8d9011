// What only the X11 side of GDK can tell. Xlib's headers define macros such as Status, so
// this file includes nothing of the shell's that uses those names, and the run-time headers
// before them.
#include "shell/gtk/gtk_commands.h"
#include "shell/gtk/gtk_x11.h"
#include "runtime/failure.h"
#include "runtime/process.h"

#include <gdk/gdkx.h>
#include <X11/Xlib.h>

namespace nurt::shell::gtk {
namespace {

// Xlib calls this once the connection is broken, in the middle of whatever request found it,
// and ends the process with status 1 if it returns. So it returns never, lets nothing unwind
// through Xlib's frames, calls neither Xlib nor GDK and allocates nothing. DisplayString only
// reads the name kept in the display's record.
int on_display_lost(Display* display) {
  const char* name = DisplayString(display);
  runtime::write_failure_report({"lost the connection to the display ", name != nullptr ? name : ""});
  runtime::exit_process(101);
}

}  // namespace

void report_display_loss(GdkDisplay* display) {
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  // In place of GDK's handler, which it set when it opened the display, and which ends the
  // process with status 1.
  XSetIOErrorHandler(on_display_lost);
}

std::optional<bool> kept_above(GdkWindow* window) {
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return std::nullopt;
  GdkScreen* screen = gdk_window_get_screen(window);
  if (!gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_ABOVE"))) {
    return std::nullopt;
  }
  return (gdk_window_get_state(window) & GDK_WINDOW_STATE_ABOVE) != 0;
}

}  // namespace nurt::shell::gtk
