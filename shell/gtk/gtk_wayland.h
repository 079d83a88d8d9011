// What the backend asks of the Wayland side of GDK. Defined in gtk_wayland.cc, the one file
// that includes the Wayland client library's headers.
#pragma once

#include <gdk/gdk.h>

namespace nurt::shell::gtk {

// Whether `display` is a Wayland connection. A Wayland client can neither place its windows
// nor learn where they are, and its display may have no seat.
bool is_wayland(GdkDisplay* display);

// From here on, a broken connection to `display`'s compositor is reported as a failure that
// ends the run, with status 101. Call it once GTK has opened the display; nothing on a display
// of another kind.
void report_wayland_display_loss(GdkDisplay* display);

// Gives GDK a later launch's activation token (`token`, never empty): the next window it
// presents on `display` asks the compositor for the focus with it.
void hand_over_activation_token(GdkDisplay* display, const char* token);

}  // namespace nurt::shell::gtk
