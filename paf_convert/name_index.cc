/*
 * Builds the index as one string: individuals and then marriages become entries that hold a
 * finished line and its sort keys, the entries are sorted if name order is asked for, and the
 * lines are joined under headings. The individuals must come first, because their pass fills the
 * table of present RINs in which the marriage pass looks up husbands and wives. Names are cut and
 * folded in code page 437, where a character is one byte, and the lines hold them as UTF-8.
 */
#include "paf_convert/name_index.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "card_texts/date_text.h"
#include "card_texts/filing_text.h"
#include "card_texts/name_text.h"
#include "paf_convert/paf_record_text.h"
#include "paf_convert/text_encoding.h"

namespace paf_convert {
namespace {

constexpr std::size_t kNameTextWidth = 45;
// The name text without its RIN field: the joined name, a blank and the sex code. The index
// shows the RIN in a column of its own.
constexpr std::size_t kNameAndSexWidth = 39;

// A name text for the screen: code page 437 as UTF-8, NULs as blanks.
std::string shown(const std::string& cp437) { return dos::cp437_to_utf8(cp437); }

// Sorting form of a code page 437 text: capitals, accented letters as their plain letter.
std::string folded(std::string_view cp437) { return card_texts::filing_text(cp437); }

std::string raw_text(const paf::Database& db, std::uint16_t pointer) {
  return db.stored_text(pointer, paf::kNameTextLength - 1);
}

// The folded names an entry is sorted by. Both parts are empty for a person without name texts and
// for a spouse shown as UNKNOWN.
struct NameKey {
  std::string surname;
  std::string given;
  bool empty() const { return surname.empty() && given.empty(); }
};

NameKey name_key(const paf::Database& db, const paf::IndividualRecord& person) {
  NameKey key;
  key.surname = folded(raw_text(db, person.surname()));
  for (int i = 0; i < 4; ++i) {
    const std::string piece = folded(raw_text(db, person.given_name(i)));
    // An empty piece must not add a blank: "JOHN", "" and "HENRY" become "JOHN HENRY".
    if (piece.empty()) continue;
    if (!key.given.empty()) key.given += ' ';
    key.given += piece;
  }
  return key;
}

// Named people first, by surname and given names.
bool before(const NameKey& a, const NameKey& b) {
  // false sorts before true, so empty keys go last. A person with given names alone is not empty
  // and comes before those with surnames, since an empty surname is the smallest.
  return std::make_tuple(a.empty(), a.surname, a.given) <
         std::make_tuple(b.empty(), b.surname, b.given);
}

std::string right_aligned(std::uint32_t n, std::size_t width) {
  std::string s = std::to_string(n);
  // 7 in a width of 5 gets four blanks before it; a number wider than the column is kept whole.
  return std::string(s.size() < width ? width - s.size() : 0, ' ') + s;
}

std::string padded(std::string text, std::size_t width) {
  // Width in characters of the code page 437 text, before it becomes UTF-8.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

void end_line(std::string& out, std::string line) {
  // For a line of blanks alone the search gives npos, and npos + 1 is 0, so the whole line is
  // erased.
  line.erase(line.find_last_not_of(' ') + 1);
  out += line;
  out += '\n';
}

}  // namespace

std::string name_index(const paf::Database& db, IndexOrder order,
                       const std::optional<paf::FamilyLine>& line) {
  struct Entry {
    std::uint32_t number;
    NameKey key;
    NameKey second_key;
    std::string line;
  };
  std::vector<Entry> people;
  // The count includes record 0, which the loop passes over. The cap of 65536 makes 65535 the
  // highest RIN, the largest number 16 bits can hold.
  const auto individual_count = std::min<std::uint64_t>(db.individual_file().record_count(), 65536);
  std::vector<bool> present(individual_count, false);
  for (std::uint32_t rin = 1; rin < individual_count; ++rin) {
    const paf::IndividualRecord person = db.individual(rin);
    if (is_all_zero(person.bytes.data(), person.bytes.size())) continue;
    // Set before the family line is asked, so that a marriage can still name a spouse who is left
    // out of the list of individuals.
    present[rin] = true;
    if (line && !line->keeps_person(rin)) continue;
    // The name is cut before it becomes UTF-8, so that the width counts characters and no letter
    // is split.
    const std::string text =
        right_aligned(rin, 5) + "  " +
        shown(card_texts::name_text(db, person, float(rin)).substr(0, kNameAndSexWidth)) + "  " +
        card_texts::date_text(person.date(paf::Event::kBirth));
    people.push_back({rin, name_key(db, person), {}, text});
  }

  auto spouse = [&](std::uint16_t rin, NameKey& key) {
    // RIN 0, a RIN past the end and an all-zero record end here. The key stays empty, which files
    // the entry after those with a name in that position.
    if (rin == 0 || rin >= individual_count || !present[rin])
      return padded("UNKNOWN", kNameTextWidth);
    const paf::IndividualRecord person = db.individual(rin);
    key = name_key(db, person);
    return shown(card_texts::name_text(db, person, float(rin)));
  };
  std::vector<Entry> marriages;
  const auto marriage_count = std::min<std::uint64_t>(db.marriage_file().record_count(), 65536);
  for (std::uint32_t mrin = 1; mrin < marriage_count; ++mrin) {
    const paf::MarriageRecord m = db.marriage(mrin);
    if (is_all_zero(m.bytes.data(), m.bytes.size())) continue;
    if (line && !line->keeps_marriage(m)) continue;
    Entry entry{mrin, {}, {}, {}};
    // The two calls fill different keys, so it does not matter which of them is evaluated first.
    entry.line = right_aligned(mrin, 5) + "  " + spouse(m.husband(), entry.key) + "  " +
                 spouse(m.wife(), entry.second_key) + "  " + card_texts::date_text(m.date());
    marriages.push_back(std::move(entry));
  }

  // Number order needs no sorting, since both loops went upwards by number.
  if (order == IndexOrder::kName) {
    // Compares the first key, then the second, then the number. Individuals have an empty second
    // key, so people of the same name follow each other by RIN.
    auto by_name = [](const Entry& a, const Entry& b) {
      if (before(a.key, b.key)) return true;
      if (before(b.key, a.key)) return false;
      if (before(a.second_key, b.second_key)) return true;
      if (before(b.second_key, a.second_key)) return false;
      return a.number < b.number;
    };
    std::stable_sort(people.begin(), people.end(), by_name);
    std::stable_sort(marriages.begin(), marriages.end(), by_name);
  }

  std::string out;
  end_line(out, "Individuals: " + std::to_string(people.size()));
  // The heading starts with five columns for the number and two blanks, as the lines below it do.
  end_line(out, "  RIN  " + padded("Name", kNameAndSexWidth) + "  Born");
  for (const Entry& e : people) end_line(out, e.line);
  out += '\n';
  end_line(out, "Marriages: " + std::to_string(marriages.size()));
  end_line(out, " MRIN  " + padded("Husband", kNameTextWidth) + "  " +
                    padded("Wife", kNameTextWidth) + "  Married");
  for (const Entry& e : marriages) end_line(out, e.line);
  return out;
}

}  // namespace paf_convert
