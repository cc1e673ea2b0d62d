#pragma once
// Reading and writing the files of a PAF 2 database directory, and writing an output file, by
// the rules of platform/files: a failure never leaves a half-written file or a database of
// old and new files; a device or FIFO is written directly.

#include <filesystem>
#include <functional>
#include <string>

#include "paf/database_builder.h"
#include "paf/open_database.h"
#include "paf/records.h"
#include "platform/files.h"

namespace paf_convert {

// Reads indiv2.dat, name2.dat and marr2.dat of `dir` (found in any letter case), each whole:
// regular files only, none larger than 65,537 records. The directory's lock and journal are
// dealt with as paf::open_database does (`notices` says what happens; `reading_lock` keeps
// the reader's lock for the caller's run). Throws ConversionError naming what is missing or
// unreadable.
paf::Database read_database(const std::filesystem::path& dir, const paf::OpenNotices& notices = {},
                            platform::DirectoryLock* reading_lock = nullptr);

// Writes the three files of `database` as `dir`. A `dir` that exists and is not empty is
// refused unless `force`; then its three database files are replaced and the rest of it is
// left alone; the three are replaced together or not at all (platform::replace_files_together),
// under the directory's exclusive lock (a wait for it, and a journal that a stopped program
// left and that is ended first, are said through `notices`). Throws ConversionError; a
// failure leaves `dir` as it was.
void write_database(const paf::DatabaseBuilder& database, const std::filesystem::path& dir,
                    bool force, const paf::OpenNotices& notices);

// Refuses, before any work is done, an output that write_output_file would refuse: a
// directory, or an existing regular file without `force`.
void check_output_file(const std::filesystem::path& path, bool force);

// Writes what `produce` gives as `path`. An existing regular file is refused unless `force`
// ("PATH exists; give --force to replace it"); a device or FIFO is written directly.
void write_output_file(const std::filesystem::path& path, bool force,
                       const std::function<void(platform::FileSink&)>& produce);

}  // namespace paf_convert
