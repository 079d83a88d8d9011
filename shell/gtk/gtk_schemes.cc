// The shell's two URI schemes on a web context: the local origin, served from the asset
// provider on a worker thread, and the bridge, which carries command requests to the core.
#include <libsoup/soup.h>

#include <memory>

#include "shell/bridge/bridge_answer.h"
#include "shell/bridge/bridge_request.h"
#include "shell/gtk/native.h"
#include "shell/bridge/origins.h"

namespace nurt::shell::gtk {
namespace {

// Finishes `request` with what the core decided, copied as it is. Main thread, as the engine
// requires.
void finish(WebKitURISchemeRequest* request, SchemeResponse answer) {
  if (answer.kind == SchemeResponse::Kind::no_answer) {
    g_autoptr(GError) bare = g_error_new_literal(g_quark_from_static_string("nurt-bridge"), 0, "");
    webkit_uri_scheme_request_finish_error(request, bare);
    return;
  }
  // The engine reads the body from the string itself, which the bytes own from here.
  auto* owned = new std::string(std::move(answer.body));
  g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                                       [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  auto length = static_cast<gint64>(g_bytes_get_size(bytes));
  ObjectPtr<GInputStream> stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
  ObjectPtr<WebKitURISchemeResponse> response = adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  g_autoptr(SoupMessageHeaders) soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(soup_headers, "Content-Type", answer.content_type.c_str());
  for (const ResponseHeader& h : answer.headers) soup_message_headers_append(soup_headers, h.name.c_str(), h.value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), g_steal_pointer(&soup_headers));  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

struct UriParts {
  std::string host;
  std::string path;  // still percent-encoded
};

UriParts split_uri(const char* uri) {
  UriParts parts;
  g_autoptr(GUri) parsed = g_uri_parse(uri, GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_NON_DNS), nullptr);
  if (parsed == nullptr) return parts;
  if (const char* host = g_uri_get_host(parsed)) parts.host = host;
  parts.path = g_uri_get_path(parsed);
  return parts;
}

// ---- the local origin ----

struct LocalJob {
  BackendNative* native;  // alive while the job counts as running, and while its jobs are open
  std::shared_ptr<LocalJobs> jobs;
  ObjectPtr<WebKitURISchemeRequest> request;
  UriParts uri;
  SchemeResponse response;
  std::exception_ptr escaped;  // from the worker, raised again on the main thread
};

void local_worker(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<LocalJob*>(data);
  LocalJobs& jobs = *job->jobs;
  bool open = false;
  {
    std::lock_guard lock(jobs.mutex);
    open = !jobs.closed;
  }
  if (open) {
    // The worker is GLib's thread: nothing may unwind through it.
    try {
      job->response = job->native->delegate->on_local_request(job->uri.host, job->uri.path);
    } catch (...) {
      job->escaped = std::current_exception();
    }
  }
  // From here the backend may be released: only the job and the task are used.
  {
    std::lock_guard lock(jobs.mutex);
    --jobs.running;
  }
  jobs.ended.notify_all();
  g_task_return_boolean(task, TRUE);
}

void local_done(GObject*, GAsyncResult* result, gpointer) {
  auto* job = static_cast<LocalJob*>(g_task_get_task_data(G_TASK(result)));
  // Closed jobs may have outlived the backend: nothing of it is touched, and the request is
  // dropped unanswered with the task. `closed` is written on this thread only.
  if (job->jobs->closed) return;
  at_callback_boundary(*job->native, [job] {
    if (job->escaped) std::rethrow_exception(job->escaped);
    finish(job->request.get(), std::move(job->response));
  });
}

void on_local_scheme(WebKitURISchemeRequest* request, gpointer data) {
  auto* native = static_cast<BackendNative*>(data);
  at_callback_boundary(*native, [&] {
    auto* job = new LocalJob{native, native->local_jobs, retain(request),
                             split_uri(webkit_uri_scheme_request_get_uri(request)), {}, {}};
    {
      std::lock_guard lock(native->local_jobs->mutex);
      ++native->local_jobs->running;
    }
    ObjectPtr<GTask> task = adopt(g_task_new(nullptr, nullptr, local_done, nullptr));
    g_task_set_task_data(task.get(), job, [](gpointer p) { delete static_cast<LocalJob*>(p); });
    // Decoding an asset can take a while; the main loop keeps running meanwhile.
    g_task_run_in_thread(task.get(), local_worker);
  });
}

// ---- the bridge ----

constexpr gsize kChunkBytes = 64 * 1024;

struct BodyRead {
  BackendNative* native;
  ObjectPtr<WebKitURISchemeRequest> request;
  ObjectPtr<GInputStream> stream;
  std::string body;
  bool unreadable = false;
};

void complete(std::unique_ptr<BodyRead> read) {
  BackendNative& native = *read->native;
  WebKitURISchemeRequest* request = read->request.get();
  if (read->unreadable) {
    finish(request, unreadable_bridge_body());
    return;
  }
  UriParts uri = split_uri(webkit_uri_scheme_request_get_uri(request));
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  const char* method = webkit_uri_scheme_request_get_http_method(request);

  NativeWindow* window = native.find_by_view(webkit_uri_scheme_request_get_web_view(request));
  RawBridgeRequest raw{
      read->body,
      origin ? std::optional<std::string_view>(origin) : std::nullopt,
      window ? std::string_view(window->label) : std::string_view(),
      window ? std::string_view(window->webview_label) : std::string_view(),
      method ? method : "",
      uri.host,
      uri.path,
  };
  finish(request, native.delegate->on_bridge_request(raw));
}

void read_next(std::unique_ptr<BodyRead> read);

void on_chunk(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<BodyRead> read(static_cast<BodyRead*>(data));
  at_callback_boundary(*read->native, [&] {
    g_autoptr(GBytes) chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr);
    if (chunk == nullptr) {
      read->unreadable = true;
      complete(std::move(read));
      return;
    }
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
    // One byte past the limit is enough for the parser to refuse the body as too large.
    std::size_t room = kMaxBridgeBodyBytes + 1 - read->body.size();
    read->body.append(bytes, std::min<std::size_t>(size, room));
    if (size == 0 || read->body.size() > kMaxBridgeBodyBytes) {
      complete(std::move(read));
    } else {
      read_next(std::move(read));
    }
  });
}

void read_next(std::unique_ptr<BodyRead> read) {
  GInputStream* stream = read->stream.get();
  g_input_stream_read_bytes_async(stream, kChunkBytes, G_PRIORITY_DEFAULT, nullptr, on_chunk, read.release());
}

void on_bridge_scheme(WebKitURISchemeRequest* request, gpointer data) {
  auto* native = static_cast<BackendNative*>(data);
  at_callback_boundary(*native, [&] {
    auto read = std::make_unique<BodyRead>(BodyRead{native, retain(request), {}, {}, false});
    GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
    if (body == nullptr) {
      complete(std::move(read));
      return;
    }
    read->stream = adopt(body);
    read_next(std::move(read));
  });
}

}  // namespace

void close_local_jobs(LocalJobs& jobs) {
  std::unique_lock lock(jobs.mutex);
  jobs.closed = true;
  // Jobs not yet started end at once; one inside the provider ends by itself, for a provider
  // never waits for the main thread.
  jobs.ended.wait(lock, [&] { return jobs.running == 0; });
}

void register_shell_schemes(BackendNative& native, WebKitWebContext* context) {
  std::string local(kLocalScheme), bridge(kBridgeScheme);
  webkit_web_context_register_uri_scheme(context, local.c_str(), on_local_scheme, &native, nullptr);
  webkit_web_context_register_uri_scheme(context, bridge.c_str(), on_bridge_scheme, &native, nullptr);
  // Secure, so pages of the local origin are a secure context and may call the bridge from
  // an https page without mixed-content blocking; CORS-enabled, so fetch may reach both.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const std::string& scheme : {local, bridge}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  }
}

}  // namespace nurt::shell::gtk
