#pragma once
// The three record files of a PAF 2 database and their record layouts: INDIV2.DAT (92-byte
// individual records), NAME2.DAT (21-byte name records) and MARR2.DAT (28-byte marriage
// records). Numbers inside records are two-byte little-endian unsigned values; number n
// selects record n + 1 of its file, and 0 means "none" wherever the reader tests for it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "paf/packed_date.h"
#include "platform/record_file.h"

namespace paf {

inline constexpr std::size_t kIndividualRecordLength = 92;
inline constexpr std::size_t kNameRecordLength = 21;
inline constexpr std::size_t kMarriageRecordLength = 28;
inline constexpr std::size_t kNameTextLength = 17;

// Four level pointers: level 1 first.
struct PlaceField {
  std::array<std::uint16_t, 4> levels{};
};

inline std::uint16_t read_u16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline void write_u16(unsigned char* p, std::uint16_t value) {
  p[0] = static_cast<unsigned char>(value & 0xFF);
  p[1] = static_cast<unsigned char>(value >> 8);
}

// Offsets of the fields the system reads.
namespace individual_offset {
inline constexpr std::size_t kSurname = 0;
inline constexpr std::size_t kGivenNames = 2;  // four pointers: 2, 4, 6, 8
inline constexpr std::size_t kSex = 10;
inline constexpr std::size_t kBirthDate = 11;
inline constexpr std::size_t kBirthPlace = 15;
inline constexpr std::size_t kRelDate = 23;
inline constexpr std::size_t kRelPlace = 27;
inline constexpr std::size_t kDeathDate = 35;
inline constexpr std::size_t kDeathPlace = 39;
inline constexpr std::size_t kBurialDate = 47;
inline constexpr std::size_t kBurialPlace = 51;
inline constexpr std::size_t kNextSibling = 74;
inline constexpr std::size_t kFirstMarriage = 76;
inline constexpr std::size_t kParentsMarriage = 78;
}  // namespace individual_offset

namespace marriage_offset {
inline constexpr std::size_t kHusband = 0;
inline constexpr std::size_t kWife = 2;
inline constexpr std::size_t kFirstChild = 4;
inline constexpr std::size_t kDate = 6;
inline constexpr std::size_t kPlace = 10;
inline constexpr std::size_t kHusbandNext = 23;  // odd offsets, as the file has them
inline constexpr std::size_t kWifeNext = 25;
}  // namespace marriage_offset

namespace name_offset {
inline constexpr std::size_t kText = 2;
}

// Which event of an individual record.
enum class Event { kBirth, kRel, kDeath, kBurial };

inline PlaceField read_place_field(const unsigned char* p) {
  PlaceField place;
  for (int i = 0; i < 4; ++i) place.levels[i] = read_u16(p + 2 * i);
  return place;
}
inline PackedDate read_packed_date(const unsigned char* p) {
  PackedDate date;
  std::copy_n(p, 4, date.begin());
  return date;
}

// The fields of an individual record, read from its bytes wherever they are: a record of its
// own (IndividualRecord) or one in place in the file's block cache (IndividualView).
template <typename Record>
class IndividualFields {
 public:
  std::uint16_t u16(std::size_t offset) const { return read_u16(at(offset)); }
  std::uint16_t surname() const { return u16(individual_offset::kSurname); }
  // Given-name pointer i = 0..3.
  std::uint16_t given_name(int i) const { return u16(individual_offset::kGivenNames + 2 * i); }
  unsigned char sex() const { return *at(individual_offset::kSex); }
  bool is_male() const { return sex() == 'M'; }
  PackedDate date(Event event) const { return read_packed_date(at(date_offset(event))); }
  // Each place follows its date directly.
  PlaceField place(Event event) const { return read_place_field(at(date_offset(event) + 4)); }
  std::uint16_t next_sibling() const { return u16(individual_offset::kNextSibling); }
  std::uint16_t first_marriage() const { return u16(individual_offset::kFirstMarriage); }
  std::uint16_t parents_marriage() const { return u16(individual_offset::kParentsMarriage); }

 private:
  static constexpr std::size_t date_offset(Event event) {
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
  const unsigned char* at(std::size_t offset) const {
    return static_cast<const Record&>(*this).data() + offset;
  }
};

template <typename Record>
class MarriageFields {
 public:
  std::uint16_t u16(std::size_t offset) const { return read_u16(at(offset)); }
  std::uint16_t husband() const { return u16(marriage_offset::kHusband); }
  std::uint16_t wife() const { return u16(marriage_offset::kWife); }
  std::uint16_t first_child() const { return u16(marriage_offset::kFirstChild); }
  PackedDate date() const { return read_packed_date(at(marriage_offset::kDate)); }
  PlaceField place() const { return read_place_field(at(marriage_offset::kPlace)); }
  std::uint16_t husband_next() const { return u16(marriage_offset::kHusbandNext); }
  std::uint16_t wife_next() const { return u16(marriage_offset::kWifeNext); }

