#include "shell/records/seeded_hash_map.h"

#include <sys/random.h>

#include <cerrno>
#include <optional>

#include "runtime/failure.h"

namespace nurt::shell {

HashSeed HashSeed::next_for_this_thread() {
  thread_local std::optional<HashSeed> current;
  if (!current) {
    HashSeed s;
    std::uint64_t words[2];
    char* p = reinterpret_cast<char*>(words);
    std::size_t got = 0;
    while (got < sizeof words) {
      ssize_t n = getrandom(p + got, sizeof words - got, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) runtime::raise_failure("the system's random source failed: errno " + std::to_string(errno));
      got += static_cast<std::size_t>(n);
    }
    s.k0 = words[0];
    s.k1 = words[1];
    current = s;
  }
  HashSeed out = *current;
  current->k0 += 1;
  return out;
}

}  // namespace nurt::shell
