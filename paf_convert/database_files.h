#pragma once
// Reading and writing the files of a PAF 2 database directory, and writing any output file so
// that a failure never leaves a half-written one: everything is written beside the target
// first and renamed into place.

#include <filesystem>
#include <string>

#include "paf/database_builder.h"
#include "paf/records.h"

namespace paf_convert {

// Reads indiv2.dat, name2.dat and marr2.dat of `dir` (found in any letter case). Throws
// ConversionError naming what is missing or unreadable.
paf::Database read_database(const std::filesystem::path& dir);

// Writes the three files of `database` as `dir`. A `dir` that exists and is not empty is
// refused unless `force`; then its three database files are replaced and the rest of it is
// left alone, each file replaced whole. Throws ConversionError; a failure before the files are
// renamed into place leaves `dir` as it was.
void write_database(const paf::DatabaseBuilder& database, const std::filesystem::path& dir,
                    bool force);

// Writes `bytes` as `path` by way of a temporary file beside it.
void write_file_atomically(const std::filesystem::path& path, const std::string& bytes);

}  // namespace paf_convert
