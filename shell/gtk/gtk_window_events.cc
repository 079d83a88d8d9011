// Reporting what happens to windows and their web views to the core, and running the scripts
// that deliver events to pages.
#include <cmath>

#include "shell/gtk/gtk_commands.h"
#include "shell/gtk/native.h"

namespace nurt::shell::gtk {
namespace {

// One per observed window, freed with the signal connection that owns it.
struct Watch {
  BackendNative* native;
  std::string label;
  GtkWindow* window;
  // The last geometry reported, in physical pixels, so only changes become events.
  std::optional<PhysicalPosition> position;
  std::optional<PhysicalSize> size;
  int scale = 1;
};

void report(Watch& watch, const WindowEvent& event) {
  BackendNative& native = *watch.native;
  at_callback_boundary(native, [&] { native.delegate->on_window_event(watch.label, event); });
}

// Without the title bar and shadow the toolkit may draw around the window's child, as the
// window queries answer it.
PhysicalSize inner_size(GtkWindow* window, int scale) {
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  return {static_cast<std::uint32_t>(std::max(width, 0) * scale), static_cast<std::uint32_t>(std::max(height, 0) * scale)};
}

gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  auto& watch = *static_cast<Watch*>(data);
  int scale = gtk_widget_get_scale_factor(widget);
  PhysicalSize size = inner_size(GTK_WINDOW(widget), scale);
  // The frame's corner, as the moved event reports it; the client area's without a frame.
  GdkRectangle frame{event->x, event->y, event->width, event->height};
  if (GdkWindow* gdk = gtk_widget_get_window(widget)) gdk_window_get_frame_extents(gdk, &frame);
  PhysicalPosition position{frame.x * scale, frame.y * scale};
  if (watch.size && *watch.size != size) {
    WindowEvent e{WindowEvent::Kind::resized, {}, size};
    watch.size = size;
    report(watch, e);
  }
  if (watch.position && *watch.position != position) {
    WindowEvent e{WindowEvent::Kind::moved, position, {}};
    watch.position = position;
    report(watch, e);
  }
  watch.size = size;
  watch.position = position;
  return FALSE;
}

gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer data) {
  auto& watch = *static_cast<Watch*>(data);
  report(watch, WindowEvent{event->in ? WindowEvent::Kind::focused : WindowEvent::Kind::unfocused, {}, {}});
  return FALSE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto& watch = *static_cast<Watch*>(data);
  report(watch, WindowEvent{WindowEvent::Kind::close_requested, {}, {}});
  // Nothing in this shell vetoes a close: the window goes on to be destroyed.
  return FALSE;
}

void on_scale(GObject*, GParamSpec*, gpointer data) {
  auto& watch = *static_cast<Watch*>(data);
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(watch.window));
  if (scale == watch.scale) return;
  watch.scale = scale;
  WindowEvent e{WindowEvent::Kind::scale_changed, {}, inner_size(watch.window, scale)};
  e.scale_factor = scale;
  report(watch, e);
}

void on_theme(GObject* settings, GParamSpec*, gpointer data) {
  auto& watch = *static_cast<Watch*>(data);
  WindowEvent e{WindowEvent::Kind::theme_changed, {}, {}};
  e.theme = theme_of(GTK_SETTINGS(settings));
  report(watch, e);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* native = static_cast<BackendNative*>(data);
  NativeWindow* w = native->find_by_view(view);
  if (w == nullptr) return;
  std::string label = w->webview_label;
  at_callback_boundary(*native, [&] { native->delegate->on_page_committed(label); });
}

}  // namespace

void GtkBackend::observe_window(std::string_view label) {
  NativeWindow* w = native_->find_window(label);
  if (w == nullptr) return;
  auto* watch = new Watch{native_.get(), w->label, w->window, std::nullopt, std::nullopt,
                          gtk_widget_get_scale_factor(GTK_WIDGET(w->window))};
  GObject* window = G_OBJECT(w->window);
  // The configure handler owns the watch; the window's other handlers go with the window, and
  // the settings handler is tied to the window's life by g_signal_connect_object.
  g_signal_connect_data(window, "configure-event", G_CALLBACK(on_configure), watch,
                        [](gpointer data, GClosure*) { delete static_cast<Watch*>(data); }, GConnectFlags(0));
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus), watch);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus), watch);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), watch);
  g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale), watch);
  // The settings are the screen's and outlive the window: their handlers are disconnected
  // when the window is destroyed, before the configure closure frees the watch.
  GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(w->window));
  auto connect_theme = [&](const char* signal) {
    gulong id = g_signal_connect(settings, signal, G_CALLBACK(on_theme), watch);
    struct Tie {
      GtkSettings* settings;
      gulong id;
    };
    g_signal_connect_data(window, "destroy",
                          G_CALLBACK(+[](GtkWidget*, gpointer data) {
                            auto* tie = static_cast<Tie*>(data);
                            if (tie->id != 0) g_signal_handler_disconnect(tie->settings, tie->id);
                            tie->id = 0;
                          }),
                          new Tie{settings, id}, [](gpointer data, GClosure*) { delete static_cast<Tie*>(data); },
                          GConnectFlags(0));
  };
  connect_theme("notify::gtk-theme-name");
  connect_theme("notify::gtk-application-prefer-dark-theme");
  if (w->view != nullptr) g_signal_connect(w->view, "load-changed", G_CALLBACK(on_load_changed), native_.get());
}

bool GtkBackend::evaluate_script(std::string_view webview_label, const std::string& script) {
  for (const auto& w : native_->windows) {
    if (w->view == nullptr || w->webview_label != webview_label) continue;
    webkit_web_view_evaluate_javascript(w->view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    return true;
  }
  return false;
}

}  // namespace nurt::shell::gtk
