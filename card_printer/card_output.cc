#include "card_printer/card_output.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "basic/basic_number.h"
#include "basic/questions.h"
#include "card_texts/date_text.h"
#include "card_texts/name_text.h"
#include "card_texts/place_text.h"

namespace card_printer {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kFormFeed = '\f';
constexpr int kFrameInside = 95;      // characters between the two frame sides
constexpr int kAlignmentFramed = 31;  // framed lines of the alignment card
constexpr std::string_view kPageLabel = "  Page:";

// Keeps a rounded setting inside a range a long holds; the settings never come near it.
long whole(float value) {
  constexpr double kLimit = 1e9;
  return static_cast<long>(std::clamp(basic::round_half_even(value), -kLimit, kLimit));
}

std::string repeated(const std::string& piece, long times) {
  std::string text;
  text.reserve(piece.size() * static_cast<std::size_t>(std::max(0L, times)));
  for (long i = 0; i < times; ++i) text += piece;
  return text;
}

// Blank lines go out from one constant run of CR LF pairs, a chunk at a time.
void send_line_ends(CardEnvironment& env, long count) {
  static const std::string kRun = repeated(std::string(kLineEnd), 64);
  while (count > 0) {
    const long chunk = std::min(count, 64L);
    env.printer.write(std::string_view(kRun).substr(0, static_cast<std::size_t>(chunk) * 2));
    count -= chunk;
  }
}

}  // namespace

long left_offset_columns(const CardSettings& settings) {
  return std::max(0L, whole(settings.left_offset));
}

long autofeed_lines(const CardSettings& settings) {
  return std::max(0L, whole(settings.autofeed_count));
}

long card_length_lines(const CardSettings& settings) { return whole(settings.card_length); }

std::string card_line_bytes(const CardSettings& settings, std::string_view text) {
  std::string bytes(static_cast<std::size_t>(left_offset_columns(settings)), ' ');
  bytes += text;
  bytes += kLineEnd;
  return bytes;
}

void send_card_line(CardEnvironment& env, CardState& state, std::string_view text) {
  if (state.dropped()) return;
  // One buffer serves every line, so sending a line allocates nothing.
  thread_local std::string bytes;
  bytes.assign(static_cast<std::size_t>(left_offset_columns(env.settings)), ' ');
  bytes += text;
  bytes += kLineEnd;
  env.printer.write(bytes);
  ++state.line_count;
}

void send_blank_line(CardEnvironment& env, CardState& state) {
  if (state.dropped()) return;
  env.printer.write(kLineEnd);
  ++state.line_count;
}

void prepare_card(CardEnvironment& env) {
  if (env.settings.pause == 'Y') {
    dos::Screen& screen = env.console.screen();
    screen.print(kPausePrompt);
    screen.print("? ");
    basic::read_line(env.console);  // whatever is typed is discarded
  }
  if (env.settings.autofeed == 'Y') send_line_ends(env, autofeed_lines(env.settings));
}

CardState begin_card(CardEnvironment& env, std::string heading) {
  prepare_card(env);
  CardState state;
  state.heading = std::move(heading);
  return state;
}

void end_card(CardEnvironment& env, CardState& state) {
  if (state.dropped()) return;
  if (env.settings.form_feed == 'Y') {
    env.printer.write(std::string_view(&kFormFeed, 1));
    return;
  }
  const long missing = card_length_lines(env.settings) - state.line_count;
  if (missing <= 0) return;
  send_line_ends(env, missing);
  state.line_count += missing;
}

