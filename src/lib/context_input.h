// The context creation thread's one input, and the creation operation it goes to.
//
// The application context is built from the embedded asset table, which reaches this branch
// with the assets work. Until then the thread's input is an empty value and creation takes
// nothing; swapping in the table changes this file only.
#pragma once

#include <utility>

#include "context/application_context.h"
#include "shell/application_context.h"

namespace nurt {

struct ContextInput {};

// Builds the thread's input from the compiled-in data.
inline ContextInput make_context_input() { return ContextInput{}; }

// The product's creation operation, as the thread calls it.
inline shell::ApplicationContext create_context(ContextInput) { return context::create_application_context(); }

// Creation with some of its constant texts replaced: the form tests use to make it fail.
inline shell::ApplicationContext create_context_from(ContextInput, const context::ContextTexts& texts) {
  return context::create_application_context_from(texts);
}

}  // namespace nurt
