// The built Windows resource file, read back with our own reader: the icon group made from the
// artwork, the version block carrying the package version, and the manifest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "context/configuration.h"
#include "context/default_icon.h"
#include "shell/records/semver.h"
#include "tools/png_image.h"
#include "tools/res_reader.h"

namespace nurt::tools {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kEnglishUnitedStates = 1033;
// Resource id of the icon group; the six icons themselves take ids 1 to 6.
constexpr std::uint16_t kIconGroupId = 32512;
// Same order as the ICO directory: icon resource id n holds size kIconGroupSizes[n - 1], so id 1
// is 32 and id 6 is 256.
constexpr std::uint32_t kIconGroupSizes[] = {32, 16, 24, 48, 64, 256};

Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes committed_png(std::uint32_t size) {
  return read_file(std::filesystem::path(NURT_COMMITTED_ARTWORK_DIR) /
                   (std::to_string(size) + "x" + std::to_string(size) + ".png"));
}

// Widens byte by byte, one code unit per char, so it gives the right text only for ASCII input.
std::u16string utf16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// A stored text value: the characters and the terminating NUL.
std::u16string stored_text(std::string_view ascii) { return utf16(ascii) + u'\0'; }

std::string ascii(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Reads and parses the built resource file once for the whole suite; every test shares the bytes
// and the parsed list through the two static pointers, which TearDownTestSuite deletes.
class BuiltResources : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    file_ = new Bytes(read_file(NURT_RESOURCE_FILE));
    Result<std::vector<Resource>> read = read_res_file(*file_);
    ASSERT_TRUE(read.ok()) << read.error().diagnostic();
    resources_ = new std::vector<Resource>(std::move(read).value());
  }
  static void TearDownTestSuite() {
    delete resources_;
    delete file_;
  }

  // Linear search by numeric type and numeric name; on a miss it records a non-fatal failure and
  // returns a shared default-constructed Resource, so the caller carries on instead of crashing.
  static const Resource& find(std::uint16_t type, std::uint16_t id) {
    for (const Resource& r : *resources_) {
      if (r.type == ResourceId::of(type) && r.name == ResourceId::of(id)) return r;
    }
    ADD_FAILURE() << "no resource of type " << type << " and id " << id;
    static const Resource missing;
    return missing;
  }

  // Parses the version resource (id 1) into its node tree; a parse error is recorded and a default
  // node returned, so the checks that follow fail on content.
  static VersionNode version_root() {
    Result<VersionNode> root = read_version_block(find(kResourceTypeVersion, 1).data);
    EXPECT_TRUE(root.ok()) << root.error().diagnostic();
    return root.ok() ? std::move(root).value() : VersionNode{};
  }

  static inline Bytes* file_ = nullptr;
  static inline std::vector<Resource>* resources_ = nullptr;
};

