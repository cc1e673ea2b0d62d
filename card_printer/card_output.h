#pragma once
// What every printed card shares: the card line form (left offset, CR LF), blank lines, the
// line count, begin card, end card, titled rules, connector pieces, the parent pair, event
// lines and the overflow step that continues a full card on a new one.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "card_printer/card_settings.h"
#include "dos/console.h"
#include "paf/records.h"
#include "platform/printer.h"

namespace card_printer {

// Everything a card reads or writes.
struct CardEnvironment {
  const CardSettings& settings;
  const BoxCharacters& box;
  const paf::Database& db;
  platform::PrinterChannel& printer;
  dos::Console& console;
};

// Prints the alignment card: 31 framed lines of 97 characters and an empty 32nd line, then a
// form feed when the form-feed flag is Y.
void print_alignment_card(CardEnvironment& env);

// The screen texts of the two card prompts.
inline constexpr std::string_view kPausePrompt = "press the <ENTER> key to print the card";
inline constexpr std::string_view kOverflowPrompt = "'C'ontinue or 'I'gnore rest of card:  ";

// The settings that count something, as whole numbers (halves to even). A negative left offset
// or autofeed count counts as 0; the card length keeps its sign.
long left_offset_columns(const CardSettings& settings);
long autofeed_lines(const CardSettings& settings);
long card_length_lines(const CardSettings& settings);

// What one record's cards keep while they are printed.
struct CardState {
  long line_count = 0;       // card lines and blank lines of the current card
  long page_number = 1;      // 1 for the first card of a record, 2 for its first continuation
  std::string heading;       // heads each continuation card
  std::string section_rule;  // repeated under the heading of a continuation card; may be empty
  char overflow_answer = 'C';

  // After an answer of I the rest of the record is dropped: no more lines, no more prompts,
  // and the record's end card sends nothing more.
  bool dropped() const { return overflow_answer == 'I'; }
};

// The bytes of a card line: the left offset in blanks, the text, CR LF.
std::string card_line_bytes(const CardSettings& settings, std::string_view text);

// Sends a card line (one printer write) and counts it. Sends nothing once the record is dropped.
void send_card_line(CardEnvironment& env, CardState& state, std::string_view text);
// Sends CR LF alone and counts it. Sends nothing once the record is dropped.
void send_blank_line(CardEnvironment& env, CardState& state);

// The pause prompt (pause flag Y) and the autofeed lines (autofeed flag Y) that come before the
// first line of every card.
void prepare_card(CardEnvironment& env);

// Begins a record's first card: prepare_card, then a fresh state with this heading.
CardState begin_card(CardEnvironment& env, std::string heading);

// Ends a card: a form feed (form-feed flag Y), or blank lines up to the card length. Sends
// nothing once the record is dropped.
void end_card(CardEnvironment& env, CardState& state);

// Ends the full card, asks "'C'ontinue or 'I'gnore rest of card:  " and, on C, begins the
// continuation card: heading line with the page number, then (when the section rule is not
// empty) a blank line and the rule. On I the record is dropped.
void overflow_step(CardEnvironment& env, CardState& state);

// Runs the overflow step when `full` is true and the record is still printing. Returns true
// when the next line is to be sent (it fitted, or the user answered C).
bool make_room(CardEnvironment& env, CardState& state, bool full);

// A titled rule: titles set into runs of the horizontal line character.
struct RulePiece {
  std::string_view title;  // a title, or empty for a run
  int run = 0;             // horizontal line characters of a run
};
std::string titled_rule(const BoxCharacters& box, std::initializer_list<RulePiece> pieces);

// The seven-character pieces that join a person to the father and the mother.
std::string upper_connector(const BoxCharacters& box);
std::string lower_connector(const BoxCharacters& box);

// The titled rules and connector pieces of both cards, built once for a box character set.
struct CardRules {
  std::string spouse;               // individual card, above the marriages
  std::string individual_children;  // individual card, above the children
  std::string husband, wife;        // marriage card
  std::string marriage_children;    // marriage card, above the children
  std::string upper_connector, lower_connector;
};
const CardRules& card_rules(const BoxCharacters& box);

// The numbers met in one walk along a marriage chain or a child chain, so that a chain of
// damaged data that comes back to a record already visited ends there. Starting a walk costs
// nothing (a stamp per number, no clearing).
class ChainWalk {
 public:
  ChainWalk();
  // True the first time `number` is met in this walk.
  bool first_visit(std::uint16_t number);

 private:
  std::uint32_t* stamps_;
  std::uint32_t walk_;
};

// The text shown for a parent: empty for RIN 0, "UNKNOWN" for a person with neither surname
// nor given names, the parent's name text otherwise.
inline constexpr std::string_view kUnknownParent = "UNKNOWN";
std::string parent_text(const paf::Database& db, std::uint16_t rin);

// The two lines of a person with the person's parents.
void send_parent_pair(CardEnvironment& env, CardState& state, std::string_view name_text,
                      std::string_view father_text, std::string_view mother_text);

// Label, date text, gap and place text of one event.
enum class EventLabel { kBorn, kRel, kMarr, kDeath, kBurial };
std::string event_line(const paf::Database& db, EventLabel label, const paf::PackedDate& date,
                       const paf::PlaceField& place);

// The parent pair and the event lines of one person. With `marriage`, a "Marr:" line of that
// marriage stands between "Rel:" and "Death:".
void send_person_block(CardEnvironment& env, CardState& state, const paf::IndividualRecord& person,
                       std::string_view name_text, std::string_view father_text,
                       std::string_view mother_text, const paf::MarriageRecord* marriage = nullptr);

}  // namespace card_printer
