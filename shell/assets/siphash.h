// SipHash, the keyed hash of Aumasson and Bernstein, with its round counts as parameters.
//
// SipHash-1-3 with the 128-bit output keys the perfect-hash maps of embedded data; the build
// tool that lays those maps out and the lookup at run time both hash through here, so the two
// cannot disagree. SipHash-2-4 is the original form and lets the code be checked against the
// published reference vectors.
//
//   SipHash128 h = siphash_1_3_128({0, hash_key}, "/index.html");
//   std::uint32_t g = static_cast<std::uint32_t>(h.first >> 32);
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

namespace nurt::shell {

struct SipHashKey {
  std::uint64_t k0 = 0;  // key bytes 0..7, little-endian
  std::uint64_t k1 = 0;  // key bytes 8..15, little-endian
};

// The 16 output bytes as two little-endian halves: `first` is bytes 0..7, `second` bytes 8..15.
struct SipHash128 {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  bool operator==(const SipHash128&) const = default;
};

namespace internal {

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  constexpr void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
  template <int Rounds>
  constexpr void rounds() {
    for (int i = 0; i < Rounds; ++i) round();
  }
  constexpr std::uint64_t fold() const { return v0 ^ v1 ^ v2 ^ v3; }
};

constexpr std::uint64_t load_le64(const char* p, std::size_t n) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < n; ++i) word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  return word;
}

// Initialisation and compression of every message word, then the final word with the length.
template <int C, bool Wide>
constexpr SipState absorb(SipHashKey key, std::string_view in) {
  SipState s{key.k0 ^ 0x736f6d6570736575ULL, key.k1 ^ 0x646f72616e646f6dULL, key.k0 ^ 0x6c7967656e657261ULL,
             key.k1 ^ 0x7465646279746573ULL};
  if constexpr (Wide) s.v1 ^= 0xee;
  const std::size_t whole = in.size() & ~std::size_t{7};
  for (std::size_t at = 0; at < whole; at += 8) {
    std::uint64_t m = load_le64(in.data() + at, 8);
    s.v3 ^= m;
    s.rounds<C>();
    s.v0 ^= m;
  }
  std::uint64_t last = (std::uint64_t{in.size()} << 56) | load_le64(in.data() + whole, in.size() - whole);
  s.v3 ^= last;
  s.rounds<C>();
  s.v0 ^= last;
  return s;
}

}  // namespace internal

template <int C, int D>
constexpr std::uint64_t siphash_64(SipHashKey key, std::string_view in) {
  internal::SipState s = internal::absorb<C, false>(key, in);
  s.v2 ^= 0xff;
  s.rounds<D>();
  return s.fold();
}

template <int C, int D>
constexpr SipHash128 siphash_128(SipHashKey key, std::string_view in) {
  internal::SipState s = internal::absorb<C, true>(key, in);
  s.v2 ^= 0xee;
  s.rounds<D>();
  SipHash128 out;
  out.first = s.fold();
  s.v1 ^= 0xdd;
  s.rounds<D>();
  out.second = s.fold();
  return out;
}

constexpr SipHash128 siphash_1_3_128(SipHashKey key, std::string_view in) { return siphash_128<1, 3>(key, in); }

}  // namespace nurt::shell
