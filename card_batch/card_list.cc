/*
 * Works out which cards to print and in what order. Numbers are selected first, with a test for
 * records in use; then the surname and the family line each strike out what does not match, and
 * sorting by name comes last, on what is left. Names are cut out of the name text of the cards,
 * and surnames are compared as filing texts, so the typed and the stored one must go through the
 * same conversion.
 */
#include "card_batch/card_list.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "card_texts/filing_text.h"
#include "card_texts/name_text.h"
#include "paf_convert/line_options.h"
#include "paf_convert/text_encoding.h"

namespace card_batch {
namespace {

// Columns 1-37 of a name text hold the joined name: the surname, a comma, the given names.
constexpr std::size_t kJoinedNameColumns = 37;
// The surname is at most 16 characters, so its comma stands in the first 17 columns.
constexpr std::size_t kSurnameCommaLimit = 16;

std::string without_blanks_around(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A record filled with zero bytes counts as not in use.
bool in_use(const unsigned char* bytes, std::size_t length) {
  return std::any_of(bytes, bytes + length, [](unsigned char b) { return b != 0; });
}

// A file of 101 records has 100 as its last number. A count of 0 is handled apart because count -
// 1 would wrap round to a huge value.
std::uint32_t last_number(const platform::RecordFile& file) {
  const std::uint64_t count = file.record_count();
  // Number n reads record n + 1; the numbers of the cards stay far below this.
  return count == 0 ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(count - 1, 1u << 24));
}

struct FilingKey {
  bool unnamed = false;  // no surname and no given names: filed after everyone else
  std::string surname, given, printed_surname, printed_given;

