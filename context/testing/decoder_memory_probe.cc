// A program that decodes the offline page with working memory that runs out, in a child
// process of the decoder's memory test. Its first argument is the number of the decoder's
// request that is refused, 1 for the first (0 refuses none); it prints the size of that request.
// When the page comes back decoded it prints how many requests the decoder made and ends with
// 0. It ends with 3 as soon as anything asks the C++ heap for memory after the refusal.
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string_view>

#include "context/embedded_assets.h"
#include "runtime/allocation_failure.h"
#include "runtime/start.h"

namespace {

long refused_request = 0;
long requests = 0;
bool refused = false;

void print(std::string_view text) { (void)!::write(1, text.data(), text.size()); }

void print_number(std::size_t n) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  print(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void* refusing_allocate(std::size_t size) {
  if (++requests != refused_request) return std::malloc(size);
  print("refused ");
  print_number(size);
  print("\n");
  refused = true;
  return nullptr;
}

void release(void* block) { std::free(block); }

void entry() {
  auto provider = nurt::context::make_asset_provider(nurt::context::embedded_asset_table(),
                                                     nurt::context::DecoderMemory{refusing_allocate, release});
  if (!provider->find_asset("/index.html")) return;
  print("decoded after ");
  print_number(static_cast<std::size_t>(requests));
  print(" requests\n");
}

void* heap_allocate(std::size_t size) {
  if (refused) {
    print("operator new after the refusal\n");
    ::_exit(3);
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) nurt::runtime::allocation_failed(size);
  return p;
}

}  // namespace

// The C++ heap, watched for the road after the refusal. The operators delete go with them so
// that a sanitizer sees every block freed the way it was taken.
void* operator new(std::size_t size) { return heap_allocate(size); }
void* operator new[](std::size_t size) { return heap_allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return heap_allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return heap_allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

int main(int argc, char** argv) {
  if (argc > 1) refused_request = std::atol(argv[1]);
  return nurt::runtime::start(&entry);
}
