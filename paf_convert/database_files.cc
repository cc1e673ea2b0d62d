/*
 * Reads a database directory, writes one, and writes single output files, turning the faults of
 * the layers below into ConversionError messages. A database goes to disk in one of two ways: a
 * directory that does not exist is created together with its files, while an existing one is
 * locked, tested for emptiness and then has its three files replaced as a set. An output path can
 * be checked early with check_output_file, yet write_output_file applies the rules again when it
 * writes.
 */
#include "paf_convert/database_files.h"

#include "paf/open_database.h"
#include "paf_convert/conversion_report.h"
#include "platform/interrupt.h"

namespace paf_convert {
namespace {

namespace fs = std::filesystem;

// "db/" names the directory "db".
fs::path without_trailing_separator(const fs::path& path) {
  // Normalizing works on the text of the path alone: "out/../db/" becomes "db/", which has no
  // filename, so its parent path "db" is returned. A root such as "/" also has no filename and is
  // kept as it is.
  fs::path p = path.lexically_normal();
  if (p.has_filename() || !p.has_parent_path() || p == p.root_path()) return p;
  return p.parent_path();
}

fs::path parent_of(const fs::path& path) {
  fs::path parent = path.parent_path();
  // A bare "db" has an empty parent path; "." gives create_directories and the error messages a
  // real directory to name.
  return parent.empty() ? fs::path(".") : parent;
}

// The message of a file operation that failed, in the converter's words.
[[noreturn]] void convert_error(const platform::FileError& error) {
  const std::string what = error.path().string() + ": " + error.reason();
  switch (error.step()) {
    case platform::FileStep::kRead:
      throw ConversionError("cannot read " + what);
    case platform::FileStep::kCreate:
      throw ConversionError("cannot create " + what);
    case platform::FileStep::kReplace:
      throw ConversionError("cannot replace " + what);
    // Both steps share the message below. write_output_file handles kRefused before calling here,
    // because its own message has to mention --force.
    case platform::FileStep::kWrite:
    case platform::FileStep::kRefused:
      break;
  }
  throw ConversionError("cannot write " + what);
}

}  // namespace

paf::Database read_database(const fs::path& dir, const paf::OpenNotices& notices,
                            platform::DirectoryLock* reading_lock) {
  try {
    return paf::open_database(dir, paf::kNeedAllFilesWhole, notices, reading_lock);
  } catch (const paf::DatabaseError& error) {
    switch (error.fault()) {
      case paf::DatabaseFault::kNoDirectory:
        throw ConversionError(dir.string() + " does not exist");
      case paf::DatabaseFault::kNotADirectory:
        throw ConversionError(dir.string() + " is not a directory");
      case paf::DatabaseFault::kFileMissing:
        // This case relies on error.file() being set, as it is dereferenced without a test.
        throw ConversionError(dir.string() + " holds no PAF database: " +
                              std::string(paf::data_file(*error.file()).name) + " not found");
      case paf::DatabaseFault::kCannotOpen:
      case paf::DatabaseFault::kCannotRead:
      case paf::DatabaseFault::kNotRegularFile:
        // These faults share the message below, which takes its path and reason from the error.
        break;
    }
    throw ConversionError("cannot read " + error.path().string() + ": " + error.reason());
  }
}

void write_database(const paf::DatabaseBuilder& database, const fs::path& given_dir, bool force,
                    const paf::OpenNotices& notices) {
  const fs::path dir = without_trailing_separator(given_dir);
  using paf::DataFile;
  // The contents are put together before the directory is touched, so a failure while building
  // them changes nothing on disk.
  const std::vector<platform::NamedContent> files = {
      {std::string(paf::data_file(DataFile::kIndividuals).name), database.individual_bytes()},
      {std::string(paf::data_file(DataFile::kNames).name), database.name_bytes()},
      {std::string(paf::data_file(DataFile::kMarriages).name), database.marriage_bytes()}};
  const auto refuse_not_empty = [&] {
    throw ConversionError(dir.string() +
                          " is not empty; give --force to replace its database files");
  };
  std::error_code ec;
  if (!fs::exists(dir, ec)) {
    // Just the parent is made here: for "a/b/db" that is "a/b". Creating `dir` itself is left to
    // replace_files_together, so that it does not appear empty first.
    fs::create_directories(parent_of(dir), ec);
    if (ec) throw ConversionError("cannot create " + parent_of(dir).string() + ": " + ec.message());
    try {
      const platform::StopSignalsHeld held;  // the new directory appears whole
      platform::replace_files_together(dir, files);
      return;
    } catch (const platform::FileError& error) {
      // Another program made the directory meanwhile: it is an existing one now.
      if (error.step() != platform::FileStep::kRefused) convert_error(error);
      // Without `force` this throws; with it, control leaves the handler and goes on to the locked
      // replacement below.
      if (!force) refuse_not_empty();
    }
  }
  if (!fs::is_directory(dir, ec)) {
    throw ConversionError(dir.string() + " exists and is not a directory");
  }
  try {
    // One writer at a time, and what a stopped one left is ended first. Whether the directory
    // is empty is judged under the lock, so two imports without --force cannot both fill it.
    const platform::DirectoryLock lock =
        paf::lock_database(dir, platform::LockMode::kExclusive, notices);
    const bool empty = fs::is_empty(dir, ec);
    // A ConversionError thrown inside this try matches neither handler below and reaches the
    // caller unchanged.
    if (ec) throw ConversionError("cannot read " + dir.string() + ": " + ec.message());
    if (!empty && !force) refuse_not_empty();
    // A stop signal waits until the set is in place: the database is one import or the other.
    const platform::StopSignalsHeld held;
    // Stop signals are held back just for this step, after the lock is gained and the checks are
    // done, so a stop during the wait for the lock is not delayed by it.
    platform::replace_files_together(dir, files);
  } catch (const paf::DatabaseError& error) {
    throw ConversionError("cannot read " + error.path().string() + ": " + error.reason());
  } catch (const platform::FileError& error) {
    convert_error(error);
  }
}

void check_output_file(const fs::path& given_path, bool force) {
  const fs::path path = without_trailing_separator(given_path);
  std::error_code ec;
  // With `ec` given, a missing path yields a status instead of an exception, and both tests below
  // let it pass, as they do a device or FIFO. Links are followed, so a link to a regular file
  // counts as one.
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status)) throw ConversionError(path.string() + " is a directory");
  if (fs::is_regular_file(status) && !force) {
    throw ConversionError(path.string() + " exists; give --force to replace it");
  }
}

void write_output_file(const fs::path& given_path, bool force,
                       const std::function<void(platform::FileSink&)>& produce) {
  const fs::path path = without_trailing_separator(given_path);
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw ConversionError(path.string() + " is a directory");
  platform::ReplaceOptions options;
  // Whether an existing file may be replaced is decided by replace_file at writing time, so a file
  // that appeared after check_output_file ran is still refused without `force`.
  options.replace_existing = force;
  try {
    platform::replace_file(path, produce, options);
  } catch (const platform::FileError& error) {
    if (error.step() == platform::FileStep::kRefused) {
      throw ConversionError(path.string() + " exists; give --force to replace it");
    }
    convert_error(error);
  }
}

}  // namespace paf_convert
