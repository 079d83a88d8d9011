// What the key table's rows do in a GTK window, and how a key event becomes a row. The window's
// own handler comes after its default one, which tries the menu accelerators first and then
// gives the key to the focus widget: the web view sends it to the page and hands it back only
// when the page's script did not take it. The rows the engine would keep are taken on the web
// view before its own handler.
#include <optional>

#include "shell/gtk/native.h"

namespace nurt::shell::gtk {
namespace {

std::optional<Key> key_of(guint keyval) {
  switch (gdk_keyval_to_lower(keyval)) {
    case GDK_KEY_F3: return Key::f3;
    case GDK_KEY_F5: return Key::f5;
    case GDK_KEY_f: return Key::letter_f;
    case GDK_KEY_p: return Key::letter_p;
    case GDK_KEY_r: return Key::letter_r;
    case GDK_KEY_Left: return Key::left;
    case GDK_KEY_Right: return Key::right;
    case GDK_KEY_Back: return Key::browser_back;
    case GDK_KEY_Forward: return Key::browser_forward;
    case GDK_KEY_plus: return Key::plus;
    case GDK_KEY_equal: return Key::equal;
    case GDK_KEY_minus: return Key::minus;
    case GDK_KEY_0: return Key::digit_0;
    case GDK_KEY_KP_Add: return Key::keypad_add;
    case GDK_KEY_KP_Subtract: return Key::keypad_subtract;
    case GDK_KEY_KP_0: return Key::keypad_0;
    default: return std::nullopt;
  }
}

// The key of an event. With a layout whose letters are not Latin (Cyrillic, Greek) Ctrl+R is
// found by the same key in the first layout, as the desktop's own shortcuts do.
std::optional<Key> key_of(const GdkEventKey* event) {
  if (std::optional<Key> key = key_of(event->keyval)) return key;
  if (event->group == 0) return std::nullopt;
  guint keyval = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(event->state), 0, &keyval,
                                           nullptr, nullptr, nullptr)) {
    return std::nullopt;
  }
  return key_of(keyval);
}

Modifiers modifiers_of(guint state) {
  return Modifiers{.control = (state & GDK_CONTROL_MASK) != 0,
                   .shift = (state & GDK_SHIFT_MASK) != 0,
                   .alt = (state & GDK_MOD1_MASK) != 0,
                   .super = (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) != 0};
}

// Whether the focus is where the keys act: in the window's content, or nowhere in it.
bool focus_in_content(const NativeWindow& window) {
  GtkWidget* focus = gtk_window_get_focus(window.window);
  GtkWidget* content = GTK_WIDGET(window.content);
  return focus == nullptr || focus == content || gtk_widget_is_ancestor(focus, content);
}

void go(WebKitWebView* view, bool back) {
  if (back) {
    if (webkit_web_view_can_go_back(view)) webkit_web_view_go_back(view);
  } else if (webkit_web_view_can_go_forward(view)) {
    webkit_web_view_go_forward(view);
  }
}

void reload(NativeWindow& window, bool past_cache) {
  // The engine forgot the address of a page whose process ended; the notice kept it, and a
  // new process has nothing cached to get past.
  if (dead_page_shown(window)) {
    reload_dead_page(window);
    return;
  }
  if (past_cache) {
    webkit_web_view_reload_bypass_cache(window.view);
  } else {
    webkit_web_view_reload(window.view);
  }
}

void carry_out(BackendNative& native, NativeWindow& window, KeyAction action) {
  WebKitWebView* view = window.view;
  switch (action) {
    case KeyAction::reload: reload(window, false); return;
    case KeyAction::reload_past_cache: reload(window, true); return;
    case KeyAction::find: open_find_bar(window); return;
    case KeyAction::find_next: find_next(window, false); return;
    case KeyAction::find_previous: find_next(window, true); return;
    case KeyAction::print: print_for_user(native, window); return;
    case KeyAction::back: go(view, true); return;
    case KeyAction::forward: go(view, false); return;
    case KeyAction::zoom_in:
    case KeyAction::zoom_out:
    case KeyAction::zoom_reset:
      webkit_web_view_set_zoom_level(view, zoom_level_after(action, webkit_web_view_get_zoom_level(view)));
      return;
  }
}

