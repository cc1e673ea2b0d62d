/*
 * Gives the phases of an import their shared services: naming records and link tags in messages,
 * ordering records by number, and storing or counting texts. store_person and store_place work in
 * two modes, chosen by text_count: while it is empty they write to result.database, and once it is
 * set they write nothing and gather the distinct names and places instead. The order functions
 * return indexes and leave persons and families as they stand, because links refer to records by
 * index.
 */
#include "paf_convert/import_state.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "paf_convert/import_report_lines.h"

namespace paf_convert::import {
namespace {

// The indexes of `records` by their numbers, which are all different.
template <typename Data>
std::vector<std::size_t> in_order_of(const std::vector<Data>& records,
                                     std::uint16_t Data::*number) {
  // Indexes are sorted, not records: the numbers 30, 10, 20 give the order 1, 2, 0.
  std::vector<std::size_t> order(records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return records[a].*number < records[b].*number; });
  return order;
}

}  // namespace

const char* link_tag(char tag) {
  switch (tag) {
    case 'S':
      return "FAMS";
    case 'C':
      return "FAMC";
    case 'H':
      return "HUSB";
    case 'W':
      return "WIFE";
    default:
      // 'K' ends here, and so does a character that no case names.
      return "CHIL";
  }
}

// How a message names a record: its identifier, else its line.
std::string describe(const RecordData& record) {
  return record.xref.empty() ? "the record of line " + std::to_string(record.line)
                             : shown_value(record.xref);
}

void ImportState::message(int line, const std::string& text) {
  report().message("line " + std::to_string(line) + ": " + text);
}

void ImportState::store_person(std::uint16_t rin, const paf::Person& person) {
  if (!text_count) {
    result.database.person(rin, person);
    return;
  }
  if (!person.surname.empty()) text_count->names.insert(person.surname);
  for (const std::string& text : person.given_names) {
    if (!text.empty()) text_count->names.insert(text);
  }
  for (const paf::EventEntry* event : {&person.birth, &person.rel, &person.death, &person.burial}) {
    // In counting mode store_place does not touch the field, so a null pointer will do.
    store_place(nullptr, event->place);
  }
}

void ImportState::store_place(unsigned char* field, const paf::Place& place) {
  if (!text_count) {
    paf::write_place(result.database, field, place);
    return;
  }
  // Takes at most four parts, from the last backwards: of five parts, indexes 4, 3, 2 and 1 are
  // counted and index 0 is not.
  for (std::size_t i = 0; i < std::min<std::size_t>(place.size(), 4); ++i) {
    const std::string& text = place[place.size() - 1 - i];
    if (!text.empty()) text_count->places.insert(text);
  }
}

std::vector<std::size_t> ImportState::persons_in_rin_order() const {
  return in_order_of(persons, &PersonData::rin);
}

std::vector<std::size_t> ImportState::families_in_mrin_order() const {
  return in_order_of(families, &FamilyData::mrin);
}

void count_detail(ImportState& state, const GedcomNode& node, const char* other) {
  const auto is_one_of = [&node](std::initializer_list<std::string_view> tags) {
    return std::find(tags.begin(), tags.end(), node.tag) != tags.end();
  };
  if (node.tag == "NOTE" || node.tag == "SNOTE") {
    state.report().count(kNotes);
  } else if (is_one_of({"BAPL", "CONL", "ENDL", "SLGC", "SLGS"})) {
    state.report().count(kOrdinances);
  } else if (is_one_of({"_UID", "UID", "EXID", "AFN", "RFN", "REFN"})) {
    state.report().count(kIdentifiers);
  } else if (node.tag == "SOUR") {
    state.report().count(kSources);
  } else if (node.tag == "OBJE") {
    state.report().count(kMedia);
  } else if (node.tag != "CHAN") {
    // CHAN does not reach this line, so it is counted nowhere.
    state.report().count(other);
  }
}

}  // namespace paf_convert::import
