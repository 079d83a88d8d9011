/*
 * Holds the non-template parts of the context step: the text for a failed join, and the product's
 * step, which runs create_context_on_worker with context::create_application_context.
 */
#include "src/lib/context_creation_thread.h"

#include "context/application_context.h"

namespace nurt {

std::string join_failure_message(const Error& error) {
  std::string message = "failed to join the context creation thread: ";
  message += error.message();
  if (error.system_code()) {
    message += " (errno ";
    message += std::to_string(*error.system_code());
    message += ')';
  }
  return message;
}

shell::ApplicationContext obtain_application_context() { return create_context_on_worker<&context::create_application_context>(); }

}  // namespace nurt
