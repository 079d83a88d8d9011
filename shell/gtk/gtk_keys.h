// The keys and mouse buttons a window answers to (the core's key table) and its find bar.
// A key reaches the table after the window's menu accelerators and after the page: only the
// keys the page leaves come back to the window. The keys act while the focus is inside the
// window's content (the web view, the find bar, or what stands in for the page), never in a
// dialog, which is a window of its own. Only shell/gtk includes this.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/keys/find_in_page.h"
#include "shell/keys/key_table.h"

namespace nurt::shell::gtk {

struct BackendNative;
struct NativeWindow;

// The find bar above the web view (gtk_find_bar.cc). The widgets are owned by the window.
struct FindBar {
  GtkWidget* bar = nullptr;    // a GtkSearchBar, the first child of the window's content
  GtkWidget* entry = nullptr;  // its GtkSearchEntry
  GtkWidget* count = nullptr;  // the label beside the entry: "1 of 3", "No matches"
  FindInPage state;
};

struct WindowKeys {
  FindBar find;
  // The Ctrl+wheel movement not yet a whole zoom step.
  WheelSteps wheel;
};

// Connects the key table and the mouse's side buttons to `window` and its web view, and puts
// the find bar into its content, above the view (gtk_keys.cc). Once per web view.
void attach_keys(BackendNative& native, NativeWindow& window);

// The find bar's actions (gtk_find_bar.cc).
void build_find_bar(BackendNative& native, NativeWindow& window);
// Ctrl+F: opens the bar with the focus in its entry, or selects the entry's text when open.
void open_find_bar(NativeWindow& window);
// F3 and Shift+F3: the next or previous match; they open the bar when it is closed.
void find_next(NativeWindow& window, bool backwards);

// Ctrl+P: the print dialog for the page as it stands, under the page-dialog policy as the
// user's own request (gtk_print.cc).
void print_for_user(BackendNative& native, NativeWindow& window);

}  // namespace nurt::shell::gtk
