// Which thread is running, as the runtime's failure reports name it.
#pragma once

#include <string>
#include <string_view>

namespace nurt::runtime {

// Called by the start routine before any other thread exists; read-only afterwards.
void record_main_thread();
bool is_main_thread();

// The full name a runtime-started thread was given (the kernel keeps only 15 bytes of it).
void set_current_thread_name(std::string name);

// The started name, else "main" for the recorded main thread, else a placeholder.
std::string_view current_thread_name();

// The kernel thread id.
long current_thread_id();

}  // namespace nurt::runtime
