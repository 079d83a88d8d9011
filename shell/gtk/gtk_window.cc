// A GtkWindow from a WindowDescription. Every field GTK 3 can honour is honoured; the others
// are listed below with why they have no effect here.
#include <algorithm>
#include <cmath>

#include "shell/gtk/gtk_wayland.h"
#include "shell/gtk/native.h"

namespace nurt::shell::gtk {
namespace {

Error window_error(std::string message) { return Error("WindowCreation", std::move(message)); }

gint to_pixels(double logical) { return static_cast<gint>(std::lround(logical)); }

// The work area of the monitor the window will appear on: GTK places new windows on the
// primary monitor, and centres them there.
std::optional<GdkRectangle> primary_workarea() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return std::nullopt;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return area;
}

void clamp_to_workarea(const PreventOverflow& rule, gint& width, gint& height) {
  std::optional<GdkRectangle> area = primary_workarea();
  if (!area) return;
  gint margin_w = 0, margin_h = 0;
  if (const auto* margin = std::get_if<OverflowMargin>(&rule)) {
    margin_w = static_cast<gint>(margin->width);
    margin_h = static_cast<gint>(margin->height);
  } else if (!std::get<bool>(rule)) {
    return;
  }
  width = std::min(width, std::max(1, area->width - margin_w));
  height = std::min(height, std::max(1, area->height - margin_h));
}

void set_icon(GtkWindow* window, const IconImage& icon) {
  // The pixels are constant data that outlives the window; the pixbuf refers to them in place.
  g_autoptr(GBytes) bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
  ObjectPtr<GdkPixbuf> pixbuf = adopt(gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8,
                                                                static_cast<int>(icon.width), static_cast<int>(icon.height),
                                                                static_cast<int>(icon.width * 4)));
  gtk_window_set_icon(window, pixbuf.get());
}

// What the window manager may offer. GTK 3 has switches for resizing and closing only; the
// rest is the Motif hint GDK sets once the window exists.
void restrict_functions(GtkWindow* window, const WindowDescription& d) {
  if (d.maximizable && d.minimizable) return;
  auto functions = GdkWMFunction(GDK_FUNC_MOVE | (d.resizable ? GDK_FUNC_RESIZE : 0) |
                                 (d.minimizable ? GDK_FUNC_MINIMIZE : 0) | (d.maximizable ? GDK_FUNC_MAXIMIZE : 0) |
                                 (d.closable ? GDK_FUNC_CLOSE : 0));
  g_signal_connect_data(
      window, "realize",
      G_CALLBACK(+[](GtkWidget* widget, gpointer data) {
        gdk_window_set_functions(gtk_widget_get_window(widget), GdkWMFunction(GPOINTER_TO_UINT(data)));
      }),
      GUINT_TO_POINTER(functions), nullptr, GConnectFlags(0));
}

// The largest size of the content, held by the window's geometry hints. Those are in terms of
// the whole window: with decorations that the toolkit draws itself (a title bar, its shadow)
// or a menu bar, the window is larger than its content by an amount known only once it is
// laid out, so the hints follow each layout of the content.
struct MaximumContent {
  GtkWindow* window;
  gint width;
  gint height;
  // What the window adds around the content, as the hints last had it.
  gint extra_width = 0;
  gint extra_height = 0;

  void apply() const {
    GdkGeometry geometry{};
    geometry.max_width = width == G_MAXSHORT ? G_MAXSHORT : width + extra_width;
    geometry.max_height = height == G_MAXSHORT ? G_MAXSHORT : height + extra_height;
    gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MAX_SIZE);
  }
};

void on_content_allocated(GtkWidget*, GdkRectangle* allocation, gpointer data) {
  auto& maximum = *static_cast<MaximumContent*>(data);
  gint extra_width = std::max(0, gtk_widget_get_allocated_width(GTK_WIDGET(maximum.window)) - allocation->width);
  gint extra_height = std::max(0, gtk_widget_get_allocated_height(GTK_WIDGET(maximum.window)) - allocation->height);
  // A maximised or full-screen window loses its shadow: the hints change with it, and the
  // compositor disregards the maximum there anyway.
  if (extra_width == maximum.extra_width && extra_height == maximum.extra_height) return;
  maximum.extra_width = extra_width;
  maximum.extra_height = extra_height;
  maximum.apply();
}

}  // namespace

