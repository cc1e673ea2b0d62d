// The two cards from arbitrary data files: the input holds the card settings, a RIN and an
// MRIN, the answers the user gives and the bytes of INDIV2.DAT, NAME2.DAT and MARR2.DAT. An
// individual card and a marriage card are printed into a recording printer, and the printed
// bytes are checked: every write is a CR LF-ended card line, a run of blank lines or a form
// feed; each card has exactly its length; the first line is the name text or the title. The
// keyboard never runs dry, so a card that keeps printing or keeps asking is caught by caps
// worked out from how many records the files hold.
//
// Input layout (every field reads as 0 past the end):
//   flags     bit 0 pause Y, bit 1 form feed Y, bit 2 autofeed Y, bit 3 line-drawing box,
//             bits 4-5 which cards (0 individual, 1 marriage, 2-3 both), bit 6 replacement
//             characters from the input, bit 7 alignment card too
//   length    card length = byte % 111 - 11 (0 becomes 32, as parsing makes it)
//   autofeed  autofeed count = byte % 100
//   offset    left offset = byte % 110 - 10
//   rin, mrin two bytes each; typed: byte % 4 adds 0, 0.5, 0.4 or 0.6 to both; with bit 2
//             four more bytes give one float typed for both (no card when it selects none)
//   keys      count byte (count % 16 + 1), then one byte per key of the repeating answers
//   8 bytes of replacement characters when bit 6 is set, read as ZEB.CFG's second line
//   two-byte lengths of INDIV2.DAT and NAME2.DAT, their bytes, then MARR2.DAT to the end
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "basic/basic_number.h"
#include "card_printer/alignment_card.h"
#include "card_printer/card_form.h"
#include "card_printer/card_output.h"
#include "card_printer/individual_card.h"
#include "card_printer/marriage_card.h"
#include "card_printer/option_file.h"
#include "card_texts/date_text.h"
#include "card_texts/name_text.h"
#include "card_texts/place_text.h"
#include "dos/console.h"
#include "paf/records.h"
#include "platform/printer.h"
#include "platform/record_file.h"
#include "tests/fuzz/fuzz_input.h"
#include "zeb/console_prompts.h"
#include "zeb/main_menu.h"

namespace {

using fuzz::check;

// Cuts the printed bytes into units, whatever writes they came in: a form feed alone, or one
// line up to and including its CR LF (bytes after the last CR LF form the last unit). Stops a
// card that prints far more than its data can fill.
class CheckedPrinter : public platform::PrinterChannel {
 public:
  explicit CheckedPrinter(std::size_t byte_cap) : byte_cap_(byte_cap) {}
  void write(std::string_view bytes) override {
    total_ += bytes.size();
    if (total_ > byte_cap_) fuzz::finding("a card prints more than its data can fill");
    for (char c : bytes) {
      if (c == '\f' && pending_.empty()) {
        units_.emplace_back(1, c);
        continue;
      }
      pending_ += c;
      if (c == '\n' && pending_.size() >= 2 && pending_[pending_.size() - 2] == '\r') {
        units_.push_back(std::move(pending_));
        pending_.clear();
      }
    }
  }
  void flush() override {}
  std::vector<std::string> writes() const {
    std::vector<std::string> units = units_;
    if (!pending_.empty()) units.push_back(pending_);
    return units;
  }

 private:
  std::size_t byte_cap_;
  std::size_t total_ = 0;
  std::vector<std::string> units_;
  std::string pending_;
};

// The user's answers, repeated for as long as they are asked for, up to a cap.
class RepeatingKeys : public dos::KeySource {
 public:
  RepeatingKeys(std::vector<dos::Key> pattern, std::size_t cap)
      : pattern_(std::move(pattern)), cap_(cap) {}
  std::optional<dos::Key> next_key() override {
    if (given_ >= cap_) fuzz::finding("a card keeps asking for keys");
    const dos::Key& key = pattern_[given_++ % pattern_.size()];
    if (key == "C" || key == "c") ++continue_keys_;
    return key;
  }
  std::size_t continue_keys() const { return continue_keys_; }

