#include "shell/downloads/save_file_name.h"

#include <gtest/gtest.h>

#include <utility>

#include "shell/text/utf8.h"

namespace nurt::shell {
namespace {

// On most file systems a name may be 255 bytes; the transfer's suffix takes 11 of them.
constexpr std::size_t kLimit = 244;

TEST(DownloadNameLimit, LeavesRoomForTheTransferSuffix) {
  const std::pair<long, std::size_t> cases[] = {
      {255, 244}, {0, 244}, {-1, 244}, {1024, 1013}, {143, 132}, {19, 8}, {14, 8}, {1, 8},
  };
  for (const auto& [name_max, limit] : cases) {
    SCOPED_TRACE(name_max);
    EXPECT_EQ(download_name_limit(name_max), limit);
  }
}

struct NameCase {
  std::string_view suggested;
  std::string_view proposed;
};

constexpr NameCase kNameCases[] = {
    {"report.pdf", "report.pdf"},
    {"name.with.dots.tar.gz", "name.with.dots.tar.gz"},
    {"trailing dot.", "trailing dot."},
    {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.txt", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.txt"},
    // Only the last part of a path.
    {"../../etc/passwd", "passwd"},
    {"/tmp/x.bin", "x.bin"},
    {"C:\\Users\\ada\\evil.exe", "evil.exe"},
    {"a/b\\c/d.txt", "d.txt"},
    {"folder/", "download"},
    {"\\", "download"},
    // Never hidden, never a folder's own names.
    {".bashrc", "bashrc"},
    {"...x", "x"},
    {" . . hidden", "hidden"},
    {"..", "download"},
    {".", "download"},
    {"../..", "download"},
    {"", "download"},
    {"   ", "download"},
    {"  spaced  name.txt  ", "spaced  name.txt"},
    // Controls and reordering marks go; what is not UTF-8 becomes U+FFFD.
    {"a\x01" "b\tc\nd\x7f" "e.txt", "abcde.txt"},
    {std::string_view("nul\0.txt", 8), "nul.txt"},
    {"c1\xC2\x85\xC2\x9F" "x", "c1x"},
    {"invoice\xE2\x80\xAE" "fdp.exe", "invoicefdp.exe"},
    {"\xE2\x80\x8E" "a\xE2\x80\x8F" "b\xE2\x81\xA6" "c\xE2\x81\xA9\xD8\x9C" "d", "abcd"},
    {"\x01\x02", "download"},
    {"bad\xFF.txt", "bad\xEF\xBF\xBD.txt"},
    {"\xC3", "\xEF\xBF\xBD"},
    // A space that is not ASCII stays: it is a character of the name.
    {"\xC2\xA0x", "\xC2\xA0x"},
};

// What every proposed name is: one plain, visible file name that Linux accepts.
void expect_plain(const std::string& name, std::size_t limit = kLimit) {
  EXPECT_FALSE(name.empty());
  EXPECT_LE(name.size(), limit);
  EXPECT_TRUE(is_utf8(name));
  EXPECT_EQ(name.find_first_of(std::string_view("/\\\0", 3)), std::string::npos) << name;
  EXPECT_NE(name.front(), '.');
  EXPECT_NE(name.front(), ' ');
  EXPECT_NE(name.back(), ' ');
}

TEST(SaveFileName, IsThePlainLastPartOfTheSuggestion) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.suggested);
    std::string proposed = save_file_name(c.suggested, kLimit);
    EXPECT_EQ(proposed, c.proposed);
    expect_plain(proposed);
  }
}

TEST(SaveFileName, ALongNameIsCutBetweenCharactersToLeaveRoomForTheTransferSuffix) {
  const std::string e_acute = "\xC3\xA9";
  std::string two_byte_stem;
  for (int i = 0; i < 300; ++i) two_byte_stem += e_acute;
  std::string two_byte_expected;
  for (int i = 0; i < 120; ++i) two_byte_expected += e_acute;  // 240 bytes: the 121st would pass 240
  // A character, not a one-character literal, before each string: g++ 12 warns falsely
  // (-Wrestrict) on the string insert that a literal there inlines.
  const std::string long_extension = '.' + std::string(100, 'b');
  const std::string three_long = "a" + long_extension + long_extension + long_extension;
  const std::pair<std::string, std::string> cases[] = {
      {std::string(244, 'a'), std::string(244, 'a')},
      // The names that failed after Save: they fit 255 bytes, but not with the suffix.
      {std::string(245, 'a'), std::string(244, 'a')},
      {std::string(251, 'a') + ".pdf", std::string(240, 'a') + ".pdf"},
      {std::string(300, 'a') + ".pdf", std::string(240, 'a') + ".pdf"},
      {std::string(300, 'a'), std::string(244, 'a')},
      {two_byte_stem + ".txt", two_byte_expected + ".txt"},
      {two_byte_stem, two_byte_stem.substr(0, 244)},
      {three_long, three_long.substr(0, 244)},
      {"dir/" + std::string(251, 'a') + ".pdf", std::string(240, 'a') + ".pdf"},
      {'.' + std::string(300, 'a'), std::string(244, 'a')},
      // A cut in a run of spaces leaves none before the extension, nor at the end.
      {std::string(238, 'a') + std::string(20, ' ') + "b.pdf", std::string(238, 'a') + ".pdf"},
      {std::string(240, 'a') + std::string(20, ' ') + "b", std::string(240, 'a')},
  };
  for (const auto& [suggested, proposed] : cases) {
    SCOPED_TRACE(suggested.size());
    std::string got = save_file_name(suggested, kLimit);
    EXPECT_EQ(got, proposed);
    expect_plain(got);
  }
}

TEST(SaveFileName, KeepsToASmallerLimit) {
  struct Case {
    std::size_t limit;
    std::string extension;
    std::string proposed;
  };
  const Case cases[] = {
      {20, ".pdf", std::string(16, 'a') + ".pdf"},
      {8, ".pdf", "aaaa.pdf"},
      // Less than the fallback name is taken as its length.
      {3, ".pdf", "aaaa.pdf"},
      // No room for the stem beside the extension: the name is cut as a whole.
      {8, ".abcdefgh", "aaaaaaaa"},
  };
  for (const auto& [limit, extension, proposed] : cases) {
    SCOPED_TRACE(limit);
    std::string got = save_file_name(std::string(300, 'a') + extension, limit);
    EXPECT_EQ(got, proposed);
    expect_plain(got, std::max<std::size_t>(limit, 8));
  }
}

TEST(CutFileName, CutsOnlyWhatIsTooLongAndKeepsTheRestAsTyped) {
  const std::pair<std::string, std::string> cases[] = {
      // A name the user typed is the user's: a leading dot or a space stays while it fits.
      {".notes", ".notes"},
      {" x ", " x "},
      {std::string(244, 'a'), std::string(244, 'a')},
      {std::string(300, 'a') + ".tar.gz", std::string(241, 'a') + ".gz"},
      {'.' + std::string(300, 'a'), '.' + std::string(243, 'a')},
      {std::string(230, 'a') + std::string(40, ' ') + ".txt", std::string(230, 'a') + ".txt"},
  };
  for (const auto& [typed, cut] : cases) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(cut_file_name(typed, kLimit), cut);
  }
}

}  // namespace
}  // namespace nurt::shell
