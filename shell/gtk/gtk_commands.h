// Helpers shared by the backend files that serve the command groups. Only shell/gtk
// includes this.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "shell/backend/window_records.h"

namespace nurt::shell::gtk {

// The theme GTK draws with: dark when the dark variant is preferred or the theme is one.
WindowTheme theme_of(GtkSettings* settings);

// The display's pointer, or null on a display without a seat (a Wayland compositor may offer
// none), where GDK's lookups would only complain.
GdkDevice* pointer_of(GdkDisplay* display);

// Whether the window manager keeps `window` above others; nothing when no window manager
// says (gtk_x11.cc: the X11 headers stay out of every other file, whose names they clash with).
std::optional<bool> kept_above(GdkWindow* window);

}  // namespace nurt::shell::gtk
