/*
 * Opens the three data files of a database directory under its lock and turns the file errors
 * caught here into DatabaseError. open_database checks the directory, takes the lock, then has
 * open_file handle one file after another. For each, the name found on disk and the policy decide
 * whether it is read by record, read whole, created, taken as empty or refused. The lock comes
 * before the files because ending a leftover journal may replace them.
 */
#include "paf/open_database.h"

#include <cstdint>
#include <utility>

#include "platform/files.h"
#include "platform/record_file.h"

namespace paf {
namespace {

namespace fs = std::filesystem;
using platform::RecordFile;

// The error_code overload reports a failed lookup through the status instead of throwing. A status
// that could not be determined does not count as existing, so it ends as kNoDirectory too. Links
// are followed, so a link to a directory passes.
void check_directory(const fs::path& dir) {
  std::error_code error;
  const fs::file_status status = fs::status(dir, error);
  if (!fs::exists(status)) {
    throw DatabaseError(DatabaseFault::kNoDirectory, std::nullopt, dir, "",
                        "Path not found: " + dir.string());
  }
  if (!fs::is_directory(status)) {
    throw DatabaseError(DatabaseFault::kNotADirectory, std::nullopt, dir, "",
                        "Not a directory: " + dir.string());
  }
}

// kNotRegular leaves the switch for the final return, which also gives the function a result on
// every path.
DatabaseFault fault_of(platform::RecordFileError::Step step) {
  switch (step) {
    case platform::RecordFileError::Step::kOpen:
      return DatabaseFault::kCannotOpen;
    case platform::RecordFileError::Step::kStatus:
      return DatabaseFault::kCannotRead;
    case platform::RecordFileError::Step::kNotRegular:
      break;
  }
  return DatabaseFault::kNotRegularFile;
}

RecordFile open_by_record(const fs::path& path, const DataFileInfo& info,
                          RecordFile::IfMissing if_missing) {
  try {
    return RecordFile::open(path, info.record_length, if_missing);
  } catch (const platform::RecordFileError& error) {
    throw DatabaseError(fault_of(error.step()), info.file, error.path(), error.reason(),
                        error.what());
  }
}

// PAF numbers records with 16 bits: no pointer reaches past record 65,537 of a file (the first
// is PAF's own), so a larger file is no PAF file, or a sparse one that would fill memory.
constexpr std::uint64_t kRecordsReached = 65537;

RecordFile read_whole(const fs::path& path, const DataFileInfo& info) {
  try {
    // The size limit grows with the record length, so each file gets the same limit in records,
    // not in bytes.
    return RecordFile::from_bytes(
        platform::read_whole_file(path, kRecordsReached * info.record_length), info.record_length);
  } catch (const platform::FileError& error) {
    throw DatabaseError(DatabaseFault::kCannotRead, info.file, error.path(), error.reason(),
                        "Cannot read " + error.path().string() + ": " + error.reason());
  }
}

RecordFile open_file(const fs::path& dir, const DataFileInfo& info, const OpenPolicy& policy) {
  const std::optional<std::string> spelling = platform::find_dos_spelling(dir, info.name);
  if (!spelling) {
    const fs::path path = dir / info.name;
    // The file's enum value is the index here, so DataFile must number the files in the order of
    // kDataFiles. A created file is opened by record whatever policy.reading says.
    switch (policy.missing[static_cast<std::size_t>(info.file)]) {
      case MissingFile::kCreate:
        return open_by_record(path, info, RecordFile::IfMissing::kCreate);
      case MissingFile::kReadEmpty:
        return RecordFile::from_bytes("", info.record_length);
      case MissingFile::kRefuse:
        break;
    }
    throw DatabaseError(DatabaseFault::kFileMissing, info.file, path, "",
                        "File not found: " + path.string());
  }
  const fs::path path = dir / *spelling;
  if (policy.reading == Reading::kWhole) return read_whole(path, info);
  // An entry that names nothing (a dangling symbolic link) is a file that cannot be opened,
  // never a missing file to create in its place.
  return open_by_record(path, info, RecordFile::IfMissing::kFail);
}

}  // namespace

DatabaseError::DatabaseError(DatabaseFault fault, std::optional<DataFile> file,
                             std::filesystem::path path, std::string reason,
                             const std::string& message)
    : std::runtime_error(message),
      fault_(fault),
      file_(file),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

platform::DirectoryLock lock_database(const fs::path& dir, platform::LockMode mode,
                                      const OpenNotices& notices) {
  try {
    return platform::lock_and_recover(dir, mode, notices);
  } catch (const platform::FileError& error) {
    // No file is named, since the lock and the journal concern the whole directory.
    throw DatabaseError(DatabaseFault::kCannotRead, std::nullopt, error.path(), error.reason(),
                        "Cannot read " + error.path().string() + ": " + error.reason());
  }
}

Database open_database(const fs::path& dir, const OpenPolicy& policy, const OpenNotices& notices,
                       platform::DirectoryLock* reading_lock) {
  // Comes before the lock so that a bad path is reported as kNoDirectory or kNotADirectory, not as
  // a failure to lock.
  check_directory(dir);
  platform::DirectoryLock lock = lock_database(dir, platform::LockMode::kShared, notices);
  // Handed over before any file is opened, so the caller holds the lock even when an open below
  // throws. Without reading_lock, the local object keeps it until this function ends.
  if (reading_lock != nullptr) *reading_lock = std::move(lock);
  // One after the other: a file that cannot be opened stops the rest.
  RecordFile individuals = open_file(dir, kDataFiles[0], policy);
  RecordFile names = open_file(dir, kDataFiles[1], policy);
  RecordFile marriages = open_file(dir, kDataFiles[2], policy);
  return Database(std::move(individuals), std::move(names), std::move(marriages));
}

}  // namespace paf
