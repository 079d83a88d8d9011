#include "shell/gtk/gtk_backend.h"

#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "shell/gtk/gtk_wayland.h"
#include "shell/gtk/gtk_x11.h"
#include "shell/gtk/native.h"

namespace nurt::shell::gtk {
namespace {

Error webview_error(std::string message) { return Error("WebViewCreation", std::move(message)); }

// The folder is made before the engine needs it, so that a folder that cannot exist is an
// error of the web view's creation instead of a silent loss of the profile. A folder that
// exists but cannot be written loses it just as silently: the engine then keeps the session
// in memory and the page's databases fail to open.
Status ensure_folder(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) {
    return webview_error("cannot create the folder " + path + ": " + std::strerror(errno));
  }
  if (::access(path.c_str(), W_OK | X_OK) != 0) {
    return webview_error("cannot write in the folder " + path + ": " + std::strerror(errno));
  }
  return Ok{};
}

struct ProfileFolders {
  std::string data;
  std::string cache;
};

ProfileFolders profile_folders(const WebViewOptions& options) {
  std::string identifier(options.identifier);
  ProfileFolders folders{(std::filesystem::path(g_get_user_data_dir()) / identifier).string(),
                         (std::filesystem::path(g_get_user_cache_dir()) / identifier).string()};
  if (options.description.data_directory) folders.data = options.description.data_directory->string();
  return folders;
}

Result<ObjectPtr<WebKitWebContext>> make_web_context(BackendNative& native, const WebViewOptions& options) {
  const WindowDescription& d = options.description;
  ObjectPtr<WebKitWebsiteDataManager> manager;
  std::string key;
  if (d.incognito) {
    manager = adopt(webkit_website_data_manager_new_ephemeral());
  } else {
    ProfileFolders folders = profile_folders(options);
    key = folders.data + '\n' + folders.cache + '\n' + (d.proxy_url ? d.proxy_url->text() : std::string());
    if (auto it = native.contexts.find(key); it != native.contexts.end()) return it->second;
    if (Status s = ensure_folder(folders.data); !s) return std::move(s).error();
    if (Status s = ensure_folder(folders.cache); !s) return std::move(s).error();
    manager = adopt(webkit_website_data_manager_new("base-data-directory", folders.data.c_str(), "base-cache-directory",
                                                    folders.cache.c_str(), nullptr));
    if (Status kept = keep_cookies(manager.get(), folders.data); !kept) return std::move(kept).error();
  }
  if (d.proxy_url) {
    g_autoptr(WebKitNetworkProxySettings) proxy = webkit_network_proxy_settings_new(d.proxy_url->text().c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(manager.get(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
  }
  ObjectPtr<WebKitWebContext> context = adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  fence_web_context(native, context.get());
  register_shell_schemes(native, context.get());
  ask_before_downloads(native, context.get());
  if (!d.incognito) native.contexts.emplace(key, context);
  return context;
}

// Whether this machine has a GPU render node the engine could use.
bool has_render_node() {
  g_autoptr(GDir) dri = g_dir_open("/dev/dri", 0, nullptr);
  if (dri == nullptr) return false;
  while (const char* name = g_dir_read_name(dri)) {
    if (!g_str_has_prefix(name, "renderD")) continue;
    g_autofree char* path = g_build_filename("/dev/dri", name, nullptr);
    if (g_access(path, R_OK | W_OK) == 0) return true;
  }
  return false;
}

void apply_webview_settings(WebKitSettings* settings, const WindowDescription& d) {
  // Without a GPU the engine composites in software, which here nearly doubled the time to the
  // first frame and the memory of its web process; drawing without compositing is faster and
  // smaller. With a render node the engine's own policy stays.
  if (!has_render_node()) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  if (d.user_agent) webkit_settings_set_user_agent(settings, d.user_agent->c_str());
  webkit_settings_set_enable_developer_extras(settings, d.devtools.value_or(false) ? TRUE : FALSE);
  webkit_settings_set_enable_javascript(settings, d.javascript_disabled ? FALSE : TRUE);
  // Fields of the description with no effect on this engine:
  // - dragDropEnabled: the engine's own drag and drop stays; native drop events belong to the
  //   event group, which delivers none here.
  // - backgroundThrottling: WebKitGTK offers no switch for throttling hidden pages.
  // - browserExtensionsEnabled, additionalBrowserArgs, scrollBarStyle, generalAutofillEnabled,
  //   useHttpsScheme: settings of another engine; this one has no extensions or command line,
  //   and the local origin is always the custom scheme.
  // - allowLinkPreview, dataStoreIdentifier, disableInputAccessoryView: other platforms' engines.
}

}  // namespace

NativeWindow* BackendNative::find_window(std::string_view label) {
  for (auto& w : windows) if (w->label == label) return w.get();
  return nullptr;
}

NativeWindow* BackendNative::find_by_view(WebKitWebView* view) {
  for (auto& w : windows) if (w->view == view) return w.get();
  return nullptr;
}

NativeWindow* BackendNative::find_by_widget(GtkWidget* widget) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  for (auto& w : windows) if (GTK_WIDGET(w->window) == top) return w.get();
  return nullptr;
}

void keep_unexpected(BackendNative& native, std::exception_ptr escaped) noexcept {
  std::string what = "an unexpected exception left a callback";
  try {
    std::rethrow_exception(escaped);
  } catch (const std::exception& e) {
    what += ": ";
    what += e.what();
  } catch (...) {
  }
  try {
    runtime::raise_failure(std::move(what));
  } catch (...) {
    native.failure = std::current_exception();
  }
  if (native.loop) g_main_loop_quit(native.loop.get());
}

GtkBackend::GtkBackend(std::string program_name)
    : program_name_(std::move(program_name)), native_(std::make_unique<BackendNative>()) {}

GtkBackend::~GtkBackend() {
  dismiss_page_dialogs(*native_, nullptr);
  release_instance(*native_);
  // Normally done by the delegate's owner already; the workers' jobs still use the state below.
  release_delegate();
}

Status GtkBackend::open(BackendDelegate& delegate) {
  native_->delegate = &delegate;
  g_set_prgname(program_name_.c_str());
  native_->launch = read_launch_ids();
  // No arguments: the shell never reads the program's command line.
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    return Error("EventLoopCreation", "failed to initialise GTK: no display could be opened");
  }
  // After the initialisation, which sets the class from the program name with its first
  // letter raised.
  gdk_set_program_class(program_name_.c_str());
  report_display_loss(gdk_display_get_default());
  report_wayland_display_loss(gdk_display_get_default());
  // GLib's main context wakes itself for its timeouts; the shell needs no wake-up thread.
  native_->loop.reset(g_main_loop_new(nullptr, FALSE));
  return Ok{};
}

void GtkBackend::run() {
  BackendNative* native = native_.get();
  // Only a process that goes on to show a window probes, and it does so while the window is
  // built: a later launch that hands over has ended before this.
  start_sandbox_probe(*native);
  // Highest priority, added before the loop runs: the first start comes before any event.
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer data) -> gboolean {
        auto* n = static_cast<BackendNative*>(data);
        at_callback_boundary(*n, [n] { n->delegate->on_first_start(); });
        return G_SOURCE_REMOVE;
      },
      native, nullptr);
  g_main_loop_run(native->loop.get());
  if (native->failure) std::rethrow_exception(native->failure);
}