void overflow_step(CardEnvironment& env, CardState& state) {
  dos::Screen& screen = env.console.screen();
  screen.clear();
  end_card(env, state);
  screen.print(kOverflowPrompt);
  const dos::Key answer = basic::ask_key(env.console, "", "CcIi");
  screen.new_line();
  if (answer == "I" || answer == "i") {
    state.overflow_answer = 'I';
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
  state.overflow_answer = 'C';
}

bool make_room(CardEnvironment& env, CardState& state, bool full) {
  if (state.dropped()) return false;
  if (full) overflow_step(env, state);
  return !state.dropped();
}

std::string titled_rule(const BoxCharacters& box, std::initializer_list<RulePiece> pieces) {
  std::string rule;
  for (const RulePiece& piece : pieces) {
    if (piece.title.empty()) {
      rule += repeated(box.horizontal, piece.run);
    } else {
      rule += piece.title;
    }
  }
  return rule;
}

ChainWalk::ChainWalk() {
  thread_local std::vector<std::uint32_t> stamps(65536, 0);
  thread_local std::uint32_t walk = 0;
  if (++walk == 0) {  // the stamps wrapped around: forget every earlier walk
    std::fill(stamps.begin(), stamps.end(), 0);
    walk = 1;
  }
  stamps_ = stamps.data();
  walk_ = walk;
}

bool ChainWalk::first_visit(std::uint16_t number) {
  if (stamps_[number] == walk_) return false;
  stamps_[number] = walk_;
  return true;
}

const CardRules& card_rules(const BoxCharacters& box) {
  // The box characters are fixed for a run, so the rules are built once and kept.
  thread_local BoxCharacters cached_box;
  thread_local CardRules rules;
  thread_local bool built = false;
  const auto same = [](const BoxCharacters& a, const BoxCharacters& b) {
    return a.top_left == b.top_left && a.top_right == b.top_right &&
           a.bottom_left == b.bottom_left && a.bottom_right == b.bottom_right &&
           a.vertical == b.vertical && a.horizontal == b.horizontal && a.tee == b.tee &&
           a.fill == b.fill;
  };
  if (built && same(box, cached_box)) return rules;
  cached_box = box;
  built = true;
  rules.spouse = titled_rule(box, {{"SPOUSE"},
                                   {{}, 34},
                                   {"SEX"},
                                   {{}, 2},
                                   {"RIN"},
                                   {{}, 2},
                                   {"MARR DATE"},
                                   {{}, 4},
                                   {"MARR PLACE"},
                                   {{}, 24}});
  rules.individual_children = titled_rule(box, {{"CHILDREN"},
                                                {{}, 32},
                                                {"SEX"},
                                                {{}, 2},
                                                {"RIN"},
                                                {{}, 2},
                                                {"BIRTH DATE"},
                                                {{}, 3},
                                                {"BIRTH PLACE"},
                                                {{}, 23}});
  rules.husband = titled_rule(box, {{{}, 45}, {"HUSBAND"}, {{}, 45}});
  rules.wife = titled_rule(box, {{{}, 46}, {"WIFE"}, {{}, 47}});
  // The titles stand four columns further left than on the individual card: child lines of a
  // marriage card have no marriage number in front.
  rules.marriage_children = titled_rule(box, {{"CHILDREN"},
                                              {{}, 28},
                                              {"SEX"},
                                              {{}, 2},
                                              {"RIN"},
                                              {{}, 2},
                                              {"BIRTH DATE"},
                                              {{}, 3},
                                              {"BIRTH PLACE"},
                                              {{}, 27}});
  rules.upper_connector = upper_connector(box);
  rules.lower_connector = lower_connector(box);
  return rules;
}

std::string upper_connector(const BoxCharacters& box) {
  return box.fill + box.horizontal + box.horizontal + box.tee + box.horizontal + box.horizontal +
         box.fill;
}

std::string lower_connector(const BoxCharacters& box) {
  return box.fill + box.fill + box.fill + box.bottom_left + box.horizontal + box.horizontal +
         box.fill;
}

std::string parent_text(const paf::Database& db, std::uint16_t rin) {
  if (rin == 0) return {};
  std::string text = card_texts::name_text(db, db.individual(rin), rin);
  if (card_texts::is_unknown_name_text(text)) return std::string(kUnknownParent);
  return text;
}

void send_parent_pair(CardEnvironment& env, CardState& state, std::string_view name_text,
                      std::string_view father_text, std::string_view mother_text) {
  const CardRules& rules = card_rules(env.box);
  std::string line;
  line.reserve(name_text.size() + rules.upper_connector.size() + father_text.size() + 8);
  line = name_text;
  line += rules.upper_connector;
  line += father_text;
  send_card_line(env, state, line);

  line.assign(name_text.size(), ' ');
  line += rules.lower_connector;
  line += mother_text;
  send_card_line(env, state, line);
}

std::string event_line(const paf::Database& db, EventLabel label, const paf::PackedDate& date,
                       const paf::PlaceField& place) {
  constexpr std::string_view kGap = "           ";
  std::string_view label_text;
  std::string_view gap = kGap;
  switch (label) {
    case EventLabel::kBorn:
      label_text = "Born:     ";
      gap = "   Place:  ";
      break;
    case EventLabel::kRel:
      label_text = "Rel:      ";
      break;
    case EventLabel::kMarr:
      label_text = "Marr:     ";
      break;
    case EventLabel::kDeath:
      label_text = "Death:    ";
      break;
    case EventLabel::kBurial:
      label_text = "Burial:   ";
      break;
  }
  std::string line;
  line.reserve(label_text.size() + 12 + gap.size() + 35);
  line = label_text;
  line += card_texts::date_text(date);
  line += gap;
  line += card_texts::place_text(db, place);
  return line;
}

void send_person_block(CardEnvironment& env, CardState& state, const paf::IndividualRecord& person,
                       std::string_view name_text, std::string_view father_text,
                       std::string_view mother_text, const paf::MarriageRecord* marriage) {
  using paf::Event;
  send_parent_pair(env, state, name_text, father_text, mother_text);
  const paf::Database& db = env.db;
  send_card_line(
      env, state,
      event_line(db, EventLabel::kBorn, person.date(Event::kBirth), person.place(Event::kBirth)));
  send_card_line(
      env, state,
      event_line(db, EventLabel::kRel, person.date(Event::kRel), person.place(Event::kRel)));
  if (marriage != nullptr) {
    send_card_line(env, state,
                   event_line(db, EventLabel::kMarr, marriage->date(), marriage->place()));
  }
  send_card_line(
      env, state,
      event_line(db, EventLabel::kDeath, person.date(Event::kDeath), person.place(Event::kDeath)));
  send_card_line(env, state,
                 event_line(db, EventLabel::kBurial, person.date(Event::kBurial),
                            person.place(Event::kBurial)));
}

void print_alignment_card(CardEnvironment& env) {
  const BoxCharacters& box = env.box;
  const CardSettings& settings = env.settings;
  const std::string across = repeated(box.horizontal, kFrameInside);
  const std::string inside = repeated(box.fill, kFrameInside);

  std::string bytes = card_line_bytes(settings, box.top_left + across + box.top_right);
  const std::string side = card_line_bytes(settings, box.vertical + inside + box.vertical);
  for (int i = 0; i < kAlignmentFramed - 2; ++i) bytes += side;
  bytes += card_line_bytes(settings, box.bottom_left + across + box.bottom_right);
  bytes += kLineEnd;
  if (settings.form_feed == 'Y') bytes += kFormFeed;
  env.printer.write(bytes);
}

}  // namespace card_printer
