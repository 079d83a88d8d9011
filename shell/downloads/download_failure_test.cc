/*
 * Checks the message texts against whole expected strings, so any change of wording must be made
 * here too.
 */
#include "shell/downloads/download_failure.h"

#include <gtest/gtest.h>

namespace nurt::shell {
namespace {

struct Case {
  std::string_view chosen;
  DownloadFailure reason;
  std::string_view title;
  std::string_view primary;
  std::string_view secondary;
};

// One case per reason, plus "/x.bin" for a file at the root, whose folder must read "/" and not be
// empty; the name with a space checks that the name is kept whole.
constexpr Case kCases[] = {
    {"/home/ada/Downloads/report.pdf", DownloadFailure::connection, "Download failed: report.pdf",
     "\u201Creport.pdf\u201D was not saved",
     "The connection to the server ended before the whole file had arrived. Nothing was kept; you can download it "
     "again."},
    {"/media/stick/a b.bin", DownloadFailure::destination, "Download failed: a b.bin", "\u201Ca b.bin\u201D was not saved",
     "The file could not be written in the folder \u201C/media/stick\u201D. Nothing was kept; you can download it "
     "again."},
    {"/x.bin", DownloadFailure::destination, "Download failed: x.bin", "\u201Cx.bin\u201D was not saved",
     "The file could not be written in the folder \u201C/\u201D. Nothing was kept; you can download it again."},
    {"/home/ada/x", DownloadFailure::other, "Download failed: x", "\u201Cx\u201D was not saved",
     "The download stopped before it was complete. Nothing was kept; you can download it again."},
};

TEST(DownloadFailedMessage, NamesTheChosenFileAndAPlainReason) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.chosen);
    DialogMessage m = download_failed_message(c.chosen, c.reason);
    EXPECT_EQ(m.title, c.title);
    EXPECT_EQ(m.primary, c.primary);
    EXPECT_EQ(m.secondary, c.secondary);
  }
}

TEST(DownloadFailedMessage, ATakenShortenedNameSaysNothingWasReplaced) {
  // A 300-character name in /home/ada: the folder comes from the typed path, while the title and
  // primary line show only the shortened name.
  DialogMessage m = shortened_name_taken_message("/home/ada/" + std::string(300, 'a') + ".pdf", "aaa.pdf");
  EXPECT_EQ(m.title, "Download failed: aaa.pdf");
  EXPECT_EQ(m.primary, "\u201C" "aaa.pdf\u201D was not saved");
  // Only parts of the explaining line are checked, so its wording may change as long as the folder
  // and the promise that nothing was replaced stay.
  EXPECT_NE(m.secondary.find("\u201C/home/ada\u201D"), std::string::npos) << m.secondary;
  EXPECT_NE(m.secondary.find("nothing was replaced"), std::string::npos) << m.secondary;
}

}  // namespace
}  // namespace nurt::shell