void hold_content_size(GtkWindow* window, GtkBox* content, const WindowDescription& d) {
  // The smallest size is the content's own request: the window's, decorations included,
  // follows from it.
  if (d.min_width || d.min_height) {
    gtk_widget_set_size_request(GTK_WIDGET(content), d.min_width ? to_pixels(*d.min_width) : -1,
                                d.min_height ? to_pixels(*d.min_height) : -1);
  }
  if (d.max_width || d.max_height) {
    auto* maximum = new MaximumContent{window, d.max_width ? to_pixels(*d.max_width) : G_MAXSHORT,
                                       d.max_height ? to_pixels(*d.max_height) : G_MAXSHORT};
    // Before the first layout the window is taken to add nothing, as on a display whose
    // window manager draws the frame.
    maximum->apply();
    g_signal_connect_data(content, "size-allocate", G_CALLBACK(on_content_allocated), maximum,
                          [](gpointer data, GClosure*) { delete static_cast<MaximumContent*>(data); }, GConnectFlags(0));
  }
}

Result<GtkWindow*> build_window(BackendNative& native, const WindowOptions& options) {
  const WindowDescription& d = options.description;
  if (native.find_window(d.label) != nullptr) return window_error("a window labelled " + d.label + " already exists");
  GtkWindow* parent = nullptr;
  if (d.parent) {
    NativeWindow* p = native.find_window(*d.parent);
    if (p == nullptr) return window_error("the parent window " + *d.parent + " does not exist");
    parent = p->window;
  }

  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, d.title.c_str());

  gint width = to_pixels(d.width);
  gint height = to_pixels(d.height);
  if (d.prevent_overflow) clamp_to_workarea(*d.prevent_overflow, width, height);
  gtk_window_set_default_size(window, width, height);

  // A Wayland compositor places new windows itself, and GTK's centring would look for the
  // pointer's monitor, on a display that may have no pointer at all.
  if (d.center && !is_wayland(gtk_widget_get_display(GTK_WIDGET(window)))) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  } else if (d.x && d.y) {
    gtk_window_move(window, to_pixels(*d.x), to_pixels(*d.y));
  }

  gtk_window_set_resizable(window, d.resizable ? TRUE : FALSE);
  gtk_window_set_deletable(window, d.closable ? TRUE : FALSE);
  restrict_functions(window, d);
  gtk_window_set_decorated(window, d.decorations ? TRUE : FALSE);
  gtk_window_set_keep_above(window, d.always_on_top ? TRUE : FALSE);
  gtk_window_set_keep_below(window, d.always_on_bottom ? TRUE : FALSE);
  if (d.visible_on_all_workspaces) gtk_window_stick(window);
  gtk_window_set_skip_taskbar_hint(window, d.skip_taskbar ? TRUE : FALSE);
  gtk_window_set_accept_focus(window, d.focusable ? TRUE : FALSE);
  gtk_window_set_focus_on_map(window, d.focus && d.focusable ? TRUE : FALSE);
  if (d.fullscreen) gtk_window_fullscreen(window);
  if (d.maximized) gtk_window_maximize(window);
  if (parent != nullptr) gtk_window_set_transient_for(window, parent);
  if (d.transparent) {
    GdkScreen* screen = gtk_window_get_screen(window);
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(GTK_WIDGET(window), visual);
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
  }
  if (options.icon != nullptr) set_icon(window, *options.icon);

  // Fields with no effect here:
  // - theme: GTK 3 has one dark-theme preference for the whole process, none per window.
  // - contentProtected: X11 has no way to keep a window out of screen captures.
  // - shadow, windowClassname, windowEffects: the frame, class and backdrop of another
  //   platform's windows; here the window manager draws the frame.
  // - titleBarStyle, trafficLightPosition, hiddenTitle, acceptFirstMouse, tabbingIdentifier:
  //   macOS window features.
  // - activityName, createdByActivityName, requestedBySceneIdentifier: mobile platforms.
  return window;
}

}  // namespace nurt::shell::gtk
