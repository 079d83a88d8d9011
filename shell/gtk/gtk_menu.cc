// Menus in GTK: a window's menu bar above its web view, popup menus, and what their entries
// do when activated. Widgets are rebuilt from a fresh snapshot whenever the core shows a menu
// again, so they never hold state of their own that the core would have to read back.
#include <memory>

#include "shell/gtk/gtk_commands.h"
#include "shell/gtk/native.h"

namespace nurt::shell::gtk {
namespace {

constexpr const char* kMenuBarKey = "nurt-menu-bar";
constexpr int kIconPixels = 16;

// A window's menu bar and the box it shares with the web view. Owned by the window.
struct MenuBarSlot {
  GtkWidget* box = nullptr;  // the window's child once a menu was set
  GtkWidget* bar = nullptr;  // inside the box; nullptr when no menu is shown
  ObjectPtr<GtkAccelGroup> accelerators;
};

struct Activation {
  BackendNative* native;
  std::string window_label;
  ResourceId rid;
  bool predefined;
  PredefinedItem action;
};

NativeWindow* window_of(BackendNative& native, std::string_view label) { return native.find_window(label); }

void toggle_state(GtkWindow* window, GdkWindowState flag, void (*on)(GtkWindow*), void (*off)(GtkWindow*)) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  bool set = gdk != nullptr && (gdk_window_get_state(gdk) & flag) != 0;
  (set ? off : on)(window);
}

// What a predefined entry does; the window it was activated in may be gone by now.
void carry_out(BackendNative& native, std::string_view label, PredefinedItem action) {
  NativeWindow* w = window_of(native, label);
  if (w == nullptr) return;
  auto edit = [&](const char* command) {
    if (w->view != nullptr) webkit_web_view_execute_editing_command(w->view, command);
  };
  switch (action) {
    case PredefinedItem::separator: return;
    case PredefinedItem::copy: edit(WEBKIT_EDITING_COMMAND_COPY); return;
    case PredefinedItem::cut: edit(WEBKIT_EDITING_COMMAND_CUT); return;
    case PredefinedItem::paste: edit(WEBKIT_EDITING_COMMAND_PASTE); return;
    case PredefinedItem::select_all: edit(WEBKIT_EDITING_COMMAND_SELECT_ALL); return;
    case PredefinedItem::undo: edit(WEBKIT_EDITING_COMMAND_UNDO); return;
    case PredefinedItem::redo: edit(WEBKIT_EDITING_COMMAND_REDO); return;
    case PredefinedItem::minimize: gtk_window_iconify(w->window); return;
    case PredefinedItem::maximize:
      toggle_state(w->window, GDK_WINDOW_STATE_MAXIMIZED, gtk_window_maximize, gtk_window_unmaximize);
      return;
    case PredefinedItem::fullscreen:
      toggle_state(w->window, GDK_WINDOW_STATE_FULLSCREEN, gtk_window_fullscreen, gtk_window_unfullscreen);
      return;
    case PredefinedItem::close_window: gtk_window_close(w->window); return;
    case PredefinedItem::quit: {
      // As if the user closed each window; the loop ends with the last one.
      std::vector<GtkWindow*> all;
      for (const auto& each : native.windows) all.push_back(each->window);
      for (GtkWindow* each : all) gtk_window_close(each);
      return;
    }
  }
}

// Runs from the main loop once the menu has closed: a menu bar that the core rebuilds while
// its item is still being activated would be destroyed under GTK's feet.
gboolean run_activation(gpointer data) {
  auto* a = static_cast<Activation*>(data);
  BackendNative& native = *a->native;
  at_callback_boundary(native, [a, &native] {
    if (a->predefined) {
      carry_out(native, a->window_label, a->action);
    } else {
      native.delegate->on_menu_activated(a->window_label, a->rid);
    }
  });
  return G_SOURCE_REMOVE;
}

void on_activate(GtkMenuItem*, gpointer data) {
  auto* later = new Activation(*static_cast<Activation*>(data));
  g_idle_add_full(G_PRIORITY_DEFAULT, run_activation, later, [](gpointer p) { delete static_cast<Activation*>(p); });
}

GdkModifierType modifiers(const Accelerator& a) {
  int m = 0;
  if (a.control) m |= GDK_CONTROL_MASK;
  if (a.shift) m |= GDK_SHIFT_MASK;
  if (a.alt) m |= GDK_MOD1_MASK;
  if (a.super) m |= GDK_SUPER_MASK;
  return GdkModifierType(m);
}

struct Builder {
  BackendNative& native;
  std::string window_label;
  GtkAccelGroup* accelerators;  // nullptr for a popup: its accelerators are shown, not bound

