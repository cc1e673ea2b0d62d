/*
 * Records a card as one growing byte string plus items that store where each step's bytes end.
 * Once the watcher refuses or the limit is passed, stopped_ turns further lines, room tests and
 * section rules into no-ops until begin or truncate resets it.
 */
#include "card_printer/card_layout.h"

#include "card_printer/card_line_form.h"

namespace card_printer {

void CardLayout::add(Kind kind, RoomTest test) {
  items_.push_back(Item{kind, test, 0, bytes_.size()});
}

void CardLayout::begin(std::string_view heading) {
  stopped_ = false;
  bytes_ += heading;
  add(Kind::kBegin);
}

void CardLayout::line(std::initializer_list<std::string_view> pieces) {
  if (stopped_) return;
  for (long left = left_offset_; left > 0; left -= kRunLength) bytes_ += blank_run(left);
  for (std::string_view piece : pieces) bytes_ += piece;
  bytes_ += kLineEnd;
  // Consecutive lines share one kLines item, whose end and count grow; any other item in between
  // starts a new one.
  if (items_.empty() || items_.back().kind != Kind::kLines) add(Kind::kLines);
  items_.back().end = bytes_.size();
  ++items_.back().lines;
  // The line that crosses the limit is kept whole; only later ones are dropped.
  if (limit_ != 0 && bytes_.size() > limit_) over_limit_ = stopped_ = true;
}

void CardLayout::blank() {
  if (stopped_) return;
  bytes_ += kLineEnd;
  if (items_.empty() || items_.back().kind != Kind::kLines) add(Kind::kLines);
  items_.back().end = bytes_.size();
  ++items_.back().lines;
}

bool CardLayout::room(RoomTest test) {
  if (stopped_) return false;
  add(Kind::kRoom, test);
  // The mark is added first, so the watcher sees it as the last item.
  if (watcher_ != nullptr && !watcher_->at_room(*this)) stopped_ = true;
  return !stopped_;
}

void CardLayout::section_rule(std::string_view rule) {
  if (stopped_) return;
  bytes_ += rule;
  add(Kind::kSectionRule);
}

void CardLayout::end() {
  add(Kind::kEnd);
  if (watcher_ != nullptr) watcher_->at_room(*this);
}

std::string_view CardLayout::bytes_of(std::size_t i) const {
  const std::size_t start = i == 0 ? 0 : items_[i - 1].end;
  return std::string_view(bytes_).substr(start, items_[i].end - start);
}

void CardLayout::clear() {
  bytes_.clear();
  items_.clear();
}

void CardLayout::truncate(std::size_t item) {
  bytes_.resize(item == 0 ? 0 : items_[item - 1].end);
  items_.resize(item);
  stopped_ = over_limit_ = false;
}

}  // namespace card_printer
