/*
 * Fetches records from the three files a Database owns, either by a record number that starts at 1
 * or by a pointer that starts at 0. A fetch copies bytes into a record or array of its own, or
 * hands out a view that may point into a file's block cache and then holds just until refresh().
 */
#include "paf/records.h"

#include <algorithm>

namespace paf {

std::array<unsigned char, kNameTextLength> NameRecord::text_field() const {
  std::array<unsigned char, kNameTextLength> text;
  std::copy_n(bytes.begin() + name_offset::kText, kNameTextLength, text.begin());
  return text;
}

bool Database::refresh() const {
  // All three are looked at, whichever changed.
  const bool individuals = individuals_.refresh();
  const bool names = names_.refresh();
  const bool marriages = marriages_.refresh();
  // Joining the refresh() calls themselves with || would stop at the first changed file and leave
  // the later ones unrefreshed.
  return individuals || names || marriages;
}

Database::Database(platform::RecordFile individuals, platform::RecordFile names,
                   platform::RecordFile marriages)
    : individuals_(std::move(individuals)),
      names_(std::move(names)),
      marriages_(std::move(marriages)) {}

IndividualRecord Database::individual_record(std::uint64_t record_number) const {
  IndividualRecord r;
  individuals_.read(record_number, r.bytes.data());
  return r;
}

MarriageRecord Database::marriage_record(std::uint64_t record_number) const {
  MarriageRecord r;
  marriages_.read(record_number, r.bytes.data());
  return r;
}

std::array<unsigned char, kNameTextLength> Database::name_text_field(std::uint32_t pointer) const {
  std::array<unsigned char, kNameTextLength> text;
  // The 1ull widens the sum to 64 bits, so pointer 0xFFFFFFFF gives record 4294967296 instead of
  // wrapping to 0.
  names_.read_part(pointer + 1ull, name_offset::kText, kNameTextLength, text.data());
  return text;
}

std::string Database::stored_text(std::uint16_t pointer, std::size_t limit) const {
  // Without this test, pointer 0 would fetch the text of record 1.
  if (pointer == 0) return {};
  const auto field = name_text_field(pointer);
  std::string text;
  // A text may fill all 17 bytes with no NUL after it, so the field size bounds the loop even when
  // `limit` is larger.
  for (std::size_t i = 0; i < std::min(limit, field.size()) && field[i] != 0; ++i) {
    text.push_back(static_cast<char>(field[i]));
  }
  return text;
}

IndividualView Database::individual_by_number(std::uint64_t record_number,
                                              IndividualRecord& scratch) const {
  if (const unsigned char* bytes = individuals_.record_in_place(record_number)) {
    return IndividualView(bytes);
  }
  individuals_.read(record_number, scratch.bytes.data());
  // The returned view points at `scratch`, which must outlive it; when the record was found in the
  // cache, `scratch` is left untouched.
  return scratch;
}

MarriageView Database::marriage_by_number(std::uint64_t record_number,
                                          MarriageRecord& scratch) const {
  if (const unsigned char* bytes = marriages_.record_in_place(record_number)) {
    return MarriageView(bytes);
  }
  marriages_.read(record_number, scratch.bytes.data());
  return scratch;
}

NameRecord Database::name_record(std::uint64_t record_number) const {
  NameRecord r;
  names_.read(record_number, r.bytes.data());
  return r;
}

}  // namespace paf