  void add_accelerator(GtkWidget* item, const std::optional<Accelerator>& a) const {
    if (!a) return;
    guint key = gdk_keyval_from_name(a->key.c_str());
    if (key == GDK_KEY_VoidSymbol || key == 0) return;
    if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(item)); label != nullptr && GTK_IS_ACCEL_LABEL(label)) {
      gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, modifiers(*a));
    }
    if (accelerators != nullptr) {
      gtk_widget_add_accelerator(item, "activate", accelerators, key, modifiers(*a), GtkAccelFlags(0));
    }
  }

  void on_activation(GtkWidget* item, const MenuEntry& e) const {
    auto* a = new Activation{&native, window_label, e.rid, e.kind == MenuEntry::Kind::predefined, e.predefined};
    g_signal_connect_data(item, "activate", G_CALLBACK(on_activate), a,
                          [](gpointer p, GClosure*) { delete static_cast<Activation*>(p); }, GConnectFlags(0));
  }

  GtkWidget* icon_item(const MenuEntry& e) const {
    GtkWidget* item = gtk_menu_item_new();
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    if (e.icon) {
      const DecodedImage& image = *e.icon;
      // The pixels are read only while the scaled copy is made.
      g_autoptr(GBytes) bytes = g_bytes_new_static(image.rgba.data(), image.rgba.size());
      ObjectPtr<GdkPixbuf> full = adopt(gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8,
                                                                 static_cast<int>(image.width), static_cast<int>(image.height),
                                                                 static_cast<int>(image.width * 4)));
      ObjectPtr<GdkPixbuf> small = adopt(gdk_pixbuf_scale_simple(full.get(), kIconPixels, kIconPixels, GDK_INTERP_BILINEAR));
      gtk_box_pack_start(GTK_BOX(row), gtk_image_new_from_pixbuf(small.get()), FALSE, FALSE, 0);
    }
    GtkWidget* label = gtk_accel_label_new(e.text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), row);
    if (e.accelerator) {
      guint key = gdk_keyval_from_name(e.accelerator->key.c_str());
      if (key != GDK_KEY_VoidSymbol && key != 0) {
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, modifiers(*e.accelerator));
        if (accelerators != nullptr)
          gtk_widget_add_accelerator(item, "activate", accelerators, key, modifiers(*e.accelerator), GtkAccelFlags(0));
      }
    }
    return item;
  }

  GtkWidget* entry(const MenuEntry& e) const {
    GtkWidget* item = nullptr;
    switch (e.kind) {
      case MenuEntry::Kind::item:
        item = gtk_menu_item_new_with_label(e.text.c_str());
        add_accelerator(item, e.accelerator);
        break;
      case MenuEntry::Kind::check:
        item = gtk_check_menu_item_new_with_label(e.text.c_str());
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), e.checked ? TRUE : FALSE);
        add_accelerator(item, e.accelerator);
        break;
      case MenuEntry::Kind::icon: item = icon_item(e); break;
      case MenuEntry::Kind::predefined:
        if (e.predefined == PredefinedItem::separator) return gtk_separator_menu_item_new();
        item = gtk_menu_item_new_with_label(e.text.c_str());
        add_accelerator(item, e.accelerator);
        break;
      case MenuEntry::Kind::submenu: {
        item = gtk_menu_item_new_with_label(e.text.c_str());
        GtkWidget* submenu = gtk_menu_new();
        if (accelerators != nullptr) gtk_menu_set_accel_group(GTK_MENU(submenu), accelerators);
        fill(GTK_MENU_SHELL(submenu), e.items);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
        gtk_widget_set_sensitive(item, e.enabled ? TRUE : FALSE);
        // Opening a submenu activates its item too; that is no activation of the page's.
        return item;
      }
    }
    gtk_widget_set_sensitive(item, e.enabled ? TRUE : FALSE);
    on_activation(item, e);
    return item;
  }

  void fill(GtkMenuShell* shell, const std::vector<MenuEntry>& entries) const {
    for (const MenuEntry& e : entries) gtk_menu_shell_append(shell, entry(e));
  }
};

