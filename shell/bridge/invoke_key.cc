/*
 * Turns 16 random bytes into the 20-character key text by packing each four bytes big-endian into
 * a 32-bit value and writing it as five base-85 digits. Candidate texts are then compared against
 * it without stopping at the first difference.
 */
#include "shell/bridge/invoke_key.h"

#include <sys/random.h>

#include <cassert>
#include <cerrno>
#include <cstring>

#include "runtime/failure.h"

namespace nurt::shell {
namespace {

constexpr std::string_view kZ85 =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

}  // namespace

std::string_view z85_alphabet() { return kZ85; }

std::string z85_encode(std::span<const std::uint8_t> bytes) {
  assert(bytes.size() % 4 == 0);
  std::string text;
  text.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    char group[5];
    // Digits are filled from the right, so the most significant comes first; four zero bytes give
    // five copies of the alphabet's first character, the test's "00000".
    for (int k = 4; k >= 0; --k) {
      group[k] = kZ85[value % 85];
      value /= 85;
    }
    text.append(group, 5);
  }
  return text;
}

InvokeKey InvokeKey::from_bytes(std::span<const std::uint8_t, kByteCount> bytes) {
  return InvokeKey(z85_encode(bytes));
}

InvokeKey InvokeKey::generate() {
  std::array<std::uint8_t, kByteCount> bytes{};
  std::size_t filled = 0;
  // getrandom may fill fewer bytes than asked or be interrupted, so the loop runs until all 16 are
  // filled; any other error raises a failure.
  while (filled < bytes.size()) {
    ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      runtime::raise_failure(std::string("cannot read the system's random source: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(n);
  }
  return from_bytes(bytes);
}

bool InvokeKey::matches(std::string_view candidate) const {
  // The length is not secret (every key has 20 characters); the content is.
  if (candidate.size() != text_.size()) return false;
  // Differences are ORed together over every character, with no early exit.
  unsigned char diff = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    diff = static_cast<unsigned char>(diff | (static_cast<unsigned char>(text_[i]) ^ static_cast<unsigned char>(candidate[i])));
  }
  return diff == 0;
}

}  // namespace nurt::shell
