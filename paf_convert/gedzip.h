#pragma once
// GEDZIP: a ZIP archive that holds a GEDCOM file as the entry gedcom.ged, beside the media
// files it names. The archive is read in memory; a ZIP archive is never read as text.

#include <cstddef>
#include <string>
#include <string_view>

namespace paf_convert {

// Whether `bytes` begin as a ZIP archive does (a local file header, or the end record of an
// archive of no entries), whatever the file is called.
bool is_zip_archive(std::string_view bytes);

// The bytes of the archive's gedcom.ged, stored or deflated. Throws ConversionError when the
// archive cannot be read, holds no entry gedcom.ged (names in a ZIP archive are case
// sensitive), or gedcom.ged unpacks to more than `size_limit` bytes.
std::string gedcom_from_gedzip(std::string_view archive, std::size_t size_limit);

}  // namespace paf_convert
