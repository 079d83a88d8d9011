// One process per identifier on a session: the first one owns the identifier's name on the
// session bus; a later one hands its launch over to it and makes no window of its own.
#include <gio/gio.h>

#include <cstdlib>
#include <utility>

#include "shell/gtk/gtk_wayland.h"
#include "shell/gtk/native.h"

namespace nurt::shell::gtk {
namespace {

// A plain GApplication carries only the working folder across the bus; this one adds the
// launch's startup-notification id or activation token, which the window it raises must show
// so that the desktop ends the launch's feedback and lets the window take the focus.
// (GtkApplication would add them itself, but its creation ends the process without a display.)
struct NurtInstance {
  GApplication parent;
  BackendNative* native;  // cleared by the backend before it goes
};

struct NurtInstanceClass {
  GApplicationClass parent_class;
};

GApplicationClass* parent_class = nullptr;

GType nurt_instance_get_type();

// The same keys as the toolkit's own application class uses, so that either end may be one.
constexpr const char* kStartupIdKey = "desktop-startup-id";
constexpr const char* kActivationTokenKey = "activation-token";

NurtInstance* as_instance(GApplication* application) {
  return G_TYPE_CHECK_INSTANCE_CAST(application, nurt_instance_get_type(), NurtInstance);
}

BackendNative* native_of(GApplication* application) { return as_instance(application)->native; }

void add_text(GVariantBuilder* builder, const char* key, const std::string& text) {
  // A variant string must be UTF-8; an id that is not cannot be one a desktop made.
  if (text.empty() || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return;
  g_variant_builder_add(builder, "{sv}", key, g_variant_new_string(text.c_str()));
}

// The later process, activating the first.
void nurt_instance_add_platform_data(GApplication* application, GVariantBuilder* builder) {
  parent_class->add_platform_data(application, builder);
  if (BackendNative* native = native_of(application)) {
    add_text(builder, kStartupIdKey, native->launch.startup_id);
    add_text(builder, kActivationTokenKey, native->launch.activation_token);
  }
}

// The first process, right before a later one's activation is emitted.
void nurt_instance_before_emit(GApplication* application, GVariant* platform_data) {
  parent_class->before_emit(application, platform_data);
  BackendNative* native = native_of(application);
  if (native == nullptr) return;
  const char* id = nullptr;
  // The activation token first, as the toolkit's own application class reads them; a desktop
  // that sets both gives them the same value.
  if (!g_variant_lookup(platform_data, kActivationTokenKey, "&s", &id)) {
    g_variant_lookup(platform_data, kStartupIdKey, "&s", &id);
  }
  native->later_startup_id = id != nullptr ? id : "";
}

void present_windows(BackendNative& native, const std::string& startup_id) {
  // Held while they are raised: a follower of what that reports may close one.
  std::vector<ObjectPtr<GtkWindow>> windows;
  for (const auto& w : native.windows) windows.push_back(retain(w->window));
  bool token_used = false;
  for (const ObjectPtr<GtkWindow>& window : windows) {
    // Before the present, which maps the window with it. On Wayland the present activates
    // the window with the token, which is good for one activation: the first window's.
    if (!startup_id.empty()) {
      GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window.get()));
      if (!is_wayland(display)) {
        gtk_window_set_startup_id(window.get(), startup_id.c_str());
      } else if (!std::exchange(token_used, true)) {
        hand_over_activation_token(display, startup_id.c_str());
      }
    }
    gtk_window_present(window.get());
  }
}

void nurt_instance_activate(GApplication* application) {
  BackendNative* native = native_of(application);
  if (native == nullptr) return;
  std::string startup_id = std::exchange(native->later_startup_id, std::string());
  at_callback_boundary(*native, [native, &startup_id] { present_windows(*native, startup_id); });
}

void nurt_instance_class_init(gpointer klass, gpointer) {
  parent_class = static_cast<GApplicationClass*>(g_type_class_peek_parent(klass));
  auto* application = static_cast<GApplicationClass*>(klass);
  application->add_platform_data = nurt_instance_add_platform_data;
  application->before_emit = nurt_instance_before_emit;
  application->activate = nurt_instance_activate;
}

void nurt_instance_init(GTypeInstance* instance, gpointer) { reinterpret_cast<NurtInstance*>(instance)->native = nullptr; }

GType nurt_instance_get_type() {
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(NurtInstanceClass);
    info.class_init = nurt_instance_class_init;
    info.instance_size = sizeof(NurtInstance);
    info.instance_init = nurt_instance_init;
    return g_type_register_static(G_TYPE_APPLICATION, "NurtInstance", &info, GTypeFlags(0));
  }();
  return type;
}

std::string environment_text(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

LaunchIds read_launch_ids() {
  return {environment_text("DESKTOP_STARTUP_ID"), environment_text("XDG_ACTIVATION_TOKEN")};
}

void release_instance(BackendNative& native) {
  if (native.instance) as_instance(native.instance.get())->native = nullptr;
  native.instance = ObjectPtr<GApplication>();
}

bool GtkBackend::register_instance(std::string_view identifier) {
  std::string id(identifier);
  // A name the bus cannot carry cannot be claimed.
  if (!g_application_id_is_valid(id.c_str())) return true;
  ObjectPtr<GApplication> instance = adopt(G_APPLICATION(
      g_object_new(nurt_instance_get_type(), "application-id", id.c_str(), "flags", G_APPLICATION_DEFAULT_FLAGS, nullptr)));
  NurtInstance* own = as_instance(instance.get());
  own->native = native_.get();
  // Without a session bus GLib registers the instance as a lone one. After a bus error, or
  // without an answer within the bus's timeout, this process is just as alone: it runs as it
  // would without the claim, and nothing on the bus reaches it.
  g_autoptr(GError) error = nullptr;
  if (g_application_register(instance.get(), nullptr, &error) == FALSE) {
    own->native = nullptr;
    return true;
  }
  if (g_application_get_is_remote(instance.get()) == FALSE) {
    native_->instance = std::move(instance);
    return true;
  }
  g_application_activate(instance.get());
  // The activation is sent without waiting for an answer: it must have left before this
  // process ends. Should it be lost, the first process is still the only one on the profile.
  if (GDBusConnection* bus = g_application_get_dbus_connection(instance.get())) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
  own->native = nullptr;
  return false;
}

}  // namespace nurt::shell::gtk
