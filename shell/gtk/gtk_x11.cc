// What only the X11 side of GDK can tell. Xlib's headers define macros such as Status, so
// this file includes nothing of the shell's that uses those names.
#include "shell/gtk/gtk_commands.h"

#include <gdk/gdkx.h>

namespace nurt::shell::gtk {

std::optional<bool> kept_above(GdkWindow* window) {
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return std::nullopt;
  GdkScreen* screen = gdk_window_get_screen(window);
  if (!gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_ABOVE"))) {
    return std::nullopt;
  }
  return (gdk_window_get_state(window) & GDK_WINDOW_STATE_ABOVE) != 0;
}

}  // namespace nurt::shell::gtk
