#include "paf_convert/gedcom_import.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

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

}  // namespace

ImportResult import_gedcom(const GedcomFile& file) {
  using namespace import;
  check_record_counts(file);
  ImportState state(file);
  collect_records(state);
  if (!state.any_record)
    throw ConversionError("not a GEDCOM file: it holds no HEAD, INDI or FAM record");
  number_records(state);
  resolve_links(state);
  settle_roles(state);
  try {
    write_persons(state);
    write_families(state);
  } catch (const std::runtime_error&) {
    throw ConversionError(
        "the file holds more than 65,535 distinct texts (names and places); "
        "a PAF 2 name file cannot number them");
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
