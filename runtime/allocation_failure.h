// The process's one road for a heap allocation that cannot be satisfied: the global operators
// new take it, and so does every allocator of the program's own that hands memory to a library.
//
//   void* p = std::malloc(size);
//   if (p == nullptr) runtime::allocation_failed(size);
#pragma once

#include <cstddef>

namespace nurt::runtime {

// Writes "memory allocation of <size> bytes failed", then the backtrace or the note, and
// aborts at once: nothing unwinds, nothing is released, and nothing on the way allocates.
[[noreturn]] void allocation_failed(std::size_t size) noexcept;

}  // namespace nurt::runtime