 private:
  const unsigned char* at(std::size_t offset) const {
    return static_cast<const Record&>(*this).data() + offset;
  }
};

struct IndividualRecord : IndividualFields<IndividualRecord> {
  std::array<unsigned char, kIndividualRecordLength> bytes{};
  const unsigned char* data() const { return bytes.data(); }
};

struct MarriageRecord : MarriageFields<MarriageRecord> {
  std::array<unsigned char, kMarriageRecordLength> bytes{};
  const unsigned char* data() const { return bytes.data(); }
};

// A record's bytes where they lie, read without a copy: in the block cache of the database
// (valid until Database::refresh()) or in a record of its own (valid while it is).
class IndividualView : public IndividualFields<IndividualView> {
 public:
  explicit IndividualView(const unsigned char* bytes) : bytes_(bytes) {}
  IndividualView(const IndividualRecord& record) : bytes_(record.data()) {}  // NOLINT: a view
  const unsigned char* data() const { return bytes_; }

 private:
  const unsigned char* bytes_;
};

class MarriageView : public MarriageFields<MarriageView> {
 public:
  explicit MarriageView(const unsigned char* bytes) : bytes_(bytes) {}
  MarriageView(const MarriageRecord& record) : bytes_(record.data()) {}  // NOLINT: a view
  const unsigned char* data() const { return bytes_; }

 private:
  const unsigned char* bytes_;
};

struct NameRecord {
  std::array<unsigned char, kNameRecordLength> bytes{};

  // The 17-byte text field.
  std::array<unsigned char, kNameTextLength> text_field() const;
};

// The open database (paf/open_database opens one from its directory). The fetches by number
// copy the record out, so every caller holds its own copy; the views read it in place.
class Database {
 public:
  Database() = default;
  Database(platform::RecordFile individuals, platform::RecordFile names,
           platform::RecordFile marriages);

  // By number: RIN, MRIN or name pointer n reads record n + 1.
  IndividualRecord individual(std::uint32_t rin) const { return individual_record(rin + 1ull); }
  MarriageRecord marriage(std::uint32_t mrin) const { return marriage_record(mrin + 1ull); }
  NameRecord name(std::uint32_t pointer) const { return name_record(pointer + 1ull); }
  // Only the 17-byte text field of the name record of `pointer`.
  std::array<unsigned char, kNameTextLength> name_text_field(std::uint32_t pointer) const;

  // The same records in place, without a copy (the 16-bit numbers of the records' pointers
  // always reach records of the files' block caches), valid until refresh().
  IndividualView individual_at(std::uint16_t rin) const {
    return IndividualView(individuals_.record_in_place(rin + 1ull));
  }
  MarriageView marriage_at(std::uint16_t mrin) const {
    return MarriageView(marriages_.record_in_place(mrin + 1ull));
  }
  // The 17 bytes of the text field of name record `pointer`.
  const unsigned char* name_text_at(std::uint16_t pointer) const {
    return names_.record_in_place(pointer + 1ull) + name_offset::kText;
  }
  // Record `record_number` (1-based) in place, or, beyond the block cache (a typed number),
  // copied into `scratch`.
  IndividualView individual_by_number(std::uint64_t record_number, IndividualRecord& scratch) const;
  MarriageView marriage_by_number(std::uint64_t record_number, MarriageRecord& scratch) const;
  // The text of name record `pointer` up to its first NUL, at most `limit` bytes, as stored
  // (code page 437); empty for pointer 0.
  std::string stored_text(std::uint16_t pointer, std::size_t limit = kNameTextLength) const;

  // Hints that the record of this number will be read soon (see RecordFile::prefetch).
  void prefetch_individual(std::uint32_t rin) const { individuals_.prefetch(rin + 1ull); }
  void prefetch_marriage(std::uint32_t mrin) const { marriages_.prefetch(mrin + 1ull); }
  void prefetch_name_text(std::uint32_t pointer) const {
    names_.prefetch(pointer + 1ull, name_offset::kText);
  }

  // By record number (1-based), for typed values that may lie anywhere.
  IndividualRecord individual_record(std::uint64_t record_number) const;
  MarriageRecord marriage_record(std::uint64_t record_number) const;
  NameRecord name_record(std::uint64_t record_number) const;

  // Looks again at the three files (another program may have changed or cut them short):
  // true when one changed, and texts made from the records before may be stale. Records read
  // later come from the files as they are now. Not to be called while another thread reads.
  bool refresh() const;

  const platform::RecordFile& individual_file() const { return individuals_; }
  const platform::RecordFile& name_file() const { return names_; }
  const platform::RecordFile& marriage_file() const { return marriages_; }

 private:
  // Mutable: a read fills the files' block caches, and refresh() follows outside changes;
  // neither changes what the database is.
  mutable platform::RecordFile individuals_;
  mutable platform::RecordFile names_;
  mutable platform::RecordFile marriages_;
};

}  // namespace paf
