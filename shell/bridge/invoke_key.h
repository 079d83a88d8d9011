// This run's invoke key: the secret every bridge request must carry.
//
// The key is 20 characters, the Z85 text of 16 bytes drawn from the system's random source
// when the application builder is made. Z85's alphabet has no quote, backslash or line break,
// so the text can stand inside a script's string literal as it is.
//
//   InvokeKey key = InvokeKey::generate();
//   if (!key.matches(request_key)) { /* drop the request */ }
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nurt::shell {

class InvokeKey {
 public:
  static constexpr std::size_t kByteCount = 16;
  static constexpr std::size_t kTextLength = 20;

  // Draws 16 bytes with getrandom(2); a random source that cannot be read is an unrecovered
  // failure, for the bridge must not run with a guessable key.
  static InvokeKey generate();
  static InvokeKey from_bytes(std::span<const std::uint8_t, kByteCount> bytes);

  std::string_view text() const { return text_; }

  // Compares in time that does not depend on where the texts differ.
  bool matches(std::string_view candidate) const;

 private:
  explicit InvokeKey(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

// Z85 (ZeroMQ RFC 32): four bytes to five characters. `bytes.size()` must be a multiple of 4.
std::string z85_encode(std::span<const std::uint8_t> bytes);

// The Z85 alphabet, for checks on where the key text may be placed.
std::string_view z85_alphabet();

}  // namespace nurt::shell
