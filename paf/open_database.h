#pragma once
// The one way a program opens a PAF 2 database: the directory must exist; each of the three
// files is found by its DOS spelling (any letter case, an exact match first) and opened in
// the order INDIV2.DAT, NAME2.DAT, MARR2.DAT; a file read by record must be a regular file.
// What a missing file means, and how the records are read, is the caller's policy: zeb
// creates a missing file as the DOS program did, zeb-cards needs INDIV2.DAT and reads the
// others as empty, the converter needs all three.
//
// Whatever the opener must do to a directory before its records can be trusted belongs here
// too, as a rule of the policy, so that the callers, which name one of the policies below,
// stay as they are.

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "paf/data_files.h"
#include "paf/records.h"
#include "platform/file_journal.h"

namespace paf {

// What the opener does with one of the three files that the directory does not hold (in no
// letter case).
enum class MissingFile {
  kCreate,     // created empty under its lower-case name, then read as an empty file
  kReadEmpty,  // read as an empty file; nothing is created
  kRefuse,     // DatabaseFault::kFileMissing
};

// How the records of the files are read.
enum class Reading {
  // Fetched from the open file when a card needs them, so that a change another program makes
  // while the database is open is followed (Database::refresh). A file must be a regular file.
  kByRecord,
  // Each file read whole into memory at once (the converter's export and index).
  kWhole,
};

struct OpenPolicy {
  std::array<MissingFile, 3> missing;  // in the order of kDataFiles
  Reading reading = Reading::kByRecord;
};

// zeb: a missing file is created empty, as the DOS program's OPEN created it.
inline constexpr OpenPolicy kCreateMissingFiles = {
    {MissingFile::kCreate, MissingFile::kCreate, MissingFile::kCreate}, Reading::kByRecord};
// zeb-cards: INDIV2.DAT must be there; a missing NAME2.DAT or MARR2.DAT reads as empty, and
// nothing is created.
inline constexpr OpenPolicy kNeedIndividuals = {
    {MissingFile::kRefuse, MissingFile::kReadEmpty, MissingFile::kReadEmpty}, Reading::kByRecord};
// The converter: all three must be there, each read whole.
inline constexpr OpenPolicy kNeedAllFilesWhole = {
    {MissingFile::kRefuse, MissingFile::kRefuse, MissingFile::kRefuse}, Reading::kWhole};

enum class DatabaseFault {
  kNoDirectory,     // the directory does not exist (or cannot be looked at)
  kNotADirectory,   // the path names something other than a directory
  kFileMissing,     // a file the policy needs is not there
  kCannotOpen,      // a file is there but cannot be opened (reason)
  kCannotRead,      // a file is there but cannot be read (reason)
  kNotRegularFile,  // a file is a directory, a FIFO, a device
};

// Why a database could not be opened. Each program words it in its own messages; what()
// is the wording of zeb's error stops: "Cannot open P: R", "Not a regular file: P", ...
class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(DatabaseFault fault, std::optional<DataFile> file, std::filesystem::path path,
                std::string reason, const std::string& message);
  DatabaseFault fault() const { return fault_; }
  // The file concerned; none for the directory's faults.
  std::optional<DataFile> file() const { return file_; }
  // The directory, or the file as it was looked for or found.
  const std::filesystem::path& path() const { return path_; }
  // Why a file that is there could not be used ("Permission denied", "not a regular file");
  // empty for the other faults.
  const std::string& reason() const { return reason_; }

 private:
  DatabaseFault fault_;
  std::optional<DataFile> file_;
  std::filesystem::path path_;
  std::string reason_;
};

// What opening a database says as it goes: that it waits for a program that is writing the
// directory, that the file system does not lock, that it ended a replacement of the files that
// a stopped program had left half done.
using OpenNotices = platform::RecoveryNotices;

// Opens the database in `dir` (a Linux path; a DOS path is resolved by the caller) by the
// rules of `policy`. First the directory's lock is taken, shared, so that no program replaces
// the files while they are opened (a writer at work is waited for, and a stop signal ends the
// wait with platform::Interrupted), and a journal that a stopped program left is ended, under
// the exclusive lock (platform::lock_and_recover). With `reading_lock`, the shared lock stays
// held there for as long as the caller reads; else it is released once the files are open. A
// file read whole may hold no more than 65,537 records (the most a 16-bit number reaches).
// Throws DatabaseError.
Database open_database(const std::filesystem::path& dir, const OpenPolicy& policy,
                       const OpenNotices& notices = {},
                       platform::DirectoryLock* reading_lock = nullptr);

// The lock of a database directory for a program that reads its files (shared) or replaces
// them (exclusive), after a journal that a stopped program left is ended, as open_database
// takes it. Throws DatabaseError (kCannotRead) when the directory cannot be locked or the
// journal cannot be ended.
platform::DirectoryLock lock_database(const std::filesystem::path& dir, platform::LockMode mode,
                                      const OpenNotices& notices = {});

}  // namespace paf
