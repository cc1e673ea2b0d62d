// The first phase of an import: what the INDI and FAM records say about identifiers, sexes and
// links, read before any record is written, since links may point forwards.

#include <algorithm>
#include <cctype>
#include <string>

#include "paf_convert/gedcom_export.h"
#include "paf_convert/import_phases.h"
#include "paf_convert/import_report_lines.h"
#include "paf_convert/import_texts.h"

namespace paf_convert::import {
namespace {

// At most 40 bytes of `text` for a message, cut before a whole character.
std::string excerpt(const std::string& text) {
  if (text.size() <= 40) return text;
  // text[40] exists, as the text is longer than 40 bytes. If a two-byte character fills bytes 39
  // and 40, byte 40 is a continuation byte and the cut moves back to 39.
  std::size_t cut = 40;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

// The sex a SEX line gives: M, F, X (GEDCOM 7: neither male nor female) or U. It is the value
// of the line itself; what CONT or CONC lines add to it (some programs hang a note there) is
// left out and reported, as is a value that names no sex.
char read_sex(ImportState& state, const GedcomNode& sex) {
  // own_value_length marks where the line's own text ends. For "1 SEX M" followed by a CONT line
  // with a note, `own` is "M" and `added` holds the note, so the note cannot spoil the code.
  const std::string own = trimmed(std::string_view(sex.value).substr(0, sex.own_value_length));
  const std::string added = trimmed(std::string_view(sex.value).substr(sex.own_value_length));
  char code = 'U';
  // One letter in either case is accepted: "f" gives F, while "Male" is reported and stays U. An
  // empty value also stays U, but without a message.
  if (own.size() == 1 && std::string_view("MmFfXxUu").find(own[0]) != std::string_view::npos) {
    code = static_cast<char>(std::toupper(static_cast<unsigned char>(own[0])));
  } else if (!own.empty()) {
    state.message(sex, "SEX \"" + excerpt(own) + "\" is none of M, F, X and U: taken as unknown");
    state.report().count(kUnknownSexValues);
  }
  if (!added.empty()) {
    state.message(sex, "SEX " + own + " goes on in CONT or CONC lines: the sex is " + code +
                           ", the text \"" + excerpt(added) + "\" is left out");
    state.report().count(kSexContinuations);
  }
  if (code == 'X') {
    // Carried (the cards print the sex code as it is), so not counted as lost.
    state.message(sex, "SEX X (neither male nor female) kept: the cards show X as the sex code");
  }
  return code;
}

void check_trailer(ImportState& state) {
  if (state.file.has_trailer()) return;
  std::string warning = "The file ends without its trailer line (0 TRLR)";
  if (state.file.ends_inside_a_line()) {
    warning += ", inside line " + std::to_string(state.file.line_count());
  }
  warning += ": it may have been cut short, and whatever followed is missing.";
  state.report().warn(warning);
  state.report().count(kNoTrailer);
}

// Gives each distinct text, trimmed and in lower case, one index in state.pedigrees, adding it
// when it is new. An empty text gives 0, and so does a new text once the table holds 65535
// entries; the last index handed out is thus 65534, which fits the 16 bits.
std::uint16_t pedigree_index(ImportState& state, std::string_view value) {
  const std::string text = lower(trimmed(value));
  if (text.empty()) return 0;
  auto found = std::find(state.pedigrees.begin(), state.pedigrees.end(), text);
  if (found != state.pedigrees.end())
    return static_cast<std::uint16_t>(found - state.pedigrees.begin());
  if (state.pedigrees.size() >= 65535) return 0;
  state.pedigrees.push_back(text);
  return static_cast<std::uint16_t>(state.pedigrees.size() - 1);
}

std::optional<std::uint16_t> rin_tag_of(const GedcomNode& record) {
  const GedcomNode* rin = record.child("RIN");
  return rin ? record_number(trimmed(rin->value)) : std::nullopt;
}

// `index` counts all level-0 records of the file, not places in state.persons or state.families.
void take_record_data(const ImportState& state, RecordData& data, std::size_t index) {
  data.record = index;
  data.line = state.file.line(index);
  data.xref = state.file.xref(index);
}

void add_xref(ImportState& state, std::unordered_map<std::string, std::size_t>& map,
              const RecordData& record, std::size_t index) {
  // A record without an identifier keeps its place in the list, but no link can name it.
  if (record.xref.empty()) return;
  // emplace leaves an existing entry alone, which is what makes the first record win; the later
  // one is still imported as a record of its own.
  if (!map.emplace(record.xref, index).second) {
    state.message(record, "identifier " + shown_value(record.xref) +
                              " used twice; links go to the first record");
  }
}

// The index of the record a link names, or nothing (reported).
std::optional<std::size_t> find_target(ImportState& state,
                                       const std::unordered_map<std::string, std::size_t>& map,
                                       const GedcomNode& link) {
  // The caller picks the map, so a FAMS that names an INDI record finds nothing and is reported as
  // a missing link.
  const std::string target = trimmed(link.value);
  auto found = map.find(target);
  if (found == map.end()) {
    // GEDCOM 7's null pointer: a link to no one ("HUSB @VOID@" for an unknown father).
    if (target == "@VOID@") return std::nullopt;
    state.message(link.line, link.tag + " " + shown_value(target) + " names no record of the file");
    state.report().count(kMissingLinks);
    return std::nullopt;
  }
  return found->second;
}

}  // namespace

// Works in two passes over the level-0 records. The first needs only tags and identifiers and
// builds no trees; the second builds one record's tree at a time and resolves its links through
// the finished maps. state.persons and state.families must be empty on entry, since the second
// pass numbers their entries from 0.
void collect_records(ImportState& state) {
  check_trailer(state);
  for (const GedcomProblem& p : state.file.problems()) {
    state.report().message("line " + std::to_string(p.line) + ": " + p.message);
  }
  state.report().messages_not_kept += state.file.problems_not_kept();
  const auto count_of = [&](GedcomProblem::Kind kind) {
    return static_cast<int>(state.file.problem_count(kind));
  };
  // Taken from the file's own counters, because problems() stops at kProblemsKept entries and
  // counting its messages could fall short.
  state.report().count(kDroppedRecords, count_of(GedcomProblem::Kind::kDroppedRecord));
  state.report().count(kMalformedLines, count_of(GedcomProblem::Kind::kMalformed));
  state.report().count(kRecordsCut, count_of(GedcomProblem::Kind::kRecordCut));
  state.report().count(kValuesCut, count_of(GedcomProblem::Kind::kValueCut));
  // Every identifier first: links may point forwards.
  for (std::size_t i = 0; i < state.file.record_count(); ++i) {
    // tag() returns a new string; binding it to a const reference keeps it alive for this turn of
    // the loop.
    const std::string& tag = state.file.tag(i);
    if (tag == "INDI") {
      state.persons.emplace_back();
      take_record_data(state, state.persons.back(), i);
      add_xref(state, state.person_by_xref, state.persons.back(), state.persons.size() - 1);
    } else if (tag == "FAM") {
      state.families.emplace_back();
      take_record_data(state, state.families.back(), i);
      add_xref(state, state.family_by_xref, state.families.back(), state.families.size() - 1);
    }
  }
  // Both passes visit the records in the same order and test the same tags, so these counters meet
  // the entries made above: for INDI, FAM, INDI the second person is persons[1]. A change to the
  // tag test in one pass must be made in the other.
  std::size_t person = 0, family = 0;
  for (std::size_t i = 0; i < state.file.record_count(); ++i) {
    const std::string& tag = state.file.tag(i);
    if (tag == "HEAD" || tag == "INDI" || tag == "FAM") state.any_record = true;
    if (tag == "HEAD") {
      // Held in a named variable because `source` points into its tree.
      const GedcomNode header = state.file.record(i);
      const GedcomNode* source = header.child("SOUR");
      state.own_export = source && source->value == kExportSource;
    }
    if (tag == "INDI") {
      const GedcomNode record = state.file.record(i);
      // The reference stays good, as this pass adds no more persons.
      PersonData& data = state.persons[person++];
      data.rin_tag = rin_tag_of(record);
      for (const GedcomNode& c : record.children) {
        if (c.tag == "SEX") {
          // A later line replaces an earlier one only if it gives a known sex: M then U stays M, M
          // then F becomes F.
          if (const char sex = read_sex(state, c); sex != 'U') data.sex = sex;
        }
        if (c.tag == "FAMS" || c.tag == "FAMC") {
          std::uint16_t pedigree = 0;
          // Read before the target is looked up, so the text enters the table even when the link
          // leads nowhere.
          if (const GedcomNode* pedi = c.child("PEDI"))
            pedigree = pedigree_index(state, pedi->value);
          if (auto target = find_target(state, state.family_by_xref, c)) {
            // Links are kept in file order, repeats included; the target is a place in
            // state.families.
            data.links.push_back({c.line, c.tag == "FAMS" ? 'S' : 'C', pedigree, *target});
          }
        }
      }
    } else if (tag == "FAM") {
      const GedcomNode record = state.file.record(i);
      FamilyData& data = state.families[family++];
      data.rin_tag = rin_tag_of(record);
      for (const GedcomNode& c : record.children) {
        if (c.tag == "HUSB" || c.tag == "WIFE" || c.tag == "CHIL") {
          if (auto target = find_target(state, state.person_by_xref, c)) {
            // The target is a place in state.persons. Family links carry no PEDI, hence the 0.
            data.links.push_back({c.line,
                                  c.tag == "HUSB"   ? 'H'
                                  : c.tag == "WIFE" ? 'W'
                                                    : 'K',
                                  0, *target});
          }
        }
      }
    } else if (tag == "NOTE" || tag == "SNOTE") {
      state.report().count(kNotes);
    } else if (tag == "SOUR") {
      state.report().count("source records");
    } else if (tag == "REPO") {
      state.report().count("repository records");
    } else if (tag == "OBJE") {
      state.report().count("multimedia records");
    } else if (!tag.empty() && tag != "HEAD" && tag != "TRLR" && tag != "SUBM" && tag != "SUBN") {
      state.report().count("other records");
    }
  }
}

}  // namespace paf_convert::import
