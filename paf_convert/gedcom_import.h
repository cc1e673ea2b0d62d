#pragma once
// Turns the records of a GEDCOM file into the three files of a PAF 2 database: individuals with
// their names, sex and four events, marriages with their spouses, date and place, and the
// chains that link them (each person's marriages, each marriage's children).

#include <string>

#include "paf/database_builder.h"
#include "paf_convert/conversion_report.h"
#include "paf_convert/gedcom_reader.h"

namespace paf_convert {

struct ImportResult {
  paf::DatabaseBuilder database;
  int individuals = 0;
  int families = 0;
  int texts = 0;
  std::string individual_numbering;  // where the RINs came from, for the report
  std::string family_numbering;
  ConversionReport report;
};

// Throws ConversionError when the file holds more individuals, families or distinct texts than
// a PAF 2 database can number.
ImportResult import_gedcom(const GedcomFile& file);

}  // namespace paf_convert
