// The system's error value for a failure GLib reported in a GError, for the code that calls
// GLib directly.
//
//   g_autoptr(GError) error = nullptr;
//   if (!g_some_call(..., &error)) return glib_error("UrlError", error, "invalid URL");
#pragma once

#include <glib.h>

#include <string>
#include <utility>

#include "runtime/result.h"

namespace nurt::shell {

// An error of `kind` with GLib's message, or with `fallback` when the call failed without
// filling in `error`.
inline Error glib_error(std::string kind, const GError* error, std::string fallback) {
  return Error(std::move(kind), error != nullptr ? std::string(error->message) : std::move(fallback));
}

}  // namespace nurt::shell
