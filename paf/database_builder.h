#pragma once
// Builds PAF 2 data files (INDIV2.DAT, NAME2.DAT, MARR2.DAT) from readable data, for tests,
// fixtures and the demo database. Texts are stored once in the name file and shared, as PAF
// does. Chains (marriages of a person, children of a marriage) are linked by the builder;
// raw setters remain for damaged-data fixtures.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "paf/packed_date.h"
#include "paf/records.h"

namespace paf {

// Place levels from the smallest (level 4, e.g. the town) to the largest (level 1, the
// country) as they read on a card: {"Salem", "Marion", "Oregon", "USA"}. An empty text leaves
// that level absent. Fewer than four entries fill the largest levels: {"Oregon", "USA"} is
// level 2 "Oregon" and level 1 "USA".
using Place = std::vector<std::string>;

struct EventEntry {
  Date date;
  Place place;
};

struct Person {
  std::string surname;
  std::vector<std::string> given_names;  // up to four pieces
  char sex = 'M';
  EventEntry birth, rel, death, burial;
};

// Thrown when a text would need a name pointer past 65,535.
struct NameFileFull : std::runtime_error {
  NameFileFull() : std::runtime_error("name file full") {}
};

class DatabaseBuilder {
 public:
  DatabaseBuilder();

  // Stores a text (at most 16 characters are kept; the 17th byte stays NUL) once and
  // returns its name pointer; the same text returns the same pointer. Throws NameFileFull.
  std::uint16_t text(std::string_view text);

  // Writes a person at `rin` (growing the file as needed). Links are left untouched.
  void person(std::uint16_t rin, const Person& person);

  // Adds marriage `mrin` of husband and wife (0 for none), appended to the end of each
  // spouse's marriage chain. `children` is the child chain in order (first child RIN first;
  // the cards print a chain backwards). Each child's parents' MRIN is set to `mrin`.
  void marriage(std::uint16_t mrin, std::uint16_t husband, std::uint16_t wife,
                const EventEntry& marr, const std::vector<std::uint16_t>& children);

  // Raw access for damaged-data fixtures.
  paf::IndividualRecord& individual_record(std::uint16_t rin);
  paf::MarriageRecord& marriage_record(std::uint16_t mrin);
  // A raw name record with exactly these 17 text bytes.
  std::uint16_t raw_text(const std::array<unsigned char, paf::kNameTextLength>& field);

  std::string individual_bytes() const;
  std::string name_bytes() const;
  std::string marriage_bytes() const;

  // An in-memory database of the current content.
  paf::Database database() const;
  // Writes indiv2.dat, name2.dat and marr2.dat into `dir` (created when missing).
  void write(const std::filesystem::path& dir) const;

 private:
  std::vector<paf::IndividualRecord> individuals_;  // index = RIN
  std::vector<paf::MarriageRecord> marriages_;      // index = MRIN
  std::vector<paf::NameRecord> names_;              // index = name pointer
  std::unordered_map<std::string, std::uint16_t> text_pointers_;
};

// Writes `place` into an 8-byte place field at `p`.
void write_place(DatabaseBuilder& builder, unsigned char* p, const Place& place);

}  // namespace paf
