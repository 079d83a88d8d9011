// What the backend asks of the X11 side of GDK beyond the command groups' needs. Defined in
// gtk_x11.cc, the one file that includes Xlib's headers.
#pragma once

#include <gdk/gdk.h>

namespace nurt::shell::gtk {

// From here on, a broken connection to `display`'s X server is reported as a failure that
// ends the run, with status 101. Call it once GTK has opened the display; nothing on a display
// of another kind.
void report_display_loss(GdkDisplay* display);

}  // namespace nurt::shell::gtk
