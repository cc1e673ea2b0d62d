/*
 * Sends card lines to the printer and counts them in a CardState; the count decides when a card is
 * full and how many line ends complete it. CardPlayer walks a layout's items in order: a begin
 * item resets the state, line items go out whole, and a room item may run the overflow step. Once
 * the overflow prompt is answered Ignore, later lines and room marks send nothing until the next
 * begin item.
 */
#include "card_printer/card_output.h"

#include <algorithm>

#include "basic/basic_number.h"

namespace card_printer {
namespace {

constexpr std::string_view kPageLabel = "  Page:";

void send_blanks(platform::PrinterChannel& printer, long count) {
  // A count of 150 goes out as pieces of 64, 64 and 22; zero or less writes nothing.
  for (; count > 0; count -= kRunLength) printer.write(blank_run(count));
}

void send_line_ends(platform::PrinterChannel& printer, long count) {
  for (; count > 0; count -= kRunLength) printer.write(line_end_run(count));
}

}  // namespace

void send_card_line(CardEnvironment& env, CardState& state, std::string_view text) {
  if (state.dropped()) return;
  send_blanks(env.printer, env.form.left_offset);
  env.printer.write(text);
  env.printer.write(kLineEnd);
  ++state.line_count;
}

void send_blank_line(CardEnvironment& env, CardState& state) {
  if (state.dropped()) return;
  env.printer.write(kLineEnd);
  ++state.line_count;
}

void prepare_card(CardEnvironment& env) {
  if (env.form.pause) env.prompts.pause();
  // These line ends go straight to the printer and stay out of line_count, so autofeed does not
  // shorten the card.
  if (env.form.autofeed) send_line_ends(env.printer, env.form.autofeed_lines);
}

CardState begin_card(CardEnvironment& env, std::string heading) {
  prepare_card(env);
  CardState state;
  state.heading = std::move(heading);
  return state;
}

void end_card(CardEnvironment& env, CardState& state) {
  if (state.dropped()) return;
  if (env.form.form_feed) {
    env.printer.write(std::string_view(&kFormFeed, 1));
    return;
  }
  // A card of 32 lines that stops at 30 gets two more line ends.
  const long missing = env.form.card_length - state.line_count;
  if (missing <= 0) return;
  send_line_ends(env.printer, missing);
  state.line_count += missing;
}

void overflow_step(CardEnvironment& env, CardState& state) {
  env.prompts.card_full();
  // The card has to end before ignored is set, since end_card sends nothing for a dropped record.
  end_card(env, state);
  if (env.prompts.overflow() == CardPrompts::Answer::kIgnore) {
    state.ignored = true;
    return;
  }
  prepare_card(env);
  state.line_count = 0;
  ++state.page_number;
  send_card_line(env, state,
                 state.heading + std::string(kPageLabel) +
                     basic::number_text(static_cast<float>(state.page_number)) + " ");
  if (!state.section_rule.empty()) {
    send_blank_line(env, state);
    send_card_line(env, state, state.section_rule);
  }
}

bool make_room(CardEnvironment& env, CardState& state, bool full) {
  if (state.dropped()) return false;
  if (full) overflow_step(env, state);
  return !state.dropped();
}

namespace {

bool is_full(long length, const CardState& state, RoomTest test) {
  // With a card length of 32, a list line finds the card full at exactly 30 lines, the other test
  // from 27 lines on.
  return test == RoomTest::kListLine ? state.line_count == length - 2
                                     : state.line_count >= length - 5;
}

}  // namespace

bool card_is_full(const CardForm& form, const CardState& state, RoomTest test) {
  return is_full(form.card_length, state, test);
}

void CardPlayer::play(const CardLayout& layout, std::size_t first, std::size_t end) {
  const auto& items = layout.items();
  end = std::min(end, items.size());
  for (std::size_t i = first; i < end; ++i) {
    const CardLayout::Item& item = items[i];
    switch (item.kind) {
      case CardLayout::Kind::kBegin:
        prepare_card(env_);
        state_.line_count = 0;
        state_.page_number = 1;
        // The heading is copied, so it outlives the clearing of the layout in at_room.
        state_.heading.assign(layout.bytes_of(i));
        state_.section_rule.clear();
        state_.ignored = false;
        break;
      case CardLayout::Kind::kLines:
        if (state_.dropped()) break;
        env_.printer.write(layout.bytes_of(i));
        state_.line_count += item.lines;
        break;
      case CardLayout::Kind::kRoom:
        make_room(env_, state_, !state_.dropped() && card_is_full(env_.form, state_, item.test));
        break;
      case CardLayout::Kind::kSectionRule:
        state_.section_rule.assign(layout.bytes_of(i));
        break;
      case CardLayout::Kind::kEnd:
        end_card(env_, state_);
        break;
    }
  }
}

bool CardPlayer::at_room(CardLayout& layout) {
  play(layout);
  // Clearing what has been played keeps the next call from printing it again.
  layout.clear();
  return !state_.dropped();
}

}  // namespace card_printer
