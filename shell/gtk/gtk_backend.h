// The shell's backend on GTK 3 and WebKitGTK: the GLib main loop on the main thread, one
// GtkWindow per window description, one WebKitWebView in each, and the two URI schemes of the
// shell (the local origin and the bridge) on every web context.
//
// GTK types stay inside gtk_backend.cc: this header shows only the backend seam.
#pragma once

#include <memory>

#include "shell/backend.h"

namespace nurt::shell::gtk {

struct BackendNative;  // the GTK objects, defined in native.h

class GtkBackend final : public Backend {
 public:
  GtkBackend();
  ~GtkBackend() override;

  Status open(BackendDelegate& delegate) override;
  void run() override;
  void quit() override;
  Status create_window(const WindowSpec& spec) override;
  Status create_webview(const WebViewSpec& spec) override;

 private:
  std::unique_ptr<BackendNative> native_;
};

}  // namespace nurt::shell::gtk
