// Which thread is running, as the runtime's failure reports name it.
#pragma once

#include <string_view>

namespace nurt::runtime {

// Called by the start routine before any other thread exists; read-only afterwards.
void record_main_thread();
bool is_main_thread();

// The full name a runtime-started thread was given (the kernel keeps only 15 bytes of it).
// Only the view is kept: its characters stay where they are, owned by the caller, until the
// name is cleared or the thread ends.
void set_current_thread_name(std::string_view name);
void clear_current_thread_name();

// The started name, else "main" for the recorded main thread, else a placeholder. Allocates
// nothing, on any thread and however early it is first called, so that a report written where
// nothing may allocate (an X I/O error handler) can name its thread.
std::string_view current_thread_name();

// The kernel thread id.
long current_thread_id();

}  // namespace nurt::runtime
