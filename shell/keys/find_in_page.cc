#include "shell/keys/find_in_page.h"

#include <algorithm>

namespace nurt::shell {
namespace {

// More answers than this outstanding means the engine dropped some; the oldest go.
constexpr std::size_t kMostAsked = 64;

}  // namespace

FindInPage::Ask FindInPage::ask(Ask what) {
  if (asked_.size() == kMostAsked) asked_.pop_front();
  asked_.push_back(what);
  return what;
}

FindInPage::Ask FindInPage::set_text(std::string_view text) {
  if (text == text_ && answer_ != Answer::unknown) return Ask::nothing;
  text_ = text;
  return again();
}

FindInPage::Ask FindInPage::again() {
  // Answers to the old text no longer say anything about this one.
  asked_.clear();
  answer_ = Answer::unknown;
  total_ = 0;
  current_ = 0;
  searching_ = !text_.empty();
  if (!searching_) return Ask::finish;
  return ask(Ask::search);
}

FindInPage::Ask FindInPage::next() {
  if (!searching_) return Ask::nothing;
  // After no match, only a search from the top says what the page holds now.
  if (answer_ == Answer::none) return again();
  return ask(Ask::next);
}

FindInPage::Ask FindInPage::previous() {
  if (!searching_) return Ask::nothing;
  if (answer_ == Answer::none) return again();
  return ask(Ask::previous);
}

FindInPage::Ask FindInPage::close() {
  searching_ = false;
  asked_.clear();
  answer_ = Answer::unknown;
  total_ = 0;
  current_ = 0;
  return Ask::finish;
}

void FindInPage::found(unsigned count) { answered(count == 0 ? Answer::none : Answer::found, count); }

void FindInPage::not_found() { answered(Answer::none, 0); }

void FindInPage::answered(Answer answer, unsigned count) {
  // After the text was cleared or the bar closed, or with no search waiting for it, a late
  // answer changes nothing.
  if (!searching_ || asked_.empty()) return;
  const Ask what = asked_.front();
  asked_.pop_front();
  if (answer == Answer::none) {
    answer_ = answer;
    total_ = 0;
    current_ = 0;
    return;
  }
  // Only a search from the top counts the matches; the engine's answer to next or previous
  // counts just the one it moved to.
  if (what == Ask::search || answer_ != Answer::found) {
    answer_ = answer;
    total_ = count;
    current_ = 1;
    return;
  }
  const unsigned last = std::min(total_, kMaxMatches + 1);
  if (what == Ask::next) {
    current_ = current_ >= last ? 1 : current_ + 1;
  } else {
    current_ = current_ <= 1 ? last : current_ - 1;
  }
}

FindDisplay FindInPage::display() const {
  switch (answer_) {
    case Answer::unknown: return {};
    case Answer::none: return {"No matches", true};
    case Answer::found: break;
  }
  if (total_ > kMaxMatches) return {"More than " + std::to_string(kMaxMatches) + " matches", false};
  return {std::to_string(current_) + " of " + std::to_string(total_), false};
}

}  // namespace nurt::shell
