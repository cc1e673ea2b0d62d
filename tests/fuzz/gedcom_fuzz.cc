// Feeds arbitrary bytes to the GEDCOM reader (GEDZIP archives among them) and the import, and
// the imported database to the export: none of them may crash, hang or read out of bounds,
// whatever the input.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "paf_convert/conversion_report.h"
#include "paf_convert/gedcom_export.h"
#include "paf_convert/gedcom_import.h"
#include "paf_convert/gedcom_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const paf_convert::GedcomFile file{std::string(bytes)};
    const paf_convert::ImportResult imported = paf_convert::import_gedcom(file);
    const paf_convert::ExportResult exported =
        paf_convert::export_gedcom(imported.database.database(), "1 JAN 2000");
    // What the export writes must read back without a malformed line.
    const paf_convert::GedcomDocument again = paf_convert::read_gedcom(exported.gedcom);
    if (!again.problems.empty()) __builtin_trap();
  } catch (const paf_convert::ConversionError&) {
    // A ZIP archive that gives no gedcom.ged, or too many records or texts for a PAF 2
    // database: refused with a message.
  }
  return 0;
}
