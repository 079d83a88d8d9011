/*
 * Checks parse_accelerator and accelerator_text against two tables. Each good case must parse to
 * the listed flags (control, shift, alt, super) and key, print as the listed canonical text, and
 * read that text back to the same value. Each bad case must fail with kind InvalidAccelerator and
 * exactly the listed message.
 */
#include "shell/commands/rules/accelerator.h"

#include <gtest/gtest.h>

namespace nurt::shell {
namespace {

TEST(Accelerator, ParsesModifiersAndKeysIntoKeysyms) {
  struct Case {
    std::string_view text;
    Accelerator parsed;
    std::string_view canonical;
  };
  const Case cases[] = {
      {"CmdOrCtrl+Q", {true, false, false, false, "q"}, "Ctrl+Q"},
      {"commandorcontrol+shift+s", {true, true, false, false, "s"}, "Ctrl+Shift+S"},
      {"Alt+F4", {false, false, true, false, "F4"}, "Alt+F4"},
      {"Option+Super+F24", {false, false, true, true, "F24"}, "Alt+Super+F24"},
      {"Ctrl+Plus", {true, false, false, false, "plus"}, "Ctrl+Plus"},
      {"Ctrl+-", {true, false, false, false, "minus"}, "Ctrl+Minus"},
      {"Shift+PageDown", {false, true, false, false, "Page_Down"}, "Shift+PageDown"},
      {"Meta+Enter", {false, false, false, true, "Return"}, "Super+Enter"},
      {"5", {false, false, false, false, "5"}, "5"},
      {"Ctrl+ArrowUp", {true, false, false, false, "Up"}, "Ctrl+Up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<Accelerator> a = parse_accelerator(c.text);
    ASSERT_TRUE(a.ok()) << a.error().message();
    EXPECT_EQ(*a, c.parsed);
    EXPECT_EQ(accelerator_text(*a), c.canonical);
    // The round trip ties the canonical column of kNamedKeys to its name column; a canonical
    // spelling with no matching name would fail here.
    EXPECT_EQ(*parse_accelerator(accelerator_text(*a)), c.parsed) << "the canonical form reads back";
  }
}

TEST(Accelerator, RefusesWhatIsNoAccelerator) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {"", "invalid accelerator: it is empty"},
      {"Ctrl+", "invalid accelerator: it names no key (write \"Plus\" for the + key)"},
      {"Ctrl+Ctrl+A", "invalid accelerator: the modifier \"Ctrl\" is given twice"},
      {"Cmd+Control+A", "invalid accelerator: the modifier \"Control\" is given twice"},
      {"Hyper+A", "invalid accelerator: \"Hyper\" is not a modifier"},
      {"Ctrl+Nope", "invalid accelerator: \"Nope\" is not a key"},
      {"Ctrl+F0", "invalid accelerator: \"F0\" is not a key"},
      {"Ctrl+F25", "invalid accelerator: \"F25\" is not a key"},
      {"Ctrl+F05", "invalid accelerator: \"F05\" is not a key"},
      {"A+Ctrl", "invalid accelerator: \"A\" is not a modifier"},
      {"Ctrl+é", "invalid accelerator: \"é\" is not a key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<Accelerator> a = parse_accelerator(c.text);
    ASSERT_FALSE(a.ok());
    EXPECT_EQ(a.error().kind(), "InvalidAccelerator");
    EXPECT_EQ(a.error().message(), c.message);
  }
  // 65 characters trips the length cap before any splitting or key lookup.
  EXPECT_FALSE(parse_accelerator(std::string(65, 'a')).ok());
}

}  // namespace
}  // namespace nurt::shell
