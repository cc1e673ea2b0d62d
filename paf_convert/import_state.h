#pragma once
// What the phases of a GEDCOM import share: the file, the database and report being made, and
// what the INDI and FAM records say about numbers and links, kept for the whole file while each
// record's tree is read again when it is written. The phases (import_phases.h) run one after
// the other on one ImportState.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "paf/database_builder.h"
#include "paf_convert/gedcom_import.h"
#include "paf_convert/gedcom_reader.h"
#include "paf_convert/transliteration.h"

namespace paf_convert::import {

// A link as the file writes it ("FAMS @F1@" at a line), resolved to a record index.
struct Link {
  int line = 0;
  char tag = 0;                // 'S' FAMS, 'C' FAMC, 'H' HUSB, 'W' WIFE, 'K' CHIL
  std::uint16_t pedigree = 0;  // PEDI of a FAMC link: index into the PEDI texts, 0 for none
  std::size_t target = 0;
};

// The tag a Link stands for ("FAMS" for 'S').
const char* link_tag(char tag);

struct RecordData {
  std::size_t record = 0;  // index in the file
  int line = 0;
  std::string xref;
  std::optional<std::uint16_t> rin_tag;
  std::vector<Link> links;  // FAMS/FAMC, or HUSB/WIFE/CHIL, in file order
};

struct PersonData : RecordData {
  std::uint16_t rin = 0;
  char sex = 'U';
  std::vector<std::size_t> fams;  // family indexes, as listed
  std::vector<std::size_t> famc;  // the parents' family chosen first
};

struct FamilyData : RecordData {
  std::uint16_t mrin = 0;
  std::optional<std::size_t> husband, wife;  // person indexes
  std::vector<std::size_t> children;         // as listed, then FAMC-only children
};

// How a message names a record: its identifier, else its line.
std::string describe(const RecordData& record);

struct ImportState {
  explicit ImportState(const GedcomFile& gedcom) : file(gedcom) {}

  const GedcomFile& file;
  ImportResult result;
  bool any_record = false;                 // a HEAD, INDI or FAM record
  bool own_export = false;                 // the header's SOUR is this converter's export
  std::vector<std::string> pedigrees{""};  // PEDI texts in lower case; 0 is none
  std::vector<PersonData> persons;         // in file order
  std::vector<FamilyData> families;
  std::unordered_map<std::string, std::size_t> person_by_xref;
  std::unordered_map<std::string, std::size_t> family_by_xref;
  int replaced_characters = 0;  // characters code page 437 has no form for
  LatinTransliterator latin;    // for texts in other scripts
  int texts_in_latin = 0;       // texts stored_text wrote in Latin letters

  // The distinct texts of names and of places, when they are counted instead of stored: for
  // the message of a file that needs more texts than a name file can number.
  struct TextCount {
    std::unordered_set<std::string> names, places;
  };
  std::optional<TextCount> text_count;

  // Writes a person at `rin`, or counts its texts. Throws paf::NameFileFull.
  void store_person(std::uint16_t rin, const paf::Person& person);
  // Writes a place into the 8-byte place field at `field`, or counts its texts.
  void store_place(unsigned char* field, const paf::Place& place);

  ConversionReport& report() { return result.report; }
  // A report message about a line: "line N: text".
  void message(int line, const std::string& text);
  void message(const GedcomNode& node, const std::string& text) { message(node.line, text); }
  void message(const Link& link, const std::string& text) { message(link.line, text); }
  void message(const RecordData& record, const std::string& text) { message(record.line, text); }

  // Indexes of the persons by RIN and of the families by MRIN (once the phase that numbers
  // them has run).
  std::vector<std::size_t> persons_in_rin_order() const;
  std::vector<std::size_t> families_in_mrin_order() const;
};

// Counts a detail of a record or an event that a PAF record has no room for: a note, a source
// citation or a multimedia link by its own report line, anything else as `other`.
void count_detail(ImportState& state, const GedcomNode& node, const char* other);

}  // namespace paf_convert::import