TEST_F(BuiltResources, HoldsSixIconsOneGroupOneVersionBlockAndOneManifestInEnglish) {
  struct Entry {
    std::uint16_t type, id;
  };
  // Expected order: icons 1 to 6, then the group, the version block and the manifest.
  std::vector<Entry> expected;
  for (std::uint16_t id = 1; id <= 6; ++id) expected.push_back({kResourceTypeIcon, id});
  expected.push_back({kResourceTypeGroupIcon, kIconGroupId});
  expected.push_back({kResourceTypeVersion, 1});
  expected.push_back({kResourceTypeManifest, 1});

  ASSERT_EQ(resources_->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Resource& r = (*resources_)[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(r.type, ResourceId::of(expected[i].type));
    EXPECT_EQ(r.name, ResourceId::of(expected[i].id));
    EXPECT_EQ(r.language, kEnglishUnitedStates);
  }
}

TEST_F(BuiltResources, IconsAreTheArtworksPngsInGroupOrder) {
  for (std::uint16_t id = 1; id <= 6; ++id) {
    const std::uint32_t size = kIconGroupSizes[id - 1];
    SCOPED_TRACE(size);
    const Bytes& png = find(kResourceTypeIcon, id).data;
    // Each icon resource is the committed PNG byte for byte; for example id 2 is 16x16.png.
    EXPECT_EQ(png, committed_png(size));
    Result<RgbaImage> image = decode_png(png);
    ASSERT_TRUE(image.ok()) << image.error().diagnostic();
    EXPECT_EQ(image->width, size);
    EXPECT_EQ(image->height, size);
  }
}

TEST_F(BuiltResources, GroupDirectoryListsTheSixIconsWith256StoredAsZero) {
  Result<std::vector<GroupIconEntry>> entries = read_group_icon(find(kResourceTypeGroupIcon, kIconGroupId).data);
  ASSERT_TRUE(entries.ok()) << entries.error().diagnostic();
  ASSERT_EQ(entries->size(), 6u);
  for (std::uint16_t i = 0; i < 6; ++i) {
    const std::uint32_t size = kIconGroupSizes[i];
    SCOPED_TRACE(size);
    // One byte per dimension, so 256 is stored as 0, as in the ICO directory.
    const auto stored = static_cast<std::uint8_t>(size == 256 ? 0 : size);
    // Aggregate order: the size byte twice, two zeros, the 1 and 32 that the ICO directory also
    // carries, the PNG's byte count, then the icon's resource id i + 1.
    const GroupIconEntry expected{stored, stored, 0, 0, 1, 32, static_cast<std::uint32_t>(committed_png(size).size()),
                                  static_cast<std::uint16_t>(i + 1)};
    EXPECT_EQ((*entries)[i], expected);
    // Ties the directory's byte count to the icon resource actually stored, not only to the
    // committed file.
    EXPECT_EQ((*entries)[i].bytes, find(kResourceTypeIcon, static_cast<std::uint16_t>(i + 1)).data.size());
  }
}

TEST_F(BuiltResources, FirstIconDecodesToTheDefaultWindowIcon) {
  Result<RgbaImage> image = decode_png(find(kResourceTypeIcon, 1).data);
  ASSERT_TRUE(image.ok()) << image.error().diagnostic();
  const shell::IconImage icon = context::default_window_icon();
  ASSERT_TRUE(icon.check().ok());
  EXPECT_EQ(icon.width, image->width);
  EXPECT_EQ(icon.height, image->height);
  // 32 x 32 pixels x 4 bytes = 4096, for the first group size.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  EXPECT_TRUE(std::equal(icon.rgba.begin(), icon.rgba.end(), image->rgba.begin(), image->rgba.end()));
}

TEST_F(BuiltResources, VersionBlockFixedPartCarriesThePackageVersion) {
  const VersionNode root = version_root();
  EXPECT_EQ(root.key, u"VS_VERSION_INFO");
  EXPECT_EQ(root.type, 0);
  Result<FixedFileInfo> fixed = read_fixed_file_info(root.binary);
  ASSERT_TRUE(fixed.ok()) << fixed.error().diagnostic();

  const shell::SemVer version = *shell::parse_semver(context::kVersion);
  // Major sits in the high 16 bits and minor in the low 16 of the most significant word, patch in
  // the high 16 of the least; for 0.5.0, ms = 0 << 16 | 5 = 5 and ls = 0 << 16 = 0.
  const auto ms = static_cast<std::uint32_t>(version.major << 16 | version.minor);
  const auto ls = static_cast<std::uint32_t>(version.patch << 16);
  // These two checks pin the package version to 0.5.0, so a change to kVersion means changing them
  // too.
  EXPECT_EQ(ms, 0x00000005u) << "0.5";
  EXPECT_EQ(ls, 0x00000000u) << "0.0";

  EXPECT_EQ(fixed->signature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->struct_version, 0x00010000u) << "1.0";
  EXPECT_EQ(fixed->file_version_ms, ms);
  EXPECT_EQ(fixed->file_version_ls, ls);
  EXPECT_EQ(fixed->product_version_ms, ms);
  EXPECT_EQ(fixed->product_version_ls, ls);
  EXPECT_EQ(fixed->flags_mask, 0x3Fu);
  EXPECT_EQ(fixed->flags, 0u);
  EXPECT_EQ(fixed->os, 0x40004u) << "Windows NT, 32-bit interface";
  EXPECT_EQ(fixed->file_type, 1u) << "application";
  EXPECT_EQ(fixed->file_subtype, 0u);
  EXPECT_EQ(fixed->date_ms, 0u);
  EXPECT_EQ(fixed->date_ls, 0u);
}

TEST_F(BuiltResources, VersionBlockHasOneStringTableWithSixStringsAndOneTranslation) {
  const VersionNode root = version_root();
  ASSERT_EQ(root.children.size(), 2u);

  const VersionNode& strings = root.children[0];
  EXPECT_EQ(strings.key, u"StringFileInfo");
  ASSERT_EQ(strings.children.size(), 1u);
  const VersionNode& table = strings.children[0];
  // The table's key is the language and code page that the Translation value below holds, 0x0000
  // and 0x04B0, written as eight hex digits.
  EXPECT_EQ(table.key, u"000004b0");

  const std::string version(context::kVersion);
  const std::string product(context::kProductName);
  // Expected keys and values in stored order; FileVersion is third, which the literal check after
  // the loop relies on.
  const std::pair<std::string, std::string> expected[] = {
      {"CompanyName", "NURT"},          {"FileDescription", product}, {"FileVersion", version},
      {"LegalCopyright", "Copyright (C) 2026 NURT"}, {"ProductName", product}, {"ProductVersion", version},
  };
  ASSERT_EQ(table.children.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const VersionNode& s = table.children[i];
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(s.key, utf16(expected[i].first));
    EXPECT_EQ(s.type, 1) << "text";
    // Stored values end in a NUL, so the expectation appends one; ascii() makes the actual value
    // readable in the failure message.
    EXPECT_EQ(s.text, stored_text(expected[i].second)) << ascii(s.text);
    EXPECT_TRUE(s.children.empty());
  }
  EXPECT_EQ(table.children[2].text, stored_text("0.5.0"));

  const VersionNode& vars = root.children[1];
  EXPECT_EQ(vars.key, u"VarFileInfo");
  ASSERT_EQ(vars.children.size(), 1u);
  EXPECT_EQ(vars.children[0].key, u"Translation");
  EXPECT_EQ(vars.children[0].type, 0) << "binary";
  EXPECT_EQ(vars.children[0].binary, (Bytes{0x00, 0x00, 0xB0, 0x04})) << "language 0x0000, code page 0x04B0";
}

TEST_F(BuiltResources, ManifestIsTheOneLineCommonControlsDependency) {
  const Bytes& data = find(kResourceTypeManifest, 1).data;
  // Compared byte for byte, so any added declaration, whitespace or trailing newline fails.
  const std::string manifest(data.begin(), data.end());
  EXPECT_EQ(manifest,
            "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">"
            "<dependency><dependentAssembly>"
            "<assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" "
            "processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>"
            "</dependentAssembly></dependency></assembly>");
}

// The reader must not accept a damaged file, or the checks above could pass on a half-read
// one: every cut short of the end, and a damaged opening entry, are errors.
TEST_F(BuiltResources, ReaderRefusesTruncatedOrDamagedFiles) {
  // All three cuts fall inside the 32-byte opening entry.
  std::vector<std::size_t> cuts = {4, 8, 31};
  std::size_t at = 32;  // after the opening entry
  for (const Resource& r : *resources_) {
    // Each header is 32 bytes here because type and name are both numeric, which the size check
    // after the loop confirms.
    const std::size_t header = 32;  // numeric type and name
    // Three cuts per resource: inside its header, one byte short of its header, and one byte short
    // of its data.
    cuts.push_back(at + 8);
    cuts.push_back(at + header - 1);
    cuts.push_back(at + header + r.data.size() - 1);
    // Each entry is padded to a multiple of 4; for example 32 + 101 data bytes = 133, which rounds
    // up to 136.
    at += (header + r.data.size() + 3) & ~std::size_t{3};
  }
  // If every header is 32 bytes, the walk lands exactly on the file's end; otherwise the cut
  // positions above would be wrong.
  ASSERT_EQ(at, file_->size()) << "all resources have numeric ids";
  for (std::size_t cut : cuts) {
    SCOPED_TRACE(cut);
    // Every prefix must be refused with an error of kind ResError, rather than parsed as a shorter
    // file.
    Result<std::vector<Resource>> read = read_res_file(std::span(*file_).first(cut));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind(), "ResError");
  }
  EXPECT_FALSE(read_res_file({}).ok());

  Bytes damaged = *file_;
  damaged[0] = 1;  // the opening entry must be empty
  EXPECT_FALSE(read_res_file(damaged).ok());

  const Bytes& version = find(kResourceTypeVersion, 1).data;
  for (std::size_t cut : {std::size_t{0}, std::size_t{6}, version.size() / 2, version.size() - 2}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(read_version_block(std::span(version).first(cut)).ok());
  }
  const Bytes& group = find(kResourceTypeGroupIcon, kIconGroupId).data;
  EXPECT_FALSE(read_group_icon(std::span(group).first(group.size() - 1)).ok());
}

}  // namespace
}  // namespace nurt::tools
