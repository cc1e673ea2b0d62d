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

void check_record_counts(const import::ImportState& state) {
  if (!state.any_record)
    throw ConversionError("not a GEDCOM file: it holds no HEAD, INDI or FAM record");
  if (state.persons.size() > kMaxRecords) {
    throw ConversionError("the file holds " + std::to_string(state.persons.size()) +
                          " individuals; a PAF 2 database holds at most 65,535");
  }
  if (state.families.size() > kMaxRecords) {
    throw ConversionError("the file holds " + std::to_string(state.families.size()) +
                          " families; a PAF 2 database holds at most 65,535");
  }
}

}  // namespace

ImportResult import_gedcom(const GedcomFile& file) {
  using namespace import;
  ImportState state(file);
  collect_records(state);
  check_record_counts(state);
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
