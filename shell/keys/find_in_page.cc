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
  if (text_.empty()) return Ask::nothing;
  return ask(Ask::next);
}

FindInPage::Ask FindInPage::previous() {
  if (text_.empty()) return Ask::nothing;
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
  // After the text was cleared or the bar closed, a late answer changes nothing.
  if (!searching_) return;
  // More answers than searches asked for: the engine answered on its own, or for a search
  // whose answer was counted already. Its count is the newest, and the current match stays.
  Ask what = Ask::nothing;
  if (!asked_.empty()) {
    what = asked_.front();
    asked_.pop_front();
  }
  answer_ = answer;
  total_ = answer == Answer::found ? count : 0;
  if (answer == Answer::none) {
    current_ = 0;
    return;
  }
  const unsigned last = std::min(total_, kMaxMatches + 1);
  switch (what) {
    case Ask::next: current_ = current_ == 0 || current_ >= last ? 1 : current_ + 1; break;
    case Ask::previous: current_ = current_ <= 1 || current_ > last ? last : current_ - 1; break;
    case Ask::nothing: current_ = current_ == 0 || current_ > last ? 1 : current_; break;
    default: current_ = 1; break;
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
