// What the find bar shows and asks of the engine. The engine's find controller reports only how
// many matches a search found, never which of them it highlights, so this rule keeps which one
// is current: the first for a new text or a new page, one on (wrapping to the first) for next,
// one back (wrapping to the last) for previous. It moves only when the engine answers, so the
// bar never shows a match the engine has not reached.
//
//   FindInPage find;
//   find.set_text("word") == FindInPage::Ask::search;   // ask the engine
//   find.found(3);             find.display().count == "1 of 3"
//   find.next();  find.found(1);  find.display().count == "2 of 3"
//   find.not_found();          find.display() == {"No matches", true}
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace nurt::shell {

// What the bar shows beside its entry, and whether the entry is marked as an error.
struct FindDisplay {
  std::string count;
  bool error = false;
  friend bool operator==(const FindDisplay&, const FindDisplay&) = default;
};

class FindInPage {
 public:
  // The most matches the engine is asked to count; beyond it the bar says only that there
  // are more.
  static constexpr unsigned kMaxMatches = 1000;

  enum class Ask {
    nothing,   // the engine has nothing to do
    search,    // search for text() from the top: case-insensitive, wrapping
    next,      // the next match of the same text
    previous,  // the previous match
    finish,    // end the search and clear its highlight
  };

  // The entry's text is now `text`.
  Ask set_text(std::string_view text);
  // The same text again from the top: the page changed, or the bar opened again.
  Ask again();
  Ask next();
  Ask previous();
  // The bar closed. The text stays for the next time it opens.
  Ask close();

  // The engine's answers, in the order of the searches asked for: it found `count` matches
  // (more than kMaxMatches when it stopped counting), or none. Only the answer to a search
  // from the top counts them all; to next and previous the engine answers with the one match
  // it moved to.
  void found(unsigned count);
  void not_found();

  FindDisplay display() const;
  const std::string& text() const { return text_; }
  // The current match, from 1; 0 before the first answer or without matches.
  unsigned current() const { return current_; }

 private:
  enum class Answer { unknown, found, none };
  Ask ask(Ask what);
  void answered(Answer answer, unsigned count);

  std::string text_;
  Answer answer_ = Answer::unknown;
  unsigned total_ = 0;
  unsigned current_ = 0;
  bool searching_ = false;  // a text is searched for in an open bar
  // The searches asked for and not answered yet, oldest first.
  std::deque<Ask> asked_;
};

}  // namespace nurt::shell
