// The Brotli decode path of the asset provider, over arbitrary stored bytes. Input: the bytes
// stored under one key.
//
// Beyond not crashing: `find_asset` gives exactly what a one-call reference decode gives when
// the bytes are one whole stream and nothing else, and nothing otherwise; a stream with a byte
// after its end gives nothing.
#include <brotli/decode.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "context/embedded_assets.h"
#include "fuzz/fuzz_support.h"

namespace {

using nurt::fuzz::require;
using nurt::shell::AssetBytes;
using nurt::shell::AssetEntry;
using nurt::shell::DisplacementPair;

constexpr std::string_view kKey = "/index.html";
// Past this much output the input is skipped: a few bytes of Brotli can ask for megabytes,
// which would only slow the run. It is still sixteen of the provider's 4,096-byte buffers.
constexpr std::size_t kOutputLimit = std::size_t{1} << 16;

enum class Reference { decodes, refused, too_large };

// All the input at once, output through one large buffer: other buffering than the
// provider's, so that the two can disagree if the provider's feeding is wrong.
Reference reference_decode(AssetBytes stream, std::string& out) {
  struct Deleter {
    void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
  };
  std::unique_ptr<BrotliDecoderState, Deleter> state(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  static std::array<std::uint8_t, 1 << 16> buffer;
  for (;;) {
    std::size_t available_out = buffer.size();
    std::uint8_t* next_out = buffer.data();
    BrotliDecoderResult result =
        BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(next_out - buffer.data()));
    if (out.size() > kOutputLimit) return Reference::too_large;
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return available_in == 0 ? Reference::decodes : Reference::refused;
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return Reference::refused;
  }
}

// One entry under kKey; with one slot and one displacement pair every key hashes to it.
std::optional<std::string> provider_decode(AssetBytes stream) {
  static constexpr std::array<DisplacementPair, 1> kDisplacements = {DisplacementPair{0, 0}};
  const std::array<AssetEntry, 1> entries = {AssetEntry{kKey, stream}};
  nurt::shell::AssetTable table;
  table.asset_map.displacements = kDisplacements;
  table.asset_map.entries = entries;
  auto provider = nurt::context::make_asset_provider(table);
  require(!provider->find_asset("/other.html").has_value(), "a key not stored finds nothing");
  return provider->find_asset(kKey);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const AssetBytes stream(data, size);
  std::string expected;
  const Reference reference = reference_decode(stream, expected);
  if (reference == Reference::too_large) return 0;

  const auto decoded = provider_decode(stream);
  if (reference == Reference::refused) {
    require(!decoded.has_value(), "bytes that are not one whole stream decode to nothing");
    return 0;
  }
  require(decoded.has_value(), "one whole stream decodes");
  require(*decoded == expected, "the provider decodes what the reference does");

  std::vector<std::uint8_t> longer(data, data + size);
  longer.push_back(0);
  require(!provider_decode(longer).has_value(), "a byte after the stream's end makes it decode to nothing");
  return 0;
}