  // The order of the fields is the filing order: false sorts before true, so named people come
  // first, and the printed texts only separate names whose filing texts are equal. The tuple
  // refers to the members, so the key must outlive it.
  auto tie() const { return std::tie(unnamed, surname, given, printed_surname, printed_given); }
};

FilingKey filing_key(const paf::Database& db, std::uint32_t rin) {
  // Number 0 means no person, as when a marriage lacks a husband or wife; no record is read for
  // it.
  if (rin == 0) {
    FilingKey none;
    none.unnamed = true;
    return none;
  }
  const paf::IndividualRecord person = db.individual(rin);
  FilingKey key;
  key.printed_surname = printed_surname(db, person);
  key.printed_given = printed_given_names(db, person);
  key.unnamed = key.printed_surname.empty() && key.printed_given.empty();
  key.surname = card_texts::filing_text(key.printed_surname);
  key.given = card_texts::filing_text(key.printed_given);
  return key;
}

}  // namespace

// CardChoice::surname must have this form, because choose_cards compares it for equality with the
// filing text of each stored surname.
std::string surname_for_filing(std::string_view typed) {
  int replaced = 0;
  return card_texts::filing_text(
      without_blanks_around(paf_convert::utf8_to_cp437(typed, replaced)));
}

std::string printed_surname(const paf::Database& db, const paf::IndividualRecord& person) {
  // The name text of the person without given names: the surname and its comma.
  paf::IndividualRecord surname_only = person;
  std::fill_n(surname_only.bytes.begin() + paf::individual_offset::kGivenNames, 8, 0);
  const std::string text = card_texts::name_text(db, surname_only, 0);
  // Searching backward from index 16 finds the joining comma even if the surname holds one itself.
  // "SMITH," has it at index 5, which leaves "SMITH"; without a comma the whole text is kept.
  const std::size_t comma = text.rfind(',', kSurnameCommaLimit);
  return without_blanks_around(std::string_view(text).substr(0, comma));
}

std::string printed_given_names(const paf::Database& db, const paf::IndividualRecord& person) {
  // The name text of the person without a surname: a comma and the given names.
  paf::IndividualRecord given_only = person;
  std::fill_n(given_only.bytes.begin() + paf::individual_offset::kSurname, 2, 0);
  const std::string text = card_texts::name_text(db, given_only, 0);
  // Skips the comma at index 0 and takes up to 36 characters, so later columns stay out of the
  // name. The text must not be empty, or substr throws.
  return without_blanks_around(std::string_view(text).substr(1, kJoinedNameColumns - 1));
}

CardList choose_cards(const paf::Database& db, const CardChoice& choice) {
  CardList list;
  // Reads *choice.surname, so it may be called only when a surname was given.
  const auto has_surname = [&](std::uint32_t rin) {
    return rin != 0 &&
           card_texts::filing_text(printed_surname(db, db.individual(rin))) == *choice.surname;
  };
  if (choice.people) {
    list.people = selected_numbers(*choice.people, last_number(db.individual_file()), "RIN",
                                   [&](std::uint32_t rin) {
                                     const paf::IndividualRecord person = db.individual(rin);
                                     return in_use(person.bytes.data(), person.bytes.size());
                                   });
  }
  if (choice.marriages) {
    list.marriages = selected_numbers(*choice.marriages, last_number(db.marriage_file()), "MRIN",
                                      [&](std::uint32_t mrin) {
                                        const paf::MarriageRecord marriage = db.marriage(mrin);
                                        return in_use(marriage.bytes.data(), marriage.bytes.size());
                                      });
  }
  if (choice.surname) {
    std::erase_if(list.people, [&](std::uint32_t rin) { return !has_surname(rin); });
    std::erase_if(list.marriages, [&](std::uint32_t mrin) {
      const paf::MarriageRecord marriage = db.marriage(mrin);
      // One partner with the surname is enough to keep the marriage.
      return !has_surname(marriage.husband()) && !has_surname(marriage.wife());
    });
  }
  if (choice.line.any()) {
    paf_convert::check_line_roots(db, choice.line);
    paf::FamilyLine line = paf::family_line(db, choice.line);
    std::erase_if(list.people, [&](std::uint32_t rin) { return !line.keeps_person(rin); });
    std::erase_if(list.marriages,
                  [&](std::uint32_t mrin) { return !line.keeps_marriage(db.marriage(mrin)); });
    // Moved out only after both lists are filtered, as the filters still use `line`.
    list.line_damage = std::move(line.damage);
  }
  if (choice.order == CardOrder::kName) {
    struct Keyed {
      FilingKey first, second;
      std::uint32_t number;
    };
    // The number decides between equal names, which gives a fixed order although std::sort does
    // not keep equal elements in place.
    const auto by_name = [](const Keyed& a, const Keyed& b) {
      if (a.first.tie() != b.first.tie()) return a.first.tie() < b.first.tie();
      if (a.second.tie() != b.second.tie()) return a.second.tie() < b.second.tie();
      return a.number < b.number;
    };
    // Keys are made once for each number, because making one reads a record and builds its name
    // texts, too much to repeat in every comparison.
    const auto sort = [&](std::vector<std::uint32_t>& numbers, auto keys_of) {
      std::vector<Keyed> keyed;
      keyed.reserve(numbers.size());
      for (std::uint32_t n : numbers) keyed.push_back(keys_of(n));
      std::sort(keyed.begin(), keyed.end(), by_name);
      for (std::size_t i = 0; i < keyed.size(); ++i) numbers[i] = keyed[i].number;
    };
    // A person has no second name, so that key is equal for all and ties go straight to the RIN.
    sort(list.people, [&](std::uint32_t rin) { return Keyed{filing_key(db, rin), {}, rin}; });
    sort(list.marriages, [&](std::uint32_t mrin) {
      const paf::MarriageRecord marriage = db.marriage(mrin);
      // Filed by husband, then wife; with no husband the marriage comes after those with a named
      // one, whatever the wife is called.
      return Keyed{filing_key(db, marriage.husband()), filing_key(db, marriage.wife()), mrin};
    });
  }
  return list;
}

}  // namespace card_batch
