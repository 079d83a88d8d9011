#include "context/embedded_assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "runtime/allocation_failure.h"

namespace nurt::context {
namespace {

void* heap_allocate(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }
void heap_release(void* block) { std::free(block); }

// Exhausted memory ends the process, as everywhere else; it must not pass for a corrupt
// stream and quietly turn into the fallback page.
void* decoder_alloc(void* opaque, std::size_t size) {
  void* p = static_cast<const DecoderMemory*>(opaque)->allocate(size);
  if (p == nullptr) runtime::allocation_failed(size);
  return p;
}
void decoder_free(void* opaque, void* p) {
  if (p != nullptr) static_cast<const DecoderMemory*>(opaque)->release(p);
}

struct DecoderDeleter {
  void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};

// The whole stream through 4,096-byte input and output buffers, into a buffer that starts at
// the stream's length. Nothing when the stream is corrupt, cut short or followed by more bytes.
std::optional<std::string> decode(shell::AssetBytes stream, DecoderMemory memory) {
  constexpr std::size_t kBufferSize = 4096;
  // The decoder keeps a pointer to `memory` until it is destroyed, before this returns.
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> state(
      BrotliDecoderCreateInstance(decoder_alloc, decoder_free, &memory));
  std::array<std::uint8_t, kBufferSize> input{};
  std::array<std::uint8_t, kBufferSize> output{};
  std::string decoded;
  decoded.reserve(stream.size());

  std::size_t fed = 0;  // bytes of `stream` copied into `input` so far
  std::size_t available_in = 0;
  const std::uint8_t* next_in = input.data();
  for (;;) {
    if (available_in == 0 && fed < stream.size()) {
      available_in = std::min(kBufferSize, stream.size() - fed);
      std::memcpy(input.data(), stream.data() + fed, available_in);
      fed += available_in;
      next_in = input.data();
    }
    std::size_t available_out = output.size();
    std::uint8_t* next_out = output.data();
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    decoded.append(reinterpret_cast<const char*>(output.data()), static_cast<std::size_t>(next_out - output.data()));
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (available_in != 0 || fed != stream.size()) return std::nullopt;
        return decoded;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (fed == stream.size()) return std::nullopt;
        break;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

class TableAssetProvider final : public shell::AssetProvider {
 public:
  TableAssetProvider(shell::AssetTable table, DecoderMemory memory) : table_(std::move(table)), memory_(memory) {}

  void setup_assets(shell::RunningApplication&) override {}

  std::optional<std::string> find_asset(std::string_view key) const override {
    const shell::AssetBytes* stream = table_.asset_map.find(key);
    if (stream == nullptr) return std::nullopt;
    return decode(*stream, memory_);
  }

  std::span<const shell::AssetEntry> list_assets() const override { return table_.asset_map.entries; }

  std::vector<shell::CspHashEntry> collect_csp_hashes(std::string_view path) const override {
    std::vector<shell::CspHashEntry> hashes(table_.global_csp_hashes.begin(), table_.global_csp_hashes.end());
    if (const std::span<const shell::CspHashEntry>* page = table_.page_csp_hashes.find(path)) {
      hashes.insert(hashes.end(), page->begin(), page->end());
    }
    return hashes;
  }

 private:
  const shell::AssetTable table_;
  const DecoderMemory memory_;
};

}  // namespace

DecoderMemory heap_decoder_memory() { return {heap_allocate, heap_release}; }

std::unique_ptr<shell::AssetProvider> make_asset_provider(shell::AssetTable table, DecoderMemory memory) {
  return std::make_unique<TableAssetProvider>(std::move(table), memory);
}

}  // namespace nurt::context
