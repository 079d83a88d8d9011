// A page's requests for a new window, a link with target=_blank or a window.open, go to the
// user's own browser: the shell makes no second web view, so the page's window.open gets null
// as it would without this, and learns nothing more. What may leave is the core's
// NewWindowRule; this file hands the address to the desktop's default application for its
// scheme and tells the user when there is none or it fails.
#include <memory>
#include <utility>

#include "shell/gtk/native.h"
#include "shell/text/utf8.h"

namespace nurt::shell::gtk {
namespace {

// One for each web view, kept as the view's data.
struct LinkWatch {
  BackendNative* native;
  // When the user last clicked or pressed a key in the view. The engine reports a request for
  // a new window from its own process, outside any GTK event, so there is no current event
  // then; the launch carries this time instead, so that the desktop can tell the browser's
  // window was asked for by the user.
  guint32 input_time = GDK_CURRENT_TIME;
};

// One launch in flight, from the lookup of the scheme's default application to the start of
// it; freed by the last completion.
struct Launch {
  BackendNative* native;
  ObjectPtr<GCancellable> backend_alive;  // cancelled once the backend is gone
  std::string window_label;
  std::string address;
  ObjectPtr<GdkAppLaunchContext> context;
  ObjectPtr<GAppInfo> browser;  // the scheme's default application, once found
  GList uris{};                 // the one address, as the launch takes it; points into `address`
};

constexpr std::size_t kShownAddressBytes = 200;

// The address as the message shows it: a long one is cut, at a character's start.
std::string shown_address(std::string_view address) {
  if (address.size() <= kShownAddressBytes) return std::string(address);
  return std::string(utf8_prefix(address, kShownAddressBytes)) + "\u2026";
}

std::string plain_reason(const GError* error) {
  // What GIO says when nothing on this desktop is set up to open the address.
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) {
    return "No application is set up to open web addresses.";
  }
  return std::string("The application set up to open web addresses could not be started: ") + error->message;
}

void tell_not_opened(const Launch& launch, const GError* error) {
  if (g_cancellable_is_cancelled(launch.backend_alive.get())) return;
  BackendNative& native = *launch.native;
  at_callback_boundary(native, [&] {
    // A window closed meanwhile takes the question with it.
    NativeWindow* window = native.find_window(launch.window_label);
    if (window == nullptr) return;
    // A message like any other a page brings about: one at a time, never modal.
    g_autofree char* shown = g_utf8_make_valid(shown_address(launch.address).c_str(), -1);
    show_message(native, window->label,
                 DialogMessage{"Link Not Opened", "The link could not be opened in your browser",
                               std::string(shown) + "\n\n" + plain_reason(error)});
  });
}

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
  g_autoptr(GError) error = nullptr;
  if (g_app_info_launch_uris_finish(launch->browser.get(), result, &error) != FALSE) return;
  tell_not_opened(*launch, error);
}

void on_browser_found(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
  g_autoptr(GError) error = nullptr;
  launch->browser = adopt(g_app_info_get_default_for_uri_scheme_finish(result, &error));
  if (!launch->browser) {
    tell_not_opened(*launch, error);
    return;
  }
  if (g_cancellable_is_cancelled(launch->backend_alive.get())) return;
  launch->uris.data = launch->address.data();
  Launch& started = *launch;
  g_app_info_launch_uris_async(started.browser.get(), &started.uris, G_APP_LAUNCH_CONTEXT(started.context.get()),
                               started.backend_alive.get(), on_launched, launch.release());
}

void launch_in_browser(BackendNative& native, const NativeWindow& window, std::string address, guint32 time) {
  ObjectPtr<GdkAppLaunchContext> context =
      adopt(gdk_display_get_app_launch_context(gtk_widget_get_display(GTK_WIDGET(window.window))));
  gdk_app_launch_context_set_timestamp(context.get(), time);
  // The scheme as GLib reads it, in lower case; the rule lets only http and https leave.
  const char* scheme = g_uri_peek_scheme(address.c_str());
  auto launch = std::make_unique<Launch>(
      Launch{&native, native.launches.alive, window.label, std::move(address), std::move(context), {}, {}});
  // Only the scheme's own default application, looked up and started without blocking the
  // loop. GIO's launch of the default for an address would, without one, fetch the address
  // itself (through gvfs, outside the proxy setting) and open whatever its content type maps
  // to: a web address opens in the user's browser or not at all.
  g_app_info_get_default_for_uri_scheme_async(scheme, native.launches.alive.get(), on_browser_found,
                                               launch.release());
}

GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
  auto& watch = *static_cast<LinkWatch*>(data);
  BackendNative& native = *watch.native;
  at_callback_boundary(native, [&] {
    NativeWindow* window = native.find_by_view(view);
    if (window == nullptr) return;
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    const char* method = webkit_uri_request_get_http_method(request);
    NewWindowRule::Decision decision = native.new_windows.decide(
        window->webview_label, uri != nullptr ? uri : "", method != nullptr ? method : "", NewWindowRule::Clock::now());
    if (decision.verdict != NewWindowRule::Verdict::open) return;
    guint32 time = gtk_get_current_event_time();
    launch_in_browser(native, *window, std::move(decision.address), time != GDK_CURRENT_TIME ? time : watch.input_time);
  });
  // No web view: the engine opens nothing, and the page's window.open returns null.
  return nullptr;
}

gboolean on_input(GtkWidget*, GdkEvent* event, gpointer data) {
  static_cast<LinkWatch*>(data)->input_time = gdk_event_get_time(event);
  // The page gets the event as before.
  return FALSE;
}

}  // namespace

void open_new_windows_in_browser(BackendNative& native, WebKitWebView* view) {
  // Off, as the engine has it by default: without a click or key press a page's window.open
  // reaches nobody.
  webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(view), FALSE);
  // The view's data lives until the view is finalized, after its signal handlers are gone.
  auto* watch = new LinkWatch{&native};
  g_object_set_data_full(G_OBJECT(view), "nurt-link-watch", watch, [](gpointer p) { delete static_cast<LinkWatch*>(p); });
  for (const char* signal : {"button-press-event", "button-release-event", "key-press-event"}) {
    g_signal_connect(view, signal, G_CALLBACK(on_input), watch);
  }
  g_signal_connect(view, "create", G_CALLBACK(on_create), watch);
}

}  // namespace nurt::shell::gtk
