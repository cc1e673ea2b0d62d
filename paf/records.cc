#include "paf/records.h"

#include <algorithm>

namespace paf {
namespace {

std::size_t date_offset(Event event) {
  switch (event) {
    case Event::kBirth:
      return individual_offset::kBirthDate;
    case Event::kRel:
      return individual_offset::kRelDate;
    case Event::kDeath:
      return individual_offset::kDeathDate;
    case Event::kBurial:
      return individual_offset::kBurialDate;
  }
  return individual_offset::kBirthDate;
}

}  // namespace

PlaceField read_place_field(const unsigned char* p) {
  PlaceField place;
  for (int i = 0; i < 4; ++i) place.levels[i] = read_u16(p + 2 * i);
  return place;
}

PackedDate read_packed_date(const unsigned char* p) {
  PackedDate date;
  std::copy(p, p + 4, date.begin());
  return date;
}

PackedDate IndividualRecord::date(Event event) const {
  return read_packed_date(&bytes[date_offset(event)]);
}

PlaceField IndividualRecord::place(Event event) const {
  // Each place follows its date directly.
  return read_place_field(&bytes[date_offset(event) + 4]);
}

PackedDate MarriageRecord::date() const { return read_packed_date(&bytes[marriage_offset::kDate]); }

PlaceField MarriageRecord::place() const {
  return read_place_field(&bytes[marriage_offset::kPlace]);
}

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
  names_.read_part(pointer + 1ull, name_offset::kText, kNameTextLength, text.data());
  return text;
}

std::string Database::stored_text(std::uint16_t pointer, std::size_t limit) const {
  if (pointer == 0) return {};
  const auto field = name_text_field(pointer);
  std::string text;
  for (std::size_t i = 0; i < std::min(limit, field.size()) && field[i] != 0; ++i) {
    text.push_back(static_cast<char>(field[i]));
  }
  return text;
}

NameRecord Database::name_record(std::uint64_t record_number) const {
  NameRecord r;
  names_.read(record_number, r.bytes.data());
  return r;
}

}  // namespace paf