void GtkBackend::quit() { g_main_loop_quit(native_->loop.get()); }

void GtkBackend::release_delegate() {
  close_local_jobs(*native_->local_jobs);
  // Only now: a job inside its delegate call reads it.
  native_->delegate = nullptr;
}

Status GtkBackend::create_window(const WindowOptions& options) {
  Result<GtkWindow*> built = build_window(*native_, options);
  if (!built) return std::move(built).error();
  auto record = std::make_unique<NativeWindow>();
  record->label = options.description.label;
  record->window = *built;
  NativeWindow* raw = record.get();
  native_->windows.push_back(std::move(record));
  raw->content = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_container_add(GTK_CONTAINER(raw->window), GTK_WIDGET(raw->content));
  hold_content_size(raw->window, raw->content, options.description);
  gtk_widget_show(GTK_WIDGET(raw->content));

  struct DestroyData {
    BackendNative* native;
    NativeWindow* window;
  };
  g_signal_connect_data(
      raw->window, "destroy",
      G_CALLBACK(+[](GtkWidget*, gpointer data) {
        auto* d = static_cast<DestroyData*>(data);
        BackendNative* n = d->native;
        std::string label = d->window->label;
        GtkWindow* window = d->window->window;
        std::erase_if(n->windows, [&](const auto& w) { return w.get() == d->window; });
        // Before the core hears of it, and outside the boundary: a failure raised there must
        // not leave a dialog holding this window.
        dismiss_page_dialogs(*n, window);
        at_callback_boundary(*n, [n, &label] { n->delegate->on_window_destroyed(label); });
      }),
      new DestroyData{native_.get(), raw}, [](gpointer data, GClosure*) { delete static_cast<DestroyData*>(data); },
      GConnectFlags(0));

  if (options.description.visible) gtk_widget_show(GTK_WIDGET(raw->window));
  return Ok{};
}

Status GtkBackend::create_webview(const WebViewOptions& options) {
  NativeWindow* window = native_->find_window(options.window_label);
  if (window == nullptr) return webview_error("the window " + std::string(options.window_label) + " does not exist");
  if (window->view != nullptr) {
    return webview_error("the window " + std::string(options.window_label) + " already holds a web view");
  }
  const WindowDescription& d = options.description;

  Result<ObjectPtr<WebKitWebContext>> context = make_web_context(*native_, options);
  if (!context) return std::move(context).error();

  ObjectPtr<WebKitUserContentManager> content = adopt(webkit_user_content_manager_new());
  for (const std::string& source : options.init_scripts) {
    g_autoptr(WebKitUserScript) script = webkit_user_script_new(
        source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content.get(), script);
  }

  ObjectPtr<WebKitSettings> settings = adopt(webkit_settings_new());
  apply_webview_settings(settings.get(), d);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context->get(), "user-content-manager",
                                            content.get(), "settings", settings.get(), nullptr));
  if (view == nullptr) return webview_error("the engine could not create a web view");
  if (d.background_color || d.transparent) {
    Color c = d.background_color.value_or(Color{255, 255, 255, 0});
    if (d.transparent && !d.background_color) c.alpha = 0;
    GdkRGBA rgba{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
    webkit_web_view_set_background_color(view, &rgba);
  }
  open_new_windows_in_browser(*native_, view);
  take_over_printing(*native_, view);

  // The window owns the view from here; it is destroyed with the window.
  gtk_box_pack_end(window->content, GTK_WIDGET(view), TRUE, TRUE, 0);
  gtk_widget_show(GTK_WIDGET(view));
  window->view = view;
  window->webview_label = options.webview_label;
  window->zoom_hotkeys = d.zoom_hotkeys_enabled;
  attach_keys(*native_, *window);
  watch_for_dead_page(*native_, *window, options.address);
  tell_sandbox_choice(*native_, options.window_label);
  // A failed load shows the engine's own error page; the shell does not react to it.
  webkit_web_view_load_uri(view, options.address.c_str());
  return Ok{};
}

}  // namespace nurt::shell::gtk
