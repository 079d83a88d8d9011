// What the window and webview groups ask about windows, web views and monitors. GDK reports
// in application pixels; the answers are physical, so each is multiplied by the scale factor
// of the window or monitor it belongs to.
#include <cmath>

#include "shell/gtk/gtk_commands.h"
#include "shell/gtk/gtk_wayland.h"
#include "shell/gtk/native.h"

namespace nurt::shell::gtk {
namespace {

std::int32_t physical(int logical, int scale) { return static_cast<std::int32_t>(logical * scale); }

std::uint32_t physical_size(int logical, int scale) {
  return logical <= 0 ? 0 : static_cast<std::uint32_t>(logical) * static_cast<std::uint32_t>(std::max(scale, 1));
}

MonitorInfo describe(GdkDisplay* display, GdkMonitor* monitor) {
  MonitorInfo m;
  if (const char* model = gdk_monitor_get_model(monitor)) m.name = model;
  int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle area, work;
  gdk_monitor_get_geometry(monitor, &area);
  gdk_monitor_get_workarea(monitor, &work);
  m.position = {physical(area.x, scale), physical(area.y, scale)};
  m.size = {physical_size(area.width, scale), physical_size(area.height, scale)};
  m.work_position = {physical(work.x, scale), physical(work.y, scale)};
  m.work_size = {physical_size(work.width, scale), physical_size(work.height, scale)};
  m.scale_factor = scale;
  m.primary = gdk_display_get_primary_monitor(display) == monitor;
  return m;
}

// Whether the toolkit draws the window's decorations itself: its window then holds a title
// bar and, around it all, a shadow that is no part of the window as the user sees it.
bool client_side_decorated(GtkWindow* window) {
  GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(window));
  return gtk_style_context_has_class(style, "csd") || gtk_style_context_has_class(style, "solid-csd");
}

// The area of the window's own child (the content and any menu bar) within the window.
GdkRectangle child_area(GtkWindow* window) {
  GdkRectangle area{0, 0, 0, 0};
  if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(window))) gtk_widget_get_allocation(child, &area);
  return area;
}

// A window the toolkit decorates, as the user sees it: its child and the title bar above it,
// without the shadow.
GdkRectangle decorated_area(GtkWindow* window) {
  GdkRectangle area = child_area(window);
  gtk_container_forall(
      GTK_CONTAINER(window),
      [](GtkWidget* widget, gpointer data) {
        if (!gtk_widget_get_visible(widget) ||
            !gtk_style_context_has_class(gtk_widget_get_style_context(widget), GTK_STYLE_CLASS_TITLEBAR)) {
          return;
        }
        GdkRectangle bar;
        gtk_widget_get_allocation(widget, &bar);
        gdk_rectangle_union(static_cast<GdkRectangle*>(data), &bar, static_cast<GdkRectangle*>(data));
      },
      &area);
  return area;
}

}  // namespace

std::optional<WindowState> GtkBackend::window_state(std::string_view label) const {
  NativeWindow* w = native_->find_window(label);
  if (w == nullptr) return std::nullopt;
  GtkWidget* widget = GTK_WIDGET(w->window);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  int scale = gtk_widget_get_scale_factor(widget);

  WindowState s;
  s.scale_factor = scale;
  if (gdk != nullptr) {
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk, &frame);
    // The size without anything the toolkit draws around the child.
    int width = 0, height = 0;
    gtk_window_get_size(w->window, &width, &height);
    if (client_side_decorated(w->window)) {
      GdkRectangle child = child_area(w->window);
      GdkRectangle decorated = decorated_area(w->window);
      frame = {x + decorated.x, y + decorated.y, decorated.width, decorated.height};
      x += child.x;
      y += child.y;
    }
    // A Wayland client cannot learn where its windows are: the toolkit answers 0,0 for every
    // window, and so does the shell, whatever the decorations.
    if (is_wayland(gdk_window_get_display(gdk))) x = y = frame.x = frame.y = 0;
    s.inner_position = {physical(x, scale), physical(y, scale)};
    s.outer_position = {physical(frame.x, scale), physical(frame.y, scale)};
    s.inner_size = {physical_size(width, scale), physical_size(height, scale)};
    s.outer_size = {physical_size(frame.width, scale), physical_size(frame.height, scale)};
    GdkWindowState state = gdk_window_get_state(gdk);
    s.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    s.minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    s.maximized = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  } else {
    // Not yet on screen: what GTK will ask for.
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(w->window, &x, &y);
    gtk_window_get_size(w->window, &width, &height);
    s.inner_position = s.outer_position = {physical(x, scale), physical(y, scale)};
    s.inner_size = s.outer_size = {physical_size(width, scale), physical_size(height, scale)};
  }
  const char* title = gtk_window_get_title(w->window);
  s.title = title ? title : "";
  s.focused = gtk_window_is_active(w->window) != FALSE;
  s.decorated = gtk_window_get_decorated(w->window) != FALSE;
  s.resizable = gtk_window_get_resizable(w->window) != FALSE;
  s.closable = gtk_window_get_deletable(w->window) != FALSE;
  s.visible = gtk_widget_get_visible(widget) != FALSE;
  s.enabled = gtk_widget_get_sensitive(widget) != FALSE;
  s.always_on_top = kept_above(gdk);
  s.theme = theme_of(gtk_widget_get_settings(widget));
  return s;
}

