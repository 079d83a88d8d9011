// The process's C++ heap: every form of the global operator new, replaced.
//
// A failed allocation is never handed back to the caller: it takes the process's one road for
// it (runtime/allocation_failure.h), which writes one line with the size that was asked for,
// then the backtrace or the note, and aborts at once, so nothing unwinds and nothing is
// released. A new-handler cannot do this, for it is not told the size; and replacing the
// operators keeps `std::bad_alloc` out of the program altogether. The nothrow forms follow the
// same rule, so that no caller goes on working in a process that has run out of memory. The
// operators delete of the C++ library free what these return.
//
// They are weak, so that a test or benchmark program that counts allocations may put its own
// operator in place of any of them.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "runtime/allocation_failure.h"

namespace nurt::runtime::internal {
namespace {

void* allocate(std::size_t size) noexcept {
  // Every allocation of zero bytes still gives a distinct pointer.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) allocation_failed(size);
  return p;
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) noexcept {
  std::size_t align = static_cast<std::size_t>(alignment);
  if (align < sizeof(void*)) align = sizeof(void*);
  void* p = nullptr;
  if (::posix_memalign(&p, align, size == 0 ? 1 : size) != 0) allocation_failed(size);
  return p;
}

}  // namespace
}  // namespace nurt::runtime::internal

using nurt::runtime::internal::allocate;
using nurt::runtime::internal::allocate_aligned;

#define NURT_REPLACEABLE __attribute__((weak))
NURT_REPLACEABLE void* operator new(std::size_t size) { return allocate(size); }
NURT_REPLACEABLE void* operator new[](std::size_t size) { return allocate(size); }
NURT_REPLACEABLE void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
NURT_REPLACEABLE void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
NURT_REPLACEABLE void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate_aligned(size, alignment);
}
NURT_REPLACEABLE void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate_aligned(size, alignment);
}
NURT_REPLACEABLE void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate_aligned(size, alignment);
}
NURT_REPLACEABLE void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate_aligned(size, alignment);
}
#undef NURT_REPLACEABLE
