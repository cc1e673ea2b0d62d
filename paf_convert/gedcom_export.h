#pragma once
// Writes a PAF 2 database as a GEDCOM 5.5.1 file in UTF-8: individuals with their names, sex,
// four events and family links, families with husband, wife, marriage and children. Damaged
// links (numbers past the end of a file, empty records, loops) are reported and cut.

#include <functional>
#include <string>
#include <string_view>

#include "paf/records.h"
#include "paf_convert/conversion_report.h"

namespace paf_convert {

struct ExportResult {
  std::string gedcom;  // the text, when no sink took it
  int individuals = 0;
  int families = 0;
  ConversionReport report;
};

// Receives the GEDCOM text block by block.
using GedcomSink = std::function<void(std::string_view)>;

// `header_date` is the GEDCOM date written in the header ("5 JAN 2025"). The text goes to
// `sink` as it is made, so a large database never stands as one string.
ExportResult export_gedcom(const paf::Database& db, std::string_view header_date,
                           const GedcomSink& sink);
// The same, with the text in the result's `gedcom`.
ExportResult export_gedcom(const paf::Database& db, std::string_view header_date);

// What the export writes as the header's SOUR: an import that finds it knows that a GIVN piece
// holding a blank is one piece of the database, as written.
inline constexpr std::string_view kExportSource = "PAF_GEDCOM";

// Today's date as a GEDCOM date.
std::string today_as_gedcom_date();

}  // namespace paf_convert
