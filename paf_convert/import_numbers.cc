// The second phase of an import: the RIN of each person and the MRIN of each family.

#include <functional>
#include <set>

#include "paf_convert/import_phases.h"
#include "paf_convert/import_texts.h"

namespace paf_convert::import {
namespace {

// The numbers every record gives by `number_of`, when each has one and none repeats.
std::optional<std::vector<std::uint16_t>> numbers_if_complete(
    const std::vector<const RecordData*>& records,
    const std::function<std::optional<std::uint16_t>(const RecordData&)>& number_of) {
  if (records.empty()) return std::nullopt;
  std::vector<std::uint16_t> numbers;
  std::set<std::uint16_t> seen;
  for (const RecordData* record : records) {
    const auto n = number_of(*record);
    if (!n || !seen.insert(*n).second) return std::nullopt;
    numbers.push_back(*n);
  }
  return numbers;
}

// RIN tags, else the number of identifiers @<letter><number>@, else file order.
std::vector<std::uint16_t> choose_numbers(const std::vector<const RecordData*>& records,
                                          char letter, std::string& how) {
  auto from_rin = [](const RecordData& r) { return r.rin_tag; };
  auto from_xref = [letter](const RecordData& r) -> std::optional<std::uint16_t> {
    const std::string& x = r.xref;
    if (x.size() < 4 || x[1] != letter) return std::nullopt;
    return record_number(std::string_view(x).substr(2, x.size() - 3));
  };
  if (auto numbers = numbers_if_complete(records, from_rin)) {
    how = "numbers from the RIN tags";
    return *numbers;
  }
  if (auto numbers = numbers_if_complete(records, from_xref)) {
    how = "numbers from the identifiers";
    return *numbers;
  }
  how = "numbered in file order";
  std::vector<std::uint16_t> numbers;
  for (std::size_t i = 0; i < records.size(); ++i)
    numbers.push_back(static_cast<std::uint16_t>(i + 1));
  return numbers;
}
}  // namespace

void number_records(ImportState& state) {
  std::vector<const RecordData*> records;
  for (const PersonData& p : state.persons) records.push_back(&p);
  const auto rins = choose_numbers(records, 'I', state.result.individual_numbering);
  for (std::size_t i = 0; i < state.persons.size(); ++i) state.persons[i].rin = rins[i];
  records.clear();
  for (const FamilyData& f : state.families) records.push_back(&f);
  const auto mrins = choose_numbers(records, 'F', state.result.family_numbering);
  for (std::size_t i = 0; i < state.families.size(); ++i) state.families[i].mrin = mrins[i];
}

}  // namespace paf_convert::import
