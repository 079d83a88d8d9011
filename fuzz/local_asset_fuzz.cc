// Local-origin path resolution. Input: the request path (as it comes from the URI, still
// percent-encoded), then the asset keys that a recording provider holds, one a line.
//
// Beyond not crashing: every key looked up is "/" and non-empty segments other than ".", in
// UTF-8; at most the four candidates are tried and the first found answers with its bytes,
// else nothing; one trailing "/" and percent-encoding change nothing; and against NURT's real
// table every path ends at the offline page, decoded.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "context/embedded_assets.h"
#include "fuzz/fuzz_support.h"
#include "shell/assets/local_asset.h"
#include "shell/assets/testing/memory_assets.h"

namespace {

using nurt::fuzz::is_well_formed_utf8;
using nurt::fuzz::require;
using nurt::shell::AssetProvider;
using nurt::shell::LocalAsset;
using nurt::shell::testing::MemoryAssets;

struct Outcome {
  std::optional<LocalAsset> asset;
  std::vector<std::string> asked;
  bool operator==(const Outcome& o) const {
    bool same_asset = asset.has_value() == o.asset.has_value() &&
                      (!asset || (asset->key == o.asset->key && asset->bytes == o.asset->bytes));
    return same_asset && asked == o.asked;
  }
};

Outcome resolve(MemoryAssets& provider, std::string_view path) {
  provider.forget_asked();
  Outcome o;
  o.asset = nurt::shell::resolve_local_asset(provider, path);
  o.asked = provider.asked();
  return o;
}

bool is_clean_key(std::string_view key) {
  if (key == "/") return true;
  if (!key.starts_with('/') || key.ends_with('/')) return false;
  if (key.find("//") != std::string_view::npos) return false;
  if (key.find("/./") != std::string_view::npos || key.ends_with("/.")) return false;
  return is_well_formed_utf8(key);
}

// Every byte but "/" as %XX, in both letter cases.
std::string percent_encode(std::string_view path) {
  static constexpr char kUpper[] = "0123456789ABCDEF";
  static constexpr char kLower[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    auto b = static_cast<unsigned char>(path[i]);
    if (b == '/') {
      out += '/';
      continue;
    }
    const char* digits = i % 2 == 0 ? kUpper : kLower;
    out += '%';
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

struct RealTable {
  std::unique_ptr<AssetProvider> provider;
  std::string page;
};

const RealTable& real_table() {
  static const RealTable table = [] {
    RealTable t{nurt::context::make_asset_provider(nurt::context::embedded_asset_table()), {}};
    auto listed = t.provider->list_assets();
    require(listed.size() == 1 && listed[0].key == "/index.html", "the real table holds the offline page alone");
    auto page = t.provider->find_asset("/index.html");
    require(page.has_value() && !page->empty(), "the offline page decodes");
    t.page = std::move(*page);
    return t;
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto [path, key_lines] = nurt::fuzz::split_fields<2>(data, size);
  std::vector<std::string_view> keys;
  for (std::string_view rest = key_lines; !rest.empty();) {
    std::size_t newline = rest.find('\n');
    keys.push_back(rest.substr(0, newline));
    rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
  }
  MemoryAssets provider(nurt::shell::testing::files_named(keys));

  const Outcome outcome = resolve(provider, path);
  require(!outcome.asked.empty() && outcome.asked.size() <= 4, "one to four candidates are tried");
  for (const std::string& key : outcome.asked) require(is_clean_key(key), "every key looked up is clean");
  for (std::size_t i = 0; i + 1 < outcome.asked.size(); ++i) {
    require(!provider.holds(outcome.asked[i]), "the first candidate found answers");
  }
  if (outcome.asset) {
    require(outcome.asset->key == outcome.asked.back(), "the answer is the last key looked up");
    const std::string& key = outcome.asset->key;
    require(outcome.asset->bytes == key, "the answer has its bytes");
    require(!nurt::shell::content_type_for(key).empty(), "every key has a content type");
  } else {
    require(outcome.asked.back() == "/index.html" && !provider.holds("/index.html"),
            "nothing answers only when the offline page is missing too");
  }

  if (!path.ends_with('/')) {
    require(resolve(provider, std::string(path) + "/") == outcome, "one trailing \"/\" changes nothing");
  }
  if (path.find('%') == std::string_view::npos) {
    require(resolve(provider, percent_encode(path)) == outcome, "percent-encoding changes nothing");
  }

  const RealTable& real = real_table();
  auto page = nurt::shell::resolve_local_asset(*real.provider, path);
  require(page.has_value() && page->key == "/index.html" && page->bytes == real.page,
          "in NURT's table every path ends at the offline page");
  return 0;
}
