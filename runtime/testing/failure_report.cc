/*
 * Turns failure reports into a stable form, with thread ids and .cc/.h positions as placeholders,
 * and builds expected reports in that form.
 */
#include "runtime/testing/failure_report.h"

#include <regex>

namespace nurt::testing {

std::string normalized_report(const std::string& text) {
  std::string out = std::regex_replace(text, std::regex(R"(' \(\d+\) failed at )"), "' (TID) failed at ");
  // For example, "probe.cc:31:5:\n" becomes "probe.cc:L:C:\n".
  return std::regex_replace(out, std::regex(R"(\.(cc|h):\d+:\d+:\n)"), ".$1:L:C:\n");
}

std::string failure_report(std::string_view thread, std::string_view file, std::string_view message) {
  return "\nthread '" + std::string(thread) + "' (TID) failed at " + std::string(file) + ":L:C:\n" +
         std::string(message) + "\n";
}

}  // namespace nurt::testing