std::vector<MonitorInfo> GtkBackend::monitors() const {
  std::vector<MonitorInfo> out;
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return out;
  int n = gdk_display_get_n_monitors(display);
  for (int i = 0; i < n; ++i) {
    if (GdkMonitor* m = gdk_display_get_monitor(display, i)) out.push_back(describe(display, m));
  }
  return out;
}

std::optional<MonitorInfo> GtkBackend::window_monitor(std::string_view label) const {
  NativeWindow* w = native_->find_window(label);
  GdkDisplay* display = gdk_display_get_default();
  if (w == nullptr || display == nullptr) return std::nullopt;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w->window));
  GdkMonitor* monitor = gdk != nullptr ? gdk_display_get_monitor_at_window(display, gdk) : nullptr;
  // A window not yet on screen appears on the primary monitor.
  if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) return std::nullopt;
  return describe(display, monitor);
}

GdkDevice* pointer_of(GdkDisplay* display) {
  GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
  return seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
}

std::optional<PhysicalPosition> GtkBackend::cursor_position() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = pointer_of(display);
  if (pointer == nullptr) return std::nullopt;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
  return PhysicalPosition{physical(x, scale), physical(y, scale)};
}

Status GtkBackend::toggle_maximize(std::string_view label) {
  NativeWindow* w = native_->find_window(label);
  if (w == nullptr) return Error("WindowNotFound", "window " + std::string(label) + " not found");
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w->window));
  bool maximized = gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  if (maximized) {
    gtk_window_unmaximize(w->window);
  } else {
    gtk_window_maximize(w->window);
  }
  return Ok{};
}

WindowTheme theme_of(GtkSettings* settings) {
  gboolean prefer_dark = FALSE;
  g_autofree gchar* name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
  // A theme's dark variant is named "<theme>-dark" or "<theme>:dark".
  std::string theme = name ? name : "";
  bool dark = prefer_dark || theme.ends_with("-dark") || theme.ends_with(":dark") || theme.ends_with("-Dark");
  return dark ? WindowTheme::dark : WindowTheme::light;
}

std::vector<WebViewInfo> GtkBackend::all_webviews() const {
  std::vector<WebViewInfo> out;
  for (const auto& w : native_->windows)
    if (w->view != nullptr) out.push_back({w->webview_label, w->label});
  return out;
}

std::optional<WebViewGeometry> GtkBackend::webview_geometry(std::string_view label) const {
  for (const auto& w : native_->windows) {
    if (w->view == nullptr || w->webview_label != label) continue;
    GtkWidget* view = GTK_WIDGET(w->view);
    int scale = gtk_widget_get_scale_factor(view);
    int x = 0, y = 0;
    // From the corner of the window's child: the same as the window's own corner, unless the
    // toolkit draws a title bar and shadow around it.
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->window));
    gtk_widget_translate_coordinates(view, child != nullptr ? child : GTK_WIDGET(w->window), 0, 0, &x, &y);
    GtkAllocation a;
    gtk_widget_get_allocation(view, &a);
    return WebViewGeometry{{physical(x, scale), physical(y, scale)},
                           {physical_size(a.width, scale), physical_size(a.height, scale)}};
  }
  return std::nullopt;
}

}  // namespace nurt::shell::gtk