 private:
  std::vector<dos::Key> pattern_;
  std::size_t cap_;
  std::size_t given_ = 0;
  std::size_t continue_keys_ = 0;
};

dos::Key key_for(std::uint8_t b) {
  static const dos::Key kKeys[] = {
      "C", "c", "I", "i", "\r", "\n", "x", " ", "\b", "\x7f", dos::extended_key(59)};
  return kKeys[b % (sizeof kKeys / sizeof kKeys[0])];
}

std::uint64_t records_in(const platform::RecordFile& file) { return file.record_count(); }

struct CardRun {
  std::vector<std::string> writes;
  std::size_t continue_keys = 0;
};

// Prints one card with fresh keys and a fresh printer.
template <typename Print>
CardRun run_card(const card_printer::CardForm& form, const card_printer::BoxCharacters& box,
                 const paf::Database& db, const std::vector<dos::Key>& pattern,
                 std::uint64_t content_lines, Print print) {
  // A line, the overflow step before it (blank lines, autofeed, heading, rule) and its prompt
  // stay well within these.
  CheckedPrinter printer((content_lines + 4) * 8000);
  RepeatingKeys keys(pattern, (content_lines + 4) * 2 * pattern.size());
  dos::Console console(keys);
  zeb::ConsolePrompts prompts(console);
  card_printer::CardEnvironment env{form, box, db, printer, prompts};
  print(env);
  return {printer.writes(), keys.continue_keys()};
}

bool is_blank_run(const std::string& w) {
  if (w.empty() || w.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < w.size(); i += 2) {
    if (w[i] != '\r' || w[i + 1] != '\n') return false;
  }
  return true;
}

// Every write is a form feed, a run of blank lines or one card line; returns the lines sent.
std::uint64_t check_writes(const card_printer::CardForm& form, const CardRun& run,
                           std::size_t widest_text, std::size_t* form_feeds) {
  const std::size_t offset = static_cast<std::size_t>(form.left_offset);
  std::uint64_t lines = 0;
  *form_feeds = 0;
  for (const std::string& w : run.writes) {
    if (w == "\f") {
      check(form.form_feed, "form feed with the form-feed flag N");
      ++*form_feeds;
    } else if (is_blank_run(w)) {
      lines += w.size() / 2;
    } else {
      check(w.size() >= offset + 2 && w.compare(w.size() - 2, 2, "\r\n") == 0,
            "a card line does not end with CR LF");
      check(w.find_first_not_of(' ') >= offset, "a card line lacks its left offset");
      check(w.size() - offset - 2 <= widest_text, "a card line is wider than the card");
      ++lines;
    }
  }
  return lines;
}

// Lines and form feeds of a whole record: every card ends at its length (form-feed flag N) or
// with one form feed, and begins with its autofeed lines.
void check_card_ends(const card_printer::CardForm& form, const CardRun& run, std::uint64_t lines,
                     std::size_t form_feeds, long shortest_full_length) {
  const std::uint64_t cards_printed = 1 + run.continue_keys;
  if (form.pause) return;  // C typed at the pause prompt is no continuation
  if (form.form_feed) {
    check(form_feeds == cards_printed, "not one form feed per card");
    return;
  }
  const long length = form.card_length;
  if (length < shortest_full_length) return;  // the fixed lines alone overrun such a card
  const std::uint64_t autofeed =
      form.autofeed ? static_cast<std::uint64_t>(form.autofeed_lines) : 0;
  check(lines == cards_printed * (static_cast<std::uint64_t>(length) + autofeed),
        "a card does not have exactly its length");
}

// The first card line: the autofeed lines before it may come in several writes.
std::size_t first_line_index(const card_printer::CardForm& form, const CardRun& run) {
  std::size_t first = 0;
  if (form.autofeed) {
    while (first < run.writes.size() && is_blank_run(run.writes[first])) ++first;
  }
  return first;
}

void check_texts(const paf::Database& db, const paf::IndividualRecord& person, float rin) {
  check(card_texts::name_text(db, person, rin).size() == 45, "name text is not 45 characters");
  for (paf::Event event :
       {paf::Event::kBirth, paf::Event::kRel, paf::Event::kDeath, paf::Event::kBurial}) {
    check(card_texts::date_text(person.date(event)).size() == 12, "date text is not 12 characters");
    check(card_texts::place_text(db, person.place(event)).size() <= 35,
          "place text is longer than 35 characters");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t flags = input.byte();

  card_printer::CardSettings settings;
  settings.pause = (flags & 1) != 0 ? 'Y' : 'N';
  settings.form_feed = (flags & 2) != 0 ? 'Y' : 'N';
  settings.autofeed = (flags & 4) != 0 ? 'Y' : 'N';
  settings.alternate = (flags & 8) != 0 ? 'N' : 'Y';
  settings.card_length = static_cast<float>(input.byte() % 111) - 11;
  if (settings.card_length == 0) settings.card_length = 32;
  settings.autofeed_count = static_cast<float>(input.byte() % 100);
  settings.left_offset = static_cast<float>(input.byte() % 110) - 10;
  const card_printer::CardForm form = card_printer::resolve_card_form(settings);

  const std::uint16_t rin_number = input.u16();
  const std::uint16_t mrin_number = input.u16();
  static const float kFractions[] = {0.0f, 0.5f, 0.4f, 0.6f};
  const std::uint8_t typed = input.byte();
  float rin = static_cast<float>(rin_number) + kFractions[typed % 4];
  float mrin = static_cast<float>(mrin_number) + kFractions[typed % 4];
  if ((typed & 4) != 0) {
    // Any number the user can type: a finite 32-bit float.
    const std::uint32_t bits = static_cast<std::uint32_t>(input.u16()) | (input.u16() << 16);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) return 0;
    rin = mrin = value;
  }

  std::vector<dos::Key> pattern;
  for (int n = input.byte() % 16 + 1; n > 0; --n) pattern.push_back(key_for(input.byte()));
  auto has = [&](std::initializer_list<const char*> wanted) {
    return std::any_of(pattern.begin(), pattern.end(), [&](const dos::Key& key) {
      return std::find(wanted.begin(), wanted.end(), key) != wanted.end();
    });
  };
  if (!has({"C", "c", "I", "i"})) pattern.push_back("C");
  if (form.pause && !has({"\r", "\n"})) pattern.push_back("\r");

  std::string replacement = card_printer::kInitialReplacementCharacters;
  if ((flags & 64) != 0) {
    // As zeb reads them from ZEB.CFG's second line; one shorter than eight is not used.
    const auto content = card_printer::option_file_content("<X>\r\n" + input.text(8) + "\r\n");
    if (content && content->replacement_characters.size() >= 8) {
      replacement = content->replacement_characters;
    }
  }
  card_printer::BoxCharacters box;
  if (form.line_drawing) {
    box = {"\xDA", "\xBF", "\xC0", "\xD9", "\xB3", "\xC4", "\xC2", " "};
  } else {
    auto at = [&](std::size_t i) { return replacement.substr(i, 1); };
    box = {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
  }

  const std::size_t individual_length = input.u16();
  const std::size_t name_length = input.u16();
  std::string individuals = input.text(individual_length);
  std::string names = input.text(name_length);
  std::string marriages = input.rest();
  const paf::Database db(
      platform::RecordFile::from_bytes(std::move(individuals), paf::kIndividualRecordLength),
      platform::RecordFile::from_bytes(std::move(names), paf::kNameRecordLength),
      platform::RecordFile::from_bytes(std::move(marriages), paf::kMarriageRecordLength));

  const std::uint64_t people = records_in(db.individual_file()) + 1;
  const std::uint64_t couples = records_in(db.marriage_file()) + 1;
  const int which = (flags >> 4) & 3;

  // The selection fetches the record the typed number selects, or prints no card.
  const std::optional<std::uint64_t> person_record = card_printer::selected_record_number(rin);
  if (which != 1 && person_record) {
    const paf::IndividualRecord person = db.individual_record(*person_record);
    check_texts(db, person, rin);
    const std::uint64_t content = 10 + couples + couples * people;
    const CardRun run = run_card(form, box, db, pattern, content, [&](auto& env) {
      card_printer::print_individual_card(env, rin, person);
    });
    std::size_t form_feeds = 0;
    // List lines from marriage 100 000 on would be wider still; no file holds that many.
    const std::uint64_t lines = check_writes(form, run, 105, &form_feeds);
    check_card_ends(form, run, lines, form_feeds, 21);
    const std::size_t first = first_line_index(form, run);
    if (first < run.writes.size() && run.writes[first] != "\f" &&
        !is_blank_run(run.writes[first])) {
      const std::string& line = run.writes[first];
      const std::size_t offset = static_cast<std::size_t>(form.left_offset);
      check(line.compare(offset, 45, card_texts::name_text(db, person, rin)) == 0,
            "the individual card does not begin with the name text");
    }
  }

  const std::optional<std::uint64_t> marriage_record = card_printer::selected_record_number(mrin);
  if (which != 0 && marriage_record) {
    const paf::MarriageRecord marriage = db.marriage_record(*marriage_record);
    const std::uint64_t content = 19 + people;
    const CardRun run = run_card(form, box, db, pattern, content, [&](auto& env) {
      card_printer::print_marriage_card(env, mrin, marriage);
    });
    std::size_t form_feeds = 0;
    const std::uint64_t lines = check_writes(form, run, 97, &form_feeds);
    check_card_ends(form, run, lines, form_feeds, 21);
    const std::size_t first = first_line_index(form, run);
    const std::string title = "MARRIAGE CARD:  MRIN=" + basic::number_text(mrin) + " ";
    const std::string offset(static_cast<std::size_t>(form.left_offset), ' ');
    check(first < run.writes.size() && run.writes[first] == offset + title + "\r\n",
          "the marriage card does not begin with its title");
  }

  if ((flags & 128) != 0) {
    const CardRun run = run_card(form, box, db, pattern, 32,
                                 [&](auto& env) { card_printer::print_alignment_card(env); });
    std::string bytes;
    for (const std::string& w : run.writes) bytes += w;
    const std::size_t offset = static_cast<std::size_t>(form.left_offset);
    const std::size_t expected = 31 * (offset + 97 + 2) + 2 + (form.form_feed ? 1 : 0);
    check(bytes.size() == expected, "the alignment card has the wrong size");
  }
  return 0;
}