// Runs the row of `key`, if there is one; whether there was.
bool take(BackendNative& native, NativeWindow& window, Key key, Modifiers modifiers, KeyOrder order) {
  const KeyRow* row = find_key_row(key, modifiers, order, window.zoom_hotkeys);
  if (row == nullptr) return false;
  at_callback_boundary(native, [&] { carry_out(native, window, row->action); });
  return true;
}

// After the accelerators, the page and the focus widget: what they all left.
gboolean on_window_key(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  NativeWindow* window = native.find_by_widget(widget);
  if (window == nullptr || window->view == nullptr || !focus_in_content(*window)) return FALSE;
  std::optional<Key> key = key_of(event);
  if (!key) return FALSE;
  const Modifiers modifiers = modifiers_of(event->state);
  // A key the engine would keep reaches this handler only from the find bar or the notice.
  return take(native, *window, *key, modifiers, KeyOrder::page_first) ||
                 take(native, *window, *key, modifiers, KeyOrder::shell_first)
             ? TRUE
             : FALSE;
}

// Before the page: the keys the engine keeps and never hands back.
gboolean on_view_key(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  NativeWindow* window = native.find_by_view(WEBKIT_WEB_VIEW(widget));
  if (window == nullptr) return FALSE;
  std::optional<Key> key = key_of(event);
  if (!key) return FALSE;
  return take(native, *window, *key, modifiers_of(event->state), KeyOrder::shell_first) ? TRUE : FALSE;
}

// The mouse's side buttons reach the view before the page does.
gboolean on_view_button(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  NativeWindow* window = native.find_by_view(WEBKIT_WEB_VIEW(widget));
  if (window == nullptr || (event->button != 8 && event->button != 9)) return FALSE;
  // The release, and a press the row does not take, belong to the page as before.
  if (event->type != GDK_BUTTON_PRESS) return FALSE;
  const Key key = event->button == 8 ? Key::mouse_back : Key::mouse_forward;
  return take(native, *window, key, modifiers_of(event->state), KeyOrder::shell_first) ? TRUE : FALSE;
}

// The wheel with Ctrl, after the page: the view hands back a wheel event the page did not take.
gboolean on_view_scroll(GtkWidget* widget, GdkEventScroll* event, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  NativeWindow* window = native.find_by_view(WEBKIT_WEB_VIEW(widget));
  if (window == nullptr) return FALSE;
  const Modifiers modifiers = modifiers_of(event->state);
  if (!modifiers.control) {
    window->keys.wheel.reset();
    return FALSE;
  }
  int steps = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP: steps = -1; break;
    case GDK_SCROLL_DOWN: steps = 1; break;
    case GDK_SCROLL_SMOOTH: steps = window->keys.wheel.add(event->delta_y); break;
    default: return FALSE;
  }
  bool taken = false;
  for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) {
    taken |= take(native, *window, steps < 0 ? Key::wheel_up : Key::wheel_down, modifiers, KeyOrder::page_first);
  }
  return taken ? TRUE : FALSE;
}

}  // namespace

void attach_keys(BackendNative& native, NativeWindow& window) {
  build_find_bar(native, window);
  // As in a browser, the page has the keyboard from the start: the window was shown before
  // its view existed, so nothing in it has the focus yet.
  if (gtk_window_get_focus(window.window) == nullptr) gtk_widget_grab_focus(GTK_WIDGET(window.view));
  g_signal_connect_after(window.window, "key-press-event", G_CALLBACK(on_window_key), &native);
  g_signal_connect(window.view, "key-press-event", G_CALLBACK(on_view_key), &native);
  g_signal_connect(window.view, "button-press-event", G_CALLBACK(on_view_button), &native);
  g_signal_connect_after(window.view, "scroll-event", G_CALLBACK(on_view_scroll), &native);
}

}  // namespace nurt::shell::gtk
