/*
 * Maps each reason a web process ended to the sentence shown in place of its page.
 */
#include "shell/web_process/process_end.h"

namespace nurt::shell {

std::string_view dead_page_sentence(WebProcessEnd end) {
  switch (end) {
    case WebProcessEnd::crashed:
      return "This page stopped because the process that showed it ended unexpectedly.";
    case WebProcessEnd::exceeded_memory_limit:
      return "This page stopped because it used more memory than the web engine allows.";
    case WebProcessEnd::terminated_by_api:
      return "This page stopped because the process that showed it was ended.";
  }
  // Reached only for a value outside the three named enumerators.
  return "This page stopped because the process that showed it ended.";
}

}  // namespace nurt::shell
