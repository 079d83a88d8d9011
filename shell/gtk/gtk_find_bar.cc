// The find bar: a GTK search bar in the window's content above the web view, so that it takes
// its height from the page's area and never covers the page. It searches as the user types,
// with the engine's find controller, case-insensitive and wrapping; which match is current and
// what the bar says is the core's FindInPage, drawn here.
#include "shell/gtk/native.h"

namespace nurt::shell::gtk {
namespace {

using Ask = FindInPage::Ask;

constexpr const char* kFindLabel = "Find in page";

bool is_open(const FindBar& find) { return gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(find.bar)) != FALSE; }

void draw(FindBar& find) {
  const FindDisplay shown = find.state.display();
  gtk_label_set_text(GTK_LABEL(find.count), shown.count.c_str());
  GtkStyleContext* style = gtk_widget_get_style_context(find.entry);
  if (shown.error) {
    gtk_style_context_add_class(style, GTK_STYLE_CLASS_ERROR);
  } else {
    gtk_style_context_remove_class(style, GTK_STYLE_CLASS_ERROR);
  }
}

void ask_engine(NativeWindow& window, Ask ask) {
  WebKitFindController* controller = webkit_web_view_get_find_controller(window.view);
  switch (ask) {
    case Ask::nothing: break;
    case Ask::search:
      webkit_find_controller_search(controller, window.keys.find.state.text().c_str(),
                                    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND,
                                    FindInPage::kMaxMatches);
      break;
    case Ask::next: webkit_find_controller_search_next(controller); break;
    case Ask::previous: webkit_find_controller_search_previous(controller); break;
    case Ask::finish: webkit_find_controller_search_finish(controller); break;
  }
  draw(window.keys.find);
}

// The entry's text now, which the search entry reports only after a short delay.
Ask take_text(NativeWindow& window) {
  return window.keys.find.state.set_text(gtk_entry_get_text(GTK_ENTRY(window.keys.find.entry)));
}

void step(NativeWindow& window, bool backwards) {
  FindInPage& state = window.keys.find.state;
  // Return right after typing: the typed text first, from its first match.
  if (Ask typed = take_text(window); typed != Ask::nothing) {
    ask_engine(window, typed);
    return;
  }
  ask_engine(window, backwards ? state.previous() : state.next());
}

void on_search_changed(GtkSearchEntry* entry, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  NativeWindow* window = native.find_by_widget(GTK_WIDGET(entry));
  if (window == nullptr || window->view == nullptr || !is_open(window->keys.find)) return;
  ask_engine(*window, take_text(*window));
}

gboolean on_entry_key(GtkWidget* entry, GdkEventKey* event, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  if (event->keyval != GDK_KEY_Return && event->keyval != GDK_KEY_KP_Enter && event->keyval != GDK_KEY_ISO_Enter) {
    return FALSE;
  }
  NativeWindow* window = native.find_by_widget(entry);
  if (window == nullptr || window->view == nullptr) return FALSE;
  step(*window, (event->state & GDK_SHIFT_MASK) != 0);
  return TRUE;
}

// Escape in the entry, the bar's close button, or the shell: the highlight goes and the page
// has the focus again.
void on_mode(GObject* bar, GParamSpec*, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  NativeWindow* window = native.find_by_widget(GTK_WIDGET(bar));
  if (window == nullptr || window->view == nullptr || is_open(window->keys.find)) return;
  ask_engine(*window, window->keys.find.state.close());
  gtk_widget_grab_focus(GTK_WIDGET(window->view));
}

void on_found(WebKitFindController* controller, guint count, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  NativeWindow* window = native.find_by_view(webkit_find_controller_get_web_view(controller));
  if (window == nullptr) return;
  window->keys.find.state.found(count);
  draw(window->keys.find);
}

void on_not_found(WebKitFindController* controller, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  NativeWindow* window = native.find_by_view(webkit_find_controller_get_web_view(controller));
  if (window == nullptr) return;
  window->keys.find.state.not_found();
  draw(window->keys.find);
}

// A new page in the view: the open bar's search runs again from the top of it.
void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto& native = *static_cast<BackendNative*>(data);
  NativeWindow* window = native.find_by_view(view);
  if (window == nullptr || !is_open(window->keys.find)) return;
  ask_engine(*window, window->keys.find.state.again());
}

void show_bar(NativeWindow& window) {
  FindBar& find = window.keys.find;
  // GTK's search bar empties its entry as it closes; the text of the last time comes back,
  // selected, and is searched for again in the page as it is now.
  gtk_entry_set_text(GTK_ENTRY(find.entry), find.state.text().c_str());
  gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(find.bar), TRUE);
  gtk_widget_grab_focus(find.entry);
  gtk_editable_select_region(GTK_EDITABLE(find.entry), 0, -1);
  ask_engine(window, find.state.again());
}

}  // namespace

void build_find_bar(BackendNative& native, NativeWindow& window) {
  FindBar& find = window.keys.find;
  find.bar = gtk_search_bar_new();
  find.entry = gtk_search_entry_new();
  find.count = gtk_label_new("");
  gtk_entry_set_placeholder_text(GTK_ENTRY(find.entry), kFindLabel);
  gtk_entry_set_width_chars(GTK_ENTRY(find.entry), 30);
  // Read by a screen reader as the entry's name, and the count as what describes it.
  AtkObject* entry_access = gtk_widget_get_accessible(find.entry);
  atk_object_set_name(entry_access, kFindLabel);
  atk_object_add_relationship(entry_access, ATK_RELATION_DESCRIBED_BY, gtk_widget_get_accessible(find.count));
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_pack_start(GTK_BOX(row), find.entry, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), find.count, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(find.bar), row);
  gtk_search_bar_connect_entry(GTK_SEARCH_BAR(find.bar), GTK_ENTRY(find.entry));
  gtk_search_bar_set_show_close_button(GTK_SEARCH_BAR(find.bar), TRUE);
  gtk_box_pack_start(window.content, find.bar, FALSE, FALSE, 0);
  gtk_widget_show_all(find.bar);

  g_signal_connect(find.entry, "search-changed", G_CALLBACK(on_search_changed), &native);
  g_signal_connect(find.entry, "key-press-event", G_CALLBACK(on_entry_key), &native);
  g_signal_connect(find.bar, "notify::search-mode-enabled", G_CALLBACK(on_mode), &native);
  WebKitFindController* controller = webkit_web_view_get_find_controller(window.view);
  g_signal_connect(controller, "found-text", G_CALLBACK(on_found), &native);
  g_signal_connect(controller, "failed-to-find-text", G_CALLBACK(on_not_found), &native);
  g_signal_connect(window.view, "load-changed", G_CALLBACK(on_load), &native);
}

void open_find_bar(NativeWindow& window) {
  FindBar& find = window.keys.find;
  if (!is_open(find)) {
    show_bar(window);
    return;
  }
  gtk_widget_grab_focus(find.entry);
  gtk_editable_select_region(GTK_EDITABLE(find.entry), 0, -1);
}

void find_next(NativeWindow& window, bool backwards) {
  if (!is_open(window.keys.find)) {
    show_bar(window);
    return;
  }
  step(window, backwards);
}

}  // namespace nurt::shell::gtk
