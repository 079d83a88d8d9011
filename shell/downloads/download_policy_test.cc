#include "shell/downloads/download_policy.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/assets/utf8.h"

namespace nurt::shell {
namespace {

using Verdict = DownloadPolicy::Verdict;
using Outcome = DownloadPolicy::Outcome;
using std::chrono::milliseconds;

// One step of a scenario: a download asked for by `label`, with the verdict expected, or the
// open dialog closed with `outcome`; `at_ms` after the scenario's start.
struct Step {
  enum class Kind { request, close } kind;
  int at_ms;
  std::string_view label = {};
  Verdict expected = Verdict::ask;
  Outcome outcome = Outcome::saved;
};

constexpr Step ask(int at_ms, std::string_view label, Verdict expected) {
  return {Step::Kind::request, at_ms, label, expected};
}
constexpr Step close(int at_ms, Outcome outcome) { return {Step::Kind::close, at_ms, {}, Verdict::ask, outcome}; }

struct Scenario {
  std::string_view name;
  std::vector<Step> steps;
};

const Scenario kScenarios[] = {
    {"one dialog at a time, in the whole shell",
     {ask(0, "main", Verdict::ask), ask(10, "main", Verdict::refuse_busy), ask(20, "other", Verdict::refuse_busy),
      close(30, Outcome::saved), ask(31, "other", Verdict::ask), ask(32, "main", Verdict::refuse_busy)}},
    {"a save starts no pause", {ask(0, "main", Verdict::ask), close(100, Outcome::saved), ask(100, "main", Verdict::ask)}},
    {"a dismissed dialog starts no pause",
     {ask(0, "main", Verdict::ask), close(100, Outcome::dismissed), ask(100, "main", Verdict::ask)}},
    {"a cancel pauses that web view for the pause, counted from the cancel",
     {ask(0, "main", Verdict::ask), close(1000, Outcome::cancelled), ask(1000, "main", Verdict::refuse_paused),
      ask(3999, "main", Verdict::refuse_paused), ask(4000, "main", Verdict::ask)}},
    {"the pause is the web view's own",
     {ask(0, "main", Verdict::ask), close(0, Outcome::cancelled), ask(1, "other", Verdict::ask),
      close(2, Outcome::dismissed), ask(3, "main", Verdict::refuse_paused), ask(3000, "main", Verdict::ask)}},
    {"downloads refused during the pause do not lengthen it",
     {ask(0, "main", Verdict::ask), close(0, Outcome::cancelled), ask(1000, "main", Verdict::refuse_paused),
      ask(2000, "main", Verdict::refuse_paused), ask(2999, "main", Verdict::refuse_paused),
      ask(3000, "main", Verdict::ask)}},
    {"a pause that is over is gone for good",
     {ask(0, "main", Verdict::ask), close(0, Outcome::cancelled), ask(3000, "main", Verdict::ask),
      close(3001, Outcome::saved), ask(3002, "main", Verdict::ask)}},
    {"each cancel starts the pause again",
     {ask(0, "main", Verdict::ask), close(0, Outcome::cancelled), ask(5000, "main", Verdict::ask),
      close(6000, Outcome::cancelled), ask(8999, "main", Verdict::refuse_paused), ask(9000, "main", Verdict::ask)}},
    {"closing when no dialog is open changes nothing",
     {close(0, Outcome::cancelled), ask(1, "main", Verdict::ask), close(2, Outcome::saved), close(3, Outcome::cancelled),
      ask(4, "main", Verdict::ask)}},
    {"a busy refusal starts no pause",
     {ask(0, "main", Verdict::ask), ask(1, "other", Verdict::refuse_busy), close(2, Outcome::saved),
      ask(3, "other", Verdict::ask)}},
};

TEST(DownloadPolicy, Scenarios) {
  static_assert(DownloadPolicy::kPauseAfterCancel == std::chrono::seconds(3));
  // Any start will do: the rules look at differences of time only.
  const DownloadPolicy::Clock::time_point start = DownloadPolicy::Clock::time_point{} + std::chrono::hours(100);
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    DownloadPolicy policy;
    int index = 0;
    for (const Step& step : scenario.steps) {
      SCOPED_TRACE("step " + std::to_string(index++));
      const auto now = start + milliseconds(step.at_ms);
      if (step.kind == Step::Kind::close) {
        policy.dialog_closed(step.outcome, now);
        EXPECT_FALSE(policy.dialog_open());
      } else {
        EXPECT_EQ(policy.request(step.label, now), step.expected);
        // Open after an ask, and still open after a busy refusal; a pause refuses only while none is.
        EXPECT_EQ(policy.dialog_open(), step.expected != Verdict::refuse_paused);
      }
    }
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
void expect_plain(const std::string& name) {
  EXPECT_FALSE(name.empty());
  EXPECT_LE(name.size(), 255u);
  EXPECT_TRUE(is_utf8(name));
  EXPECT_EQ(name.find_first_of(std::string_view("/\\\0", 3)), std::string::npos) << name;
  EXPECT_NE(name.front(), '.');
  EXPECT_NE(name.front(), ' ');
  EXPECT_NE(name.back(), ' ');
}

TEST(SaveFileName, IsThePlainLastPartOfTheSuggestion) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.suggested);
    std::string proposed = save_file_name(c.suggested);
    EXPECT_EQ(proposed, c.proposed);
    expect_plain(proposed);
  }
}

TEST(SaveFileName, ALongNameIsShortenedBetweenCharactersKeepingAShortExtension) {
  const std::string e_acute = "\xC3\xA9";
  std::string two_byte_stem;
  for (int i = 0; i < 300; ++i) two_byte_stem += e_acute;
  std::string two_byte_expected;
  for (int i = 0; i < 125; ++i) two_byte_expected += e_acute;  // 250 bytes: the 126th would pass 251
  // A character, not a one-character literal, before each string: g++ 12 warns falsely
  // (-Wrestrict) on the string insert that a literal there inlines.
  const std::string long_extension = '.' + std::string(100, 'b');
  const std::pair<std::string, std::string> cases[] = {
      {std::string(255, 'a'), std::string(255, 'a')},
      {std::string(300, 'a') + ".pdf", std::string(251, 'a') + ".pdf"},
      {std::string(300, 'a'), std::string(255, 'a')},
      {two_byte_stem + ".txt", two_byte_expected + ".txt"},
      {two_byte_stem, two_byte_stem.substr(0, 254)},
      {"a" + long_extension + long_extension + long_extension, ("a" + long_extension + long_extension + long_extension).substr(0, 255)},
      {"dir/" + std::string(251, 'a') + ".pdf", std::string(251, 'a') + ".pdf"},
      {'.' + std::string(300, 'a'), std::string(255, 'a')},
  };
  for (const auto& [suggested, proposed] : cases) {
    SCOPED_TRACE(suggested.size());
    std::string got = save_file_name(suggested);
    EXPECT_EQ(got, proposed);
    expect_plain(got);
  }
}

}  // namespace
}  // namespace nurt::shell
