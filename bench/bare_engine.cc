// The floor for this engine: one GTK 3 window of 1200 x 820 with one WebKitGTK web view on
// the page given, nothing else. The whole-process benchmarks start it beside NURT.
//
//   bare_engine [--settings engine|nurt] [--sandbox on|off] [--acceleration never|always] [--echo] URL
//
// --settings engine  the engine's defaults: the default web context and settings.
// --settings nurt    the engine settings NURT's shell chooses (shell/gtk/gtk_backend.cc): a
//                    web context of its own over a persistent website data manager in the
//                    XDG data and cache folders with its cookies kept there in SQLite, the
//                    web process's sandbox, and explicit developer-extras and script
//                    switches. Keep this in step with the shell.
// --sandbox off      NURT's settings without the sandbox, to measure what the sandbox costs.
// --acceleration     a hardware-acceleration policy on top, to measure what it would change.
// --echo             serves bench/pages/bridge.html as local://localhost/bridge.html and
//                    answers every bridge://localhost/ request with its own body: the bare
//                    cost of the custom-scheme fetch the command bridge uses, with no ACL.
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <glib/gstdio.h>
#include <webkit2/webkit2.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/pages/bridge_page.h"

namespace {

struct Options {
  bool nurt_settings = false;
  bool sandbox = true;  // with NURT's settings
  const char* acceleration = nullptr;
  bool echo = false;
  const char* url = nullptr;
};

void respond(WebKitURISchemeRequest* request, GBytes* body, const char* type) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void on_local(WebKitURISchemeRequest* request, gpointer) {
  GBytes* page = g_bytes_new_static(bench::kBridgePage.data(), bench::kBridgePage.size());
  respond(request, page, "text/html; charset=utf-8");
  g_bytes_unref(page);
}

// The body is read the way the shell reads it: asynchronously, then answered whole.
struct EchoRead {
  WebKitURISchemeRequest* request;
  GByteArray* body;
};

void read_more(GInputStream* stream, EchoRead* read);

void on_echo_chunk(GObject* source, GAsyncResult* result, gpointer data) {
  auto* read = static_cast<EchoRead*>(data);
  GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr);
  gsize size = chunk ? g_bytes_get_size(chunk) : 0;
  if (size > 0) {
    g_byte_array_append(read->body, static_cast<const guint8*>(g_bytes_get_data(chunk, nullptr)), static_cast<guint>(size));
    g_bytes_unref(chunk);
    read_more(G_INPUT_STREAM(source), read);
    return;
  }
  if (chunk) g_bytes_unref(chunk);
  g_object_unref(source);
  GBytes* body = g_byte_array_free_to_bytes(read->body);
  respond(read->request, body, "application/json");
  g_bytes_unref(body);
  g_object_unref(read->request);
  delete read;
}

void read_more(GInputStream* stream, EchoRead* read) {
  g_input_stream_read_bytes_async(stream, 64 * 1024, G_PRIORITY_DEFAULT, nullptr, on_echo_chunk, read);
}

void on_echo(WebKitURISchemeRequest* request, gpointer) {
  auto* read = new EchoRead{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), g_byte_array_new()};
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);  // transfer full
  if (body == nullptr) body = g_memory_input_stream_new();
  read_more(body, read);
}

WebKitWebContext* nurt_context(bool sandbox) {
  std::string data = std::string(g_get_user_data_dir()) + "/bare.bench";
  std::string cache = std::string(g_get_user_cache_dir()) + "/bare.bench";
  g_mkdir_with_parents(data.c_str(), 0700);
  g_mkdir_with_parents(cache.c_str(), 0700);
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  std::string cookies = data + "/cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager), cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  // Before the first web view, as the shell does; this program does not probe bubblewrap first.
  if (sandbox) webkit_web_context_set_sandbox_enabled(context, TRUE);
  return context;
}

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--settings" && i + 1 < argc) {
      std::string_view value = argv[++i];
      if (value != "engine" && value != "nurt") return false;
      options.nurt_settings = value == "nurt";
    } else if (arg == "--sandbox" && i + 1 < argc) {
      std::string_view value = argv[++i];
      if (value != "on" && value != "off") return false;
      options.sandbox = value == "on";
    } else if (arg == "--acceleration" && i + 1 < argc) {
      options.acceleration = argv[++i];
      if (std::strcmp(options.acceleration, "never") != 0 && std::strcmp(options.acceleration, "always") != 0) return false;
    } else if (arg == "--echo") {
      options.echo = true;
    } else if (!arg.starts_with("--") && options.url == nullptr) {
      options.url = argv[i];
    } else {
      return false;
    }
  }
  return options.url != nullptr;
}

// The shell's test for a usable GPU render node, repeated here so that "--settings nurt" keeps
// matching what NURT chooses.
bool has_render_node() {
  GDir* dri = g_dir_open("/dev/dri", 0, nullptr);
  if (dri == nullptr) return false;
  bool found = false;
  while (const char* name = g_dir_read_name(dri)) {
    if (!g_str_has_prefix(name, "renderD")) continue;
    gchar* path = g_build_filename("/dev/dri", name, nullptr);
    found = g_access(path, R_OK | W_OK) == 0;
    g_free(path);
    if (found) break;
  }
  g_dir_close(dri);
  return found;
}

// Seconds on CLOCK_MONOTONIC, the clock of the bench's other records (the window watch, the
// test server), so that its profile lines these steps up with theirs.
double monotonic_s() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  const double main_s = monotonic_s();
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: bare_engine [--settings engine|nurt] [--sandbox on|off] [--acceleration never|always] [--echo] URL\n");
    return 2;
  }
  gtk_init(nullptr, nullptr);
  const double toolkit_s = monotonic_s();

  // The window is shown before the engine is set up, as the shell does, so that the time to
  // the map is the toolkit's alone.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare engine");
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 820);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show(window);
  const double shown_s = monotonic_s();

  WebKitWebContext* context = options.nurt_settings || options.echo ? nurt_context(options.sandbox) : webkit_web_context_get_default();
  if (options.echo) {
    webkit_web_context_register_uri_scheme(context, "local", on_local, nullptr, nullptr);
    webkit_web_context_register_uri_scheme(context, "bridge", on_echo, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    for (const char* scheme : {"local", "bridge"}) {
      webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
      webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
    }
  }
  WebKitSettings* settings = webkit_settings_new();
  if (options.nurt_settings) {
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_javascript(settings, TRUE);
    // As the shell does: no compositing when there is no GPU render node to use.
    if (!has_render_node()) {
      webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
  }
  if (options.acceleration != nullptr) {
    webkit_settings_set_hardware_acceleration_policy(settings, std::strcmp(options.acceleration, "never") == 0
                                                                   ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                                                                   : WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  }

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
  g_object_unref(settings);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show(view);
  const double view_s = monotonic_s();
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), options.url);
  std::fprintf(stderr, "bench-steps: main_s=%.6f toolkit_s=%.6f window_shown_s=%.6f view_s=%.6f load_s=%.6f\n", main_s,
               toolkit_s, shown_s, view_s, monotonic_s());
  gtk_main();
  return 0;
}