Error no_window(std::string_view label) { return Error("WindowNotFound", "window " + std::string(label) + " not found"); }

}  // namespace

Status GtkBackend::set_window_menu(std::string_view label, const MenuLayout* menu) {
  NativeWindow* w = window_of(*native_, label);
  if (w == nullptr) return no_window(label);
  auto* slot = static_cast<MenuBarSlot*>(g_object_get_data(G_OBJECT(w->window), kMenuBarKey));
  if (slot == nullptr) {
    if (menu == nullptr) return Ok{};
    slot = new MenuBarSlot;
    g_object_set_data_full(G_OBJECT(w->window), kMenuBarKey, slot, [](gpointer p) { delete static_cast<MenuBarSlot*>(p); });
    // A GtkWindow holds one child: a box goes between the window and its web view, and the
    // bar sits above the view in it.
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->window))) {
      ObjectPtr<GtkWidget> keep = retain(child);
      gtk_container_remove(GTK_CONTAINER(w->window), child);
      gtk_box_pack_end(GTK_BOX(box), child, TRUE, TRUE, 0);
    }
    gtk_container_add(GTK_CONTAINER(w->window), box);
    gtk_widget_show(box);
    slot->box = box;
  }
  if (slot->bar != nullptr) {
    gtk_widget_destroy(slot->bar);
    slot->bar = nullptr;
  }
  if (slot->accelerators) {
    gtk_window_remove_accel_group(w->window, slot->accelerators.get());
    slot->accelerators = {};
  }
  if (menu == nullptr) return Ok{};

  slot->accelerators = adopt(gtk_accel_group_new());
  gtk_window_add_accel_group(w->window, slot->accelerators.get());
  GtkWidget* bar = gtk_menu_bar_new();
  Builder{*native_, w->label, slot->accelerators.get()}.fill(GTK_MENU_SHELL(bar), menu->items);
  gtk_box_pack_start(GTK_BOX(slot->box), bar, FALSE, FALSE, 0);
  gtk_box_reorder_child(GTK_BOX(slot->box), bar, 0);
  gtk_widget_show_all(bar);
  slot->bar = bar;
  return Ok{};
}

Status GtkBackend::popup_menu(std::string_view label, const MenuLayout& layout, std::optional<PhysicalPosition> position) {
  NativeWindow* w = window_of(*native_, label);
  if (w == nullptr) return no_window(label);
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w->window));
  if (gdk == nullptr || !gtk_widget_get_mapped(GTK_WIDGET(w->window))) {
    return Error("WindowNotShown", "window " + std::string(label) + " is not on screen");
  }
  // Without a position the menu opens at the pointer, which a display without a seat lacks.
  if (!position && pointer_of(gdk_window_get_display(gdk)) == nullptr) {
    return Error("NoPointer", "the display has no pointer");
  }
  GtkWidget* menu = gtk_menu_new();
  Builder{*native_, w->label, nullptr}.fill(GTK_MENU_SHELL(menu), layout.items);
  gtk_widget_show_all(menu);
  // Destroyed with the window, or once it closes. An item's activation arrives after the
  // menu's "deactivate", so the menu goes from the main loop, holding a reference until then.
  gtk_menu_attach_to_widget(GTK_MENU(menu), GTK_WIDGET(w->window), nullptr);
  g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell* shell, gpointer) {
                     g_idle_add_full(
                         G_PRIORITY_DEFAULT_IDLE,
                         [](gpointer p) -> gboolean {
                           gtk_widget_destroy(GTK_WIDGET(p));
                           return G_SOURCE_REMOVE;
                         },
                         g_object_ref(shell), g_object_unref);
                   }),
                   nullptr);
  if (position) {
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w->window));
    GdkRectangle at{position->x / scale, position->y / scale, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(menu), gdk, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
  } else {
    gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr);
  }
  return Ok{};
}

}  // namespace nurt::shell::gtk
