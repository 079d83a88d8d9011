// What only the Wayland side of GDK can tell, and the watch on the compositor's connection.
#include "shell/gtk/gtk_wayland.h"

#include <gdk/gdkwayland.h>
#include <poll.h>
#include <wayland-client.h>

#include <string>

#include "runtime/failure.h"
#include "runtime/process.h"

namespace nurt::shell::gtk {
namespace {

// GDK's own event source ends the process with status 1 when it finds the connection broken
// (when its prepare flushes into it, or its check reads from it). This source comes first:
// its priority is above GDK's, GLib prepares and checks sources in the order of their
// priority, and skips those below one that is ready. Its prepare looks at the connection
// without waiting, so a break that happened while the loop was busy is seen before GDK's
// prepare flushes; its check sees a break during the poll before GDK's check reads.
struct LossWatch {
  GSource source;
  GPollFD connection;
  std::string* name;  // the display's, for the report; owned
};

bool broken(gushort events) { return (events & (G_IO_HUP | G_IO_ERR)) != 0; }

gboolean watch_prepare(GSource* source, gint* timeout) {
  *timeout = -1;
  auto* watch = reinterpret_cast<LossWatch*>(source);
  pollfd now{watch->connection.fd, 0, 0};
  return ::poll(&now, 1, 0) == 1 && (now.revents & (POLLHUP | POLLERR)) != 0;
}

gboolean watch_check(GSource* source) { return broken(reinterpret_cast<LossWatch*>(source)->connection.revents); }

// On the main loop, between callbacks, yet still by ending the process here: quitting the
// loop would take the windows down through GDK on the broken connection, which ends the
// process with status 1 before the run could return its failure.
gboolean watch_dispatch(GSource* source, GSourceFunc, gpointer) {
  auto* watch = reinterpret_cast<LossWatch*>(source);
  runtime::write_failure_report({"lost the connection to the display ", *watch->name});
  runtime::exit_process(101);
}

void watch_finalize(GSource* source) { delete reinterpret_cast<LossWatch*>(source)->name; }

GSourceFuncs watch_funcs = {watch_prepare, watch_check, watch_dispatch, watch_finalize, nullptr, nullptr};

}  // namespace

bool is_wayland(GdkDisplay* display) { return display != nullptr && GDK_IS_WAYLAND_DISPLAY(display); }

void report_wayland_display_loss(GdkDisplay* display) {
  if (!is_wayland(display)) return;
  wl_display* connection = gdk_wayland_display_get_wl_display(display);
  GSource* source = g_source_new(&watch_funcs, sizeof(LossWatch));
  auto* watch = reinterpret_cast<LossWatch*>(source);
  const char* name = gdk_display_get_name(display);
  watch->name = new std::string(name != nullptr ? name : "");
  watch->connection = GPollFD{wl_display_get_fd(connection), G_IO_HUP | G_IO_ERR, 0};
  g_source_add_poll(source, &watch->connection);
  g_source_set_priority(source, G_PRIORITY_HIGH);
  g_source_set_name(source, "wayland connection loss");
  // The default main context owns it from here, for the rest of the process.
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

void hand_over_activation_token(GdkDisplay* display, const char* token) {
  if (is_wayland(display)) gdk_wayland_display_set_startup_notification_id(display, token);
}

}  // namespace nurt::shell::gtk
