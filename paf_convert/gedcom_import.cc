#include "paf_convert/gedcom_import.h"

#include <algorithm>
#include <cstdlib>

#include "paf_convert/import_phases.h"
#include "paf_convert/import_report_lines.h"
#include "paf_convert/import_state.h"

namespace paf_convert {
namespace {

constexpr std::size_t kMaxRecords = 65535;

// No more individuals or families than a PAF 2 database holds: told from the record index,
// before any of their data is gathered.
void check_record_counts(const GedcomFile& file) {
  std::size_t individuals = 0, families = 0;
  for (std::size_t i = 0; i < file.record_count(); ++i) {
    const std::string tag = file.tag(i);
    individuals += tag == "INDI";
    families += tag == "FAM";
  }
  if (individuals > kMaxRecords) {
    throw ConversionError("the file holds " + std::to_string(individuals) +
                          " individuals; a PAF 2 database holds at most 65,535");
  }
  if (families > kMaxRecords) {
    throw ConversionError("the file holds " + std::to_string(families) +
                          " families; a PAF 2 database holds at most 65,535");
  }
}

// "80,175"
std::string with_thousands(std::size_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// The phases up to the records written, or up to their texts counted.
void run_phases(import::ImportState& state) {
  using namespace import;
  collect_records(state);
  if (!state.any_record)
    throw ConversionError("not a GEDCOM file: it holds no HEAD, INDI or FAM record");
  number_records(state);
  resolve_links(state);
  settle_roles(state);
  write_persons(state);
  write_families(state);
}

// The message for a file whose names and places need more texts than a name file numbers:
// the import runs again, counting them.
ConversionError too_many_texts(const GedcomFile& file) {
  import::ImportState state(file);
  state.text_count.emplace();
  run_phases(state);
  const auto& names = state.text_count->names;
  const auto& places = state.text_count->places;
  std::size_t both = 0;
  for (const std::string& text : names) both += places.count(text);
  return ConversionError("the file needs " + with_thousands(names.size() + places.size() - both) +
                         " distinct texts, " + with_thousands(names.size()) + " in names and " +
                         with_thousands(places.size()) + " in places (" + with_thousands(both) +
                         " in both); a PAF 2 name file numbers at most 65,535: split the file "
                         "(by branches of the family, for instance) and import each part on "
                         "its own");
}

}  // namespace

ImportResult import_gedcom(const GedcomFile& file) {
  using namespace import;
  check_record_counts(file);
  ImportState state(file);
  try {
    run_phases(state);
  } catch (const paf::NameFileFull&) {
    throw too_many_texts(file);
  }
  link_marriage_chains(state);
  link_child_chains(state);

  ImportResult& result = state.result;
  result.individuals = static_cast<int>(state.persons.size());
  result.families = static_cast<int>(state.families.size());
  result.texts = static_cast<int>(result.database.name_bytes().size() / paf::kNameRecordLength) - 1;
  state.report().count(kReplaced, state.replaced_characters);
  // In the order of the file's lines, whichever phase found them.
  auto line_of = [](const std::string& m) {
    return m.rfind("line ", 0) == 0 ? std::atol(m.c_str() + 5) : 0L;
  };
  std::stable_sort(
      state.report().messages.begin(), state.report().messages.end(),
      [&](const std::string& a, const std::string& b) { return line_of(a) < line_of(b); });
  return std::move(result);
}

}  // namespace paf_convert
