#include "runtime/result.h"

#include <cerrno>
#include <cstring>

namespace nurt {
namespace {

// The categories a caller may want to tell apart; every other number is "Other".
std::string_view category_of(int code) {
  switch (code) {
    case EAGAIN: return "ResourceUnavailable";
    case ENOMEM: return "OutOfMemory";
    case EPERM:
    case EACCES: return "PermissionDenied";
    case EINVAL: return "InvalidInput";
    case ENOENT:
    case ESRCH: return "NotFound";
    case EEXIST: return "AlreadyExists";
    case EDEADLK: return "Deadlock";
    case EBADF: return "BadDescriptor";
    case EPIPE: return "BrokenPipe";
    case ENOSPC: return "StorageFull";
    case EIO: return "InputOutput";
    case EINTR: return "Interrupted";
    case ETIMEDOUT: return "TimedOut";
    default: return "Other";
  }
}

}  // namespace

std::string Error::diagnostic() const {
  std::string out = kind_;
  out += " { ";
  if (system_code_) {
    out += "errno: ";
    out += std::to_string(*system_code_);
    out += ", ";
  }
  out += '"';
  for (char c : message_) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += "\" }";
  return out;
}

Error system_error(int code) {
  char buffer[256];
  // The GNU form: returns either `buffer` or a static text, never fails.
  std::string text = ::strerror_r(code, buffer, sizeof buffer);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t' || text.back() == '\r')) {
    text.pop_back();
  }
  return Error(std::string(category_of(code)), std::move(text), code);
}

}  // namespace nurt
