/*
 * Drives FindInPage through scenarios, each a fresh object fed a list of steps in order. A step is
 * either one of the bar's calls, which returns what the engine is asked for, or an engine answer,
 * which returns nothing. After every step the test checks that ask and what display() shows, so
 * each scenario reads as a short session of the bar. Answers are fed in the order the searches
 * were asked, as the header requires. A second test checks that the entry's text outlives closing
 * the bar.
 */
#include "shell/keys/find_in_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nurt::shell {
namespace {

using Ask = FindInPage::Ask;

// One step of a find bar's life: what the user or the engine did, what the engine is then
// asked for, and what the bar shows after it.
struct Step {
  // The first five kinds are the bar's own calls and return an Ask; found and not_found are the
  // engine's answers, which return none.
  enum class Kind { type, again, next, previous, close, found, not_found } kind;
  // Only type reads text and only found reads count; the other kinds leave them at their defaults.
  std::string_view text = {};
  unsigned count = 0;
  Ask ask = Ask::nothing;
  // An empty count with no error is the bar before any answer, after an empty entry, or after
  // closing.
  FindDisplay shows = {};
};

// A new text is expected to show nothing until the engine answers, hence the empty default.
Step type(std::string_view text, Ask ask, FindDisplay shows = {}) { return {Step::Kind::type, text, 0, ask, shows}; }
// After again the old count is gone until the new answer comes, so its display is left empty.
Step again(Ask ask) { return {Step::Kind::again, {}, 0, ask}; }
Step next(Ask ask, FindDisplay shows) { return {Step::Kind::next, {}, 0, ask, shows}; }
Step previous(Ask ask, FindDisplay shows) { return {Step::Kind::previous, {}, 0, ask, shows}; }
// Closing always asks to end the search, and the count it forgot shows as empty.
Step close() { return {Step::Kind::close, {}, 0, Ask::finish}; }
// Answers keep Ask::nothing as their expectation because the loop below never sets asked for them.
Step found(unsigned count, FindDisplay shows) { return {Step::Kind::found, {}, count, Ask::nothing, shows}; }
Step not_found(FindDisplay shows) { return {Step::Kind::not_found, {}, 0, Ask::nothing, shows}; }

// What a search with no match shows: the message, with the entry marked as an error.
const FindDisplay kNoMatches{"No matches", true};

struct Scenario {
  std::string_view name;
  std::vector<Step> steps;
};

// Each answer counts for the oldest unanswered ask. In "presses ahead", three nexts then three
// found(1) take 1 of 4 to 2, 3, then 4 of 4, one answer each, and the display does not move until
// they come. A found(1) after next is the engine's one match, not the page's count, so the total
// stays as the first search set it.
const Scenario kScenarios[] = {
    {"a new text shows the first of its matches",
     {type("word", Ask::search), found(3, {"1 of 3"})}},
    {"next goes one on and wraps to the first",
     {type("word", Ask::search), found(3, {"1 of 3"}), next(Ask::next, {"1 of 3"}), found(1, {"2 of 3"}),
      next(Ask::next, {"2 of 3"}), found(1, {"3 of 3"}), next(Ask::next, {"3 of 3"}), found(1, {"1 of 3"})}},
    {"previous goes one back and wraps to the last",
     {type("word", Ask::search), found(3, {"1 of 3"}), previous(Ask::previous, {"1 of 3"}), found(1, {"3 of 3"}),
      previous(Ask::previous, {"3 of 3"}), found(1, {"2 of 3"})}},
    {"presses ahead of the engine's answers count one each",
     {type("word", Ask::search), found(4, {"1 of 4"}), next(Ask::next, {"1 of 4"}), next(Ask::next, {"1 of 4"}),
      next(Ask::next, {"1 of 4"}), found(1, {"2 of 4"}), found(1, {"3 of 4"}), found(1, {"4 of 4"})}},
    {"no match marks the entry",
     {type("zebra", Ask::search), not_found(kNoMatches)}},
    {"a count of nothing is no match too",
     {type("zebra", Ask::search), found(0, kNoMatches)}},
    {"a longer text starts again at the first match",
     {type("wo", Ask::search), found(5, {"1 of 5"}), next(Ask::next, {"1 of 5"}), found(1, {"2 of 5"}),
      type("wor", Ask::search, {}), found(3, {"1 of 3"})}},
    {"an answer to the old text does not count for the new one",
     {type("wo", Ask::search), next(Ask::next, {}), type("word", Ask::search), found(9, {"1 of 9"}),
      found(2, {"1 of 9"})}},
    {"typing the same text again asks nothing",
     {type("word", Ask::search), found(3, {"1 of 3"}), type("word", Ask::nothing, {"1 of 3"})}},
    {"an empty entry ends the search and shows nothing",
     {type("word", Ask::search), found(3, {"1 of 3"}), type("", Ask::finish, {}), next(Ask::nothing, {}),
      previous(Ask::nothing, {}), found(3, {})}},
    {"no text, no search",
     {next(Ask::nothing, {}), again(Ask::finish), type("", Ask::finish, {})}},
    {"a new page runs the search again from the top",
     {type("word", Ask::search), found(3, {"1 of 3"}), next(Ask::next, {"1 of 3"}), found(1, {"2 of 3"}),
      again(Ask::search), found(2, {"1 of 2"})}},
    {"after no match, next and previous search the page as it is now from the top",
     {type("word", Ask::search), not_found(kNoMatches), next(Ask::search, {}), found(2, {"1 of 2"}),
      type("zebra", Ask::search), not_found(kNoMatches), previous(Ask::search, {}), not_found(kNoMatches)}},
    {"closing keeps the text and forgets the count; opening searches again",
     {type("word", Ask::search), found(3, {"1 of 3"}), close(), found(3, {}), again(Ask::search),
      found(3, {"1 of 3"}), type("word", Ask::nothing, {"1 of 3"})}},
    {"more matches than are counted",
     {type("e", Ask::search), found(FindInPage::kMaxMatches + 1, {"More than 1000 matches"}),
      next(Ask::next, {"More than 1000 matches"}), found(1, {"More than 1000 matches"})}},
    {"exactly as many as are counted",
     {type("e", Ask::search), found(FindInPage::kMaxMatches, {"1 of 1000"}), previous(Ask::previous, {"1 of 1000"}),
      found(1, {"1000 of 1000"})}},
    {"an answer before any search changes nothing",
     {found(3, {}), not_found({}), type("word", Ask::search), found(3, {"1 of 3"})}},
    {"an answer more than asked for changes nothing",
     {type("word", Ask::search), found(3, {"1 of 3"}), next(Ask::next, {"1 of 3"}), found(1, {"2 of 3"}),
      found(7, {"2 of 3"}), not_found({"2 of 3"})}},
    {"the engine's count of one for next and previous is not the page's count",
     {type("word", Ask::search), found(5, {"1 of 5"}), next(Ask::next, {"1 of 5"}), found(1, {"2 of 5"}),
      previous(Ask::previous, {"2 of 5"}), found(1, {"1 of 5"}), previous(Ask::previous, {"1 of 5"}),
      found(1, {"5 of 5"})}},
    {"the page lost its matches between a search and next",
     {type("word", Ask::search), found(3, {"1 of 3"}), next(Ask::next, {"1 of 3"}), not_found(kNoMatches)}},
};

// A new FindInPage per scenario keeps state from carrying between them.
TEST(FindInPage, Scenarios) {
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    FindInPage find;
    int index = 0;
    for (const Step& step : scenario.steps) {
      // The step index beside the scenario name points at the failing step.
      SCOPED_TRACE("step " + std::to_string(index++));
      // Stays nothing for answer steps, which the switch does not assign.
      Ask asked = Ask::nothing;
      switch (step.kind) {
        case Step::Kind::type: asked = find.set_text(step.text); break;
        case Step::Kind::again: asked = find.again(); break;
        case Step::Kind::next: asked = find.next(); break;
        case Step::Kind::previous: asked = find.previous(); break;
        case Step::Kind::close: asked = find.close(); break;
        case Step::Kind::found: find.found(step.count); break;
        case Step::Kind::not_found: find.not_found(); break;
      }
      EXPECT_EQ(asked, step.ask);
      // display() is compared field by field, so a failure names either the count or the error
      // flag.
      EXPECT_EQ(find.display().count, step.shows.count);
      EXPECT_EQ(find.display().error, step.shows.error);
    }
  }
}

// The text is kept byte for byte as given, non-ASCII included, and closing asks to finish without
// clearing it.
TEST(FindInPage, KeepsTheTextItSearchesFor) {
  FindInPage find;
  EXPECT_EQ(find.set_text("Straße"), Ask::search);
  EXPECT_EQ(find.text(), "Straße");
  EXPECT_EQ(find.close(), Ask::finish);
  EXPECT_EQ(find.text(), "Straße");
}

}  // namespace
}  // namespace nurt::shell
