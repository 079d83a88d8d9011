#include "runtime/result.h"

namespace nurt {

std::string Error::diagnostic() const {
  std::string out = kind_;
  out += " { \"";
  for (char c : message_) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += "\" }";
  return out;
}

}  // namespace nurt
