/*
 * Builds the three data files in memory as vectors of fixed-length records, where a record's
 * number is its index. Persons and marriages refer to each other by number and to texts by their
 * index in names_, with 0 meaning none. person and marriage fill different fields and create
 * records on demand, so either may come first. The finished vectors are joined into bytes, either
 * for an in-memory Database or for files on disk.
 */
#include "paf/database_builder.h"

#include <algorithm>

#include "paf/data_files.h"
#include "platform/files.h"

namespace paf {
namespace {

template <typename Record>
std::string join_records(const std::vector<Record>& records) {
  std::string bytes;
  for (const Record& r : records)
    bytes.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
  return bytes;
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  platform::replace_file(path, bytes, {.replace_existing = true});
}

// The place pointers start 4 bytes after the date, so date_offset must name an event laid out that
// way.
void write_event(DatabaseBuilder& builder, paf::IndividualRecord& record, std::size_t date_offset,
                 const EventEntry& event) {
  paf::PackedDate packed = pack_date(event.date);
  std::copy(packed.begin(), packed.end(), record.bytes.begin() + date_offset);
  write_place(builder, &record.bytes[date_offset + 4], event.place);
}

}  // namespace

DatabaseBuilder::DatabaseBuilder() {
  // Record 1 of each file (number 0) is PAF's own; it stays zero here.
  individuals_.resize(1);
  marriages_.resize(1);
  names_.resize(1);
}

std::uint16_t DatabaseBuilder::text(std::string_view text) {
  // Texts are shared by their first 16 bytes: two longer texts that differ only after that get the
  // same pointer.
  std::string key(text.substr(0, 16));
  auto found = text_pointers_.find(key);
  if (found != text_pointers_.end()) return found->second;
  // Pointers are 16 bits wide, so 65535 is the last usable index; the check comes before the cast,
  // which would otherwise wrap to 0.
  if (names_.size() > 65535) throw NameFileFull();
  paf::NameRecord record;
  std::copy(key.begin(), key.end(), record.bytes.begin() + paf::name_offset::kText);
  auto pointer = static_cast<std::uint16_t>(names_.size());
  names_.push_back(record);
  text_pointers_.emplace(key, pointer);
  return pointer;
}

// Stores the field as given, with a new record on each call. It is not entered in text_pointers_,
// so a later text() call never reuses it.
std::uint16_t DatabaseBuilder::raw_text(
    const std::array<unsigned char, paf::kNameTextLength>& field) {
  if (names_.size() > 65535) throw NameFileFull();
  paf::NameRecord record;
  std::copy(field.begin(), field.end(), record.bytes.begin() + paf::name_offset::kText);
  auto pointer = static_cast<std::uint16_t>(names_.size());
  names_.push_back(record);
  return pointer;
}

paf::IndividualRecord& DatabaseBuilder::individual_record(std::uint16_t rin) {
  // Numbers skipped over get records too, so that index and number stay equal. Growing the vector
  // invalidates references returned earlier; fetch a record again after asking for a higher
  // number.
  if (individuals_.size() <= rin) individuals_.resize(rin + 1u);
  return individuals_[rin];
}

paf::MarriageRecord& DatabaseBuilder::marriage_record(std::uint16_t mrin) {
  if (marriages_.size() <= mrin) marriages_.resize(mrin + 1u);
  return marriages_[mrin];
}

void write_place(DatabaseBuilder& builder, unsigned char* p, const Place& place) {
  // place lists the smallest level first; the last entry is level 1.
  std::fill(p, p + 8, 0);
  std::size_t n = std::min<std::size_t>(place.size(), 4);
  for (std::size_t i = 0; i < n; ++i) {
    // For {"Provo", "Utah", "USA"}, USA goes to p, Utah to p + 2 and Provo to p + 4. With more
    // than four entries the smallest levels are dropped.
    const std::string& level_text = place[place.size() - 1 - i];  // level i + 1
    if (!level_text.empty()) paf::write_u16(p + 2 * i, builder.text(level_text));
  }
}

void DatabaseBuilder::person(std::uint16_t rin, const Person& person) {
  paf::IndividualRecord& record = individual_record(rin);
  using namespace paf::individual_offset;
  paf::write_u16(&record.bytes[kSurname], person.surname.empty() ? 0 : text(person.surname));
  // All four slots are written, so a second call for the same person clears names no longer given;
  // names after the fourth are ignored.
  for (int i = 0; i < 4; ++i) {
    std::uint16_t pointer = 0;
    if (i < static_cast<int>(person.given_names.size()) && !person.given_names[i].empty()) {
      pointer = text(person.given_names[i]);
    }
    paf::write_u16(&record.bytes[kGivenNames + 2 * i], pointer);
  }
  record.bytes[kSex] = static_cast<unsigned char>(person.sex);
  write_event(*this, record, kBirthDate, person.birth);
  write_event(*this, record, kRelDate, person.rel);
  write_event(*this, record, kDeathDate, person.death);
  write_event(*this, record, kBurialDate, person.burial);
}

void DatabaseBuilder::marriage(std::uint16_t mrin, std::uint16_t husband, std::uint16_t wife,
                               const EventEntry& marr, const std::vector<std::uint16_t>& children) {
  paf::MarriageRecord& record = marriage_record(mrin);
  using namespace paf::marriage_offset;
  paf::write_u16(&record.bytes[kHusband], husband);
  paf::write_u16(&record.bytes[kWife], wife);
  paf::PackedDate packed = pack_date(marr.date);
  std::copy(packed.begin(), packed.end(), record.bytes.begin() + kDate);
  write_place(*this, &record.bytes[kPlace], marr.place);

  // Children: first child, then each child's next sibling.
  paf::write_u16(&record.bytes[kFirstChild], children.empty() ? 0 : children.front());
  // Children {5, 7, 9} give first child 5, then 5 points to 7, 7 to 9, and 9 to 0. Each child has
  // one sibling link and one parents' marriage, so a later marriage listing the same child
  // overwrites both.
  for (std::size_t i = 0; i < children.size(); ++i) {
    paf::IndividualRecord& child = individual_record(children[i]);
    paf::write_u16(&child.bytes[paf::individual_offset::kNextSibling],
                   i + 1 < children.size() ? children[i + 1] : 0);
    paf::write_u16(&child.bytes[paf::individual_offset::kParentsMarriage], mrin);
  }

  // Append to each spouse's marriage chain.
  auto append = [&](std::uint16_t rin, bool as_husband) {
    if (rin == 0) return;
    paf::IndividualRecord& spouse = individual_record(rin);
    std::uint16_t m = spouse.first_marriage();
    if (m == 0) {
      paf::write_u16(&spouse.bytes[paf::individual_offset::kFirstMarriage], mrin);
      return;
    }
    // There are fewer than 65536 nonzero marriage numbers, so a walk this long is going round a
    // ring; it ends without linking.
    for (int guard = 0; guard < 65536; ++guard) {
      paf::MarriageRecord& current = marriage_record(m);
      std::size_t next_offset = as_husband ? kHusbandNext : kWifeNext;
      std::uint16_t next = current.u16(next_offset);
      if (next == 0) {
        paf::write_u16(&current.bytes[next_offset], mrin);
        return;
      }
      m = next;
    }
  };
  append(husband, true);
  append(wife, false);
}

std::string DatabaseBuilder::individual_bytes() const { return join_records(individuals_); }
std::string DatabaseBuilder::name_bytes() const { return join_records(names_); }
std::string DatabaseBuilder::marriage_bytes() const { return join_records(marriages_); }

// Uses the same bytes as write, so the result matches the files without touching the disk.
paf::Database DatabaseBuilder::database() const {
  return paf::Database(
      platform::RecordFile::from_bytes(individual_bytes(), paf::kIndividualRecordLength),
      platform::RecordFile::from_bytes(name_bytes(), paf::kNameRecordLength),
      platform::RecordFile::from_bytes(marriage_bytes(), paf::kMarriageRecordLength));
}

void DatabaseBuilder::write(const std::filesystem::path& dir) const {
  // Missing parent directories are created too. The files are replaced one by one, so a failure
  // leaves the earlier ones already new.
  std::filesystem::create_directories(dir);
  write_file(dir / data_file(DataFile::kIndividuals).name, individual_bytes());
  write_file(dir / data_file(DataFile::kNames).name, name_bytes());
  write_file(dir / data_file(DataFile::kMarriages).name, marriage_bytes());
}

}  // namespace paf
