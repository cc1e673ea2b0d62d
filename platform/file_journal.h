#pragma once
// A set of files of one directory replaced as a whole (the three files of a database), by a
// journal that survives a kill or a power cut:
//   1. DIR/.replacing-XXXXXX/ is made and locked; the new files are written and synced in it,
//      each beside links to its old file under every spelling it has (INDIV2.DAT as well as
//      indiv2.dat); an old file that cannot be linked (a mount point of its own) is copied
//      there instead;
//   2. a marker "complete", which lists the files and their old spellings, is written, synced
//      and renamed into place;
//   3. each new file is renamed over its old one (a file that is a mount point of its own is
//      written in place), then the old files' other spellings are removed and the journal goes.
// Before the marker nothing in DIR has changed; from the marker on, everything needed to end
// the replacement either way is in the journal. A failure while the files are put in place
// turns the marker into "rollback" and puts the old files back, those written in place from
// their copies.
//
// Any program that opens the directory finds a journal left by a program that was stopped
// (its lock can be had) and, under the directory's exclusive lock, finishes it (marker
// "complete") or undoes it (no marker, or "rollback"): lock_and_recover().

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory_lock.h"

namespace platform {

struct NamedContent {
  std::string name;  // the file's name in the directory, as a new file is created
  std::string bytes;
};

inline constexpr std::string_view kJournalPrefix = ".replacing-";

// Makes the files of `dir` named in `files` hold their new content, all of them or none. Each
// is written under the name given, with the permission bits of its old file (or 0666 less the
// umask); an old file of the name in another letter case is replaced too, and every other
// spelling of the name is gone at the end. A `dir` that does not exist is made beside (as
// ".NAME.tmp-XXXXXX", locked while it is filled), filled and renamed into place, so it appears
// whole; a directory that another program made meanwhile is not replaced (kRefused). The
// caller holds the exclusive lock of an existing `dir`. Throws FileError naming the user's
// file (never a path inside the journal).
void replace_files_together(const std::filesystem::path& dir,
                            const std::vector<NamedContent>& files);

enum class JournalOutcome {
  kFinished,    // the new files are in place
  kRolledBack,  // the old files are
};

// Finishes or undoes every journal in `dir` that no live program holds. Throws FileError when
// one cannot be ended (the journal then stays for the next attempt).
std::vector<JournalOutcome> recover_file_journals(const std::filesystem::path& dir);

// True when `dir` holds a journal that no live program holds.
bool has_stale_file_journal(const std::filesystem::path& dir);

struct RecoveryNotices : LockNotices {
  // Said for each journal ended: "finished replacing the files of DIR, ..." or "undid ...".
  std::function<void(const std::string&)> recovered;
};

// The text said for a journal ended.
std::string recovery_text(const std::filesystem::path& dir, JournalOutcome outcome);

// Locks `dir` in `mode` (as DirectoryLock::take) and ends the journals a stopped program left
// in it, under the exclusive lock, before it returns holding `mode`.
DirectoryLock lock_and_recover(const std::filesystem::path& dir, LockMode mode,
                               const RecoveryNotices& notices);

}  // namespace platform
