// The notice a window shows once the process of its page has ended (a crash, a kill, the
// engine's memory limit): the view would otherwise keep its last frame and answer nothing. It
// is made of the toolkit's own widgets, not a page: nothing loads in the view by itself, and
// no page of the local origin, which holds grants, is ever shown for it. Only the user's
// Reload loads the page again, so a page whose process dies at every load cannot loop.
#include <string>

#include "shell/gtk/native.h"
#include "shell/text/utf8.h"
#include "shell/web_process/process_end.h"

namespace nurt::shell::gtk {
namespace {

// The address as the notice shows it: long ones are cut between characters.
constexpr std::size_t kShownAddressBytes = 400;

WebProcessEnd end_of(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return WebProcessEnd::exceeded_memory_limit;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return WebProcessEnd::terminated_by_api;
    case WEBKIT_WEB_PROCESS_CRASHED: break;
  }
  return WebProcessEnd::crashed;
}

void show_view(NativeWindow& window) {
  gtk_widget_hide(window.dead_page.box);
  gtk_widget_show(GTK_WIDGET(window.view));
}

// The handlers find their window through the backend's list: the view outlives its record
// by a moment while the window is destroyed.
void on_uri(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  NativeWindow* window = native.find_by_view(view);
  const char* uri = webkit_web_view_get_uri(view);
  if (window != nullptr && uri != nullptr && *uri != '\0') window->dead_page.address = uri;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // Whatever loads a page again (the Reload button, a key, a command) brings the view back.
  auto& native = *static_cast<BackendNative*>(data);
  NativeWindow* window = native.find_by_view(view);
  if (window != nullptr && event == WEBKIT_LOAD_STARTED && dead_page_shown(*window)) show_view(*window);
}

void show_notice(NativeWindow& window, WebKitWebProcessTerminationReason reason) {
  DeadPageNotice& notice = window.dead_page;
  std::string sentence(dead_page_sentence(end_of(reason)));
  gtk_label_set_text(notice.sentence, sentence.c_str());
  std::string address = replace_invalid_utf8(notice.address);
  std::string shown(utf8_prefix(address, kShownAddressBytes));
  if (shown.size() < address.size()) shown += "\u2026";
  gtk_label_set_text(notice.address_label, shown.c_str());
  // A screen reader reads the button's description with it when the focus lands there.
  atk_object_set_description(gtk_widget_get_accessible(notice.reload), sentence.c_str());
  gtk_widget_hide(GTK_WIDGET(window.view));
  gtk_widget_show(notice.box);
  gtk_widget_grab_focus(notice.reload);
}

void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  at_callback_boundary(native, [&] {
    if (NativeWindow* window = native.find_by_view(view)) show_notice(*window, reason);
  });
}

void on_reload(GtkButton* button, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  at_callback_boundary(native, [&] {
    if (NativeWindow* window = native.find_by_widget(GTK_WIDGET(button))) reload_dead_page(*window);
  });
}

}  // namespace

bool dead_page_shown(const NativeWindow& window) {
  return window.dead_page.box != nullptr && gtk_widget_get_visible(window.dead_page.box);
}

void reload_dead_page(NativeWindow& window) {
  if (window.view == nullptr || !dead_page_shown(window)) return;
  show_view(window);
  gtk_widget_grab_focus(GTK_WIDGET(window.view));
  webkit_web_view_load_uri(window.view, window.dead_page.address.c_str());
}

void watch_for_dead_page(BackendNative& native, NativeWindow& window, const std::string& address) {
  DeadPageNotice& notice = window.dead_page;
  notice.address = address;
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
  gtk_widget_set_margin_start(box, 24);
  gtk_widget_set_margin_end(box, 24);
  GtkWidget* sentence = gtk_label_new(nullptr);
  gtk_label_set_line_wrap(GTK_LABEL(sentence), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(sentence), 60);
  gtk_label_set_justify(GTK_LABEL(sentence), GTK_JUSTIFY_CENTER);
  GtkWidget* shown_address = gtk_label_new(nullptr);
  gtk_label_set_ellipsize(GTK_LABEL(shown_address), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_max_width_chars(GTK_LABEL(shown_address), 80);
  gtk_label_set_selectable(GTK_LABEL(shown_address), FALSE);
  gtk_style_context_add_class(gtk_widget_get_style_context(shown_address), GTK_STYLE_CLASS_DIM_LABEL);
  GtkWidget* reload = gtk_button_new_with_mnemonic(std::string(kReloadLabel).c_str());
  gtk_widget_set_halign(reload, GTK_ALIGN_CENTER);
  gtk_widget_set_can_default(reload, TRUE);
  gtk_box_pack_start(GTK_BOX(box), sentence, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), shown_address, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), reload, FALSE, FALSE, 0);
  gtk_widget_show_all(box);
  // Hidden until a process ends; then it takes the view's place, and the view is hidden.
  gtk_widget_set_no_show_all(box, TRUE);
  gtk_widget_hide(box);
  gtk_box_pack_end(window.content, box, TRUE, TRUE, 0);
  notice = DeadPageNotice{box, GTK_LABEL(sentence), GTK_LABEL(shown_address), reload, address};

  g_signal_connect(reload, "clicked", G_CALLBACK(on_reload), &native);
  g_signal_connect(window.view, "notify::uri", G_CALLBACK(on_uri), &native);
  g_signal_connect(window.view, "load-changed", G_CALLBACK(on_load_changed), &native);
  g_signal_connect(window.view, "web-process-terminated", G_CALLBACK(on_terminated), &native);
}

}  // namespace nurt::shell::gtk
