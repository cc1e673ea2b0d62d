#include "platform/file_journal.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/file_step_hook.h"
#include "platform/files.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kCompleteMarker = "complete";
constexpr std::string_view kRollbackMarker = "rollback";
constexpr std::string_view kManifestHeading = "zeb file journal 1";

[[noreturn]] void fail(FileStep step, const fs::path& path, int error) {
  throw FileError(step, path, std::strerror(error), error);
}

// The old file of a name under one of its spellings, and how the journal keeps it.
struct OldFile {
  std::string spelling;
  bool linked = true;  // a hard link in the journal; else a copy of its bytes
};

struct JournalEntry {
  std::string name;
  std::vector<OldFile> old;
};

std::string kept_name(const std::string& name, std::size_t index) {
  return name + ".old-" + std::to_string(index);
}

bool same_file(const fs::path& a, const fs::path& b) {
  struct stat sa {
  }, sb{};
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool entry_exists(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// A directory of one's own, locked for as long as the object lives (the lock tells a live
// writer's journal from a stopped one's).
class LockedDirectory {
 public:
  explicit LockedDirectory(fs::path path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX | LOCK_NB);
  }
  ~LockedDirectory() {
    if (fd_ >= 0) ::close(fd_);
  }
  LockedDirectory(const LockedDirectory&) = delete;
  LockedDirectory& operator=(const LockedDirectory&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  int fd_ = -1;
};

// True when no live program holds the directory `path` (its lock can be had).
bool unheld_directory(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

// The subdirectories of `dir` named `prefix` and six characters that no live program holds.
std::vector<fs::path> stale_directories(const fs::path& dir, std::string_view prefix) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator it(dir, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (unheld_directory(it->path())) found.push_back(it->path());
  }
  return found;
}

std::string manifest_text(const std::vector<JournalEntry>& entries) {
  std::string text = std::string(kManifestHeading) + "\n";
  for (const JournalEntry& entry : entries) {
    text += "file\t" + entry.name + "\n";
    for (const OldFile& old : entry.old) {
      text += std::string("old\t") + (old.linked ? "link" : "copy") + "\t" + old.spelling + "\n";
    }
  }
  return text + "end\n";
}

std::optional<std::vector<JournalEntry>> parse_manifest(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kManifestHeading) return std::nullopt;
  std::vector<JournalEntry> entries;
  while (std::getline(in, line)) {
    if (line == "end") return entries;
    if (line.rfind("file\t", 0) == 0) {
      entries.push_back({line.substr(5), {}});
    } else if (line.rfind("old\tlink\t", 0) == 0 && !entries.empty()) {
      entries.back().old.push_back({line.substr(9), true});
    } else if (line.rfind("old\tcopy\t", 0) == 0 && !entries.empty()) {
      entries.back().old.push_back({line.substr(9), false});
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;  // no "end": not a whole marker
}

// Step 3, also for a journal found after a stop: every new file still in the journal is put
// in place, then the other spellings go. Throws FileError naming the target. `written` (when
// given) notes the files whose writing in place began.
void put_new_files_in_place(const fs::path& dir, const fs::path& journal,
                            const std::vector<JournalEntry>& entries, std::vector<bool>* written) {
  int number = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const JournalEntry& entry = entries[i];
    const fs::path fresh = journal / entry.name;
    const fs::path target = dir / entry.name;
    if (!entry_exists(fresh)) continue;  // put in place before the stop
    file_step(FileStepKind::kRename, ++number, target);
    if (::rename(fresh.c_str(), target.c_str()) == 0) continue;
    const int error = errno;
    struct stat st {};
    if ((error != EXDEV && error != EBUSY) || ::stat(target.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode)) {
      fail(FileStep::kReplace, target, error);
    }
    // A mount point of its own: its old bytes are in the journal, so it may be written over.
    file_step(FileStepKind::kInPlace, number, target);
    if (written) (*written)[i] = true;
    if (const int write_error = overwrite_in_place(fresh, target)) {
      fail(FileStep::kReplace, target, write_error);
    }
    ::unlink(fresh.c_str());
  }
  for (const JournalEntry& entry : entries) {
    const fs::path target = dir / entry.name;
    for (const OldFile& old : entry.old) {
      const fs::path other = dir / old.spelling;
      if (old.spelling == entry.name || !entry_exists(other) || same_file(other, target)) continue;
      file_step(FileStepKind::kRemoveSpelling, 0, other);
      ::unlink(other.c_str());
    }
  }
  sync_directory(dir);
}

// Puts the old files back: every link renamed to its spelling where that name holds
// something else, every copy written in place over its file (only for the entries `written`
// when it is given), and a new file under a name that had no old file removed.
// Throws FileError for the first one that cannot be put back, after trying them all.
void put_old_files_back(const fs::path& dir, const fs::path& journal,
                        const std::vector<JournalEntry>& entries,
                        const std::vector<bool>* written) {
  std::optional<FileError> first_failure;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const JournalEntry& entry = entries[i];
    bool had_name = false;
    for (std::size_t k = 0; k < entry.old.size(); ++k) {
      const OldFile& old = entry.old[k];
      had_name = had_name || old.spelling == entry.name;
      const fs::path kept = journal / kept_name(entry.name, k);
      const fs::path target = dir / old.spelling;
      if (!entry_exists(kept)) continue;
      int error = 0;
      if (old.linked) {
        if (!same_file(kept, target) && ::rename(kept.c_str(), target.c_str()) != 0) error = errno;
      } else if (written == nullptr || (*written)[i]) {
        error = overwrite_in_place(kept, target);
      }
      if (error != 0 && !first_failure) {
        first_failure = FileError(
            FileStep::kReplace, target,
            std::string(std::strerror(error)) + "; its old content is kept in " + kept.string(),
            error);
      }
    }
    if (!had_name) {
      const fs::path target = dir / entry.name;
      bool is_old = false;
      for (std::size_t k = 0; k < entry.old.size(); ++k) {
        is_old = is_old || same_file(target, dir / entry.old[k].spelling);
      }
      if (!is_old) ::unlink(target.c_str());
    }
  }
  sync_directory(dir);
  if (first_failure) throw *first_failure;
}

std::string read_marker(const fs::path& path) { return read_whole_file(path, 1024 * 1024); }

// Writes the marker `name` with the manifest, all at once: written beside, synced, renamed.
void write_marker(const fs::path& journal, const std::vector<JournalEntry>& entries,
                  const fs::path& shown_as) {
  const fs::path beside = journal / "marker.new";
  write_new_file(beside, manifest_text(entries), 0600, shown_as);
  if (::rename(beside.c_str(), (journal / kCompleteMarker).c_str()) != 0) {
    fail(FileStep::kWrite, shown_as, errno);
  }
  sync_directory(journal);
}

// Ends one journal left by a stopped program.
JournalOutcome recover_journal(const fs::path& dir, const fs::path& journal) {
  const fs::path complete = journal / kCompleteMarker;
  const fs::path rollback = journal / kRollbackMarker;
  const bool finishing = entry_exists(complete);
  if (!finishing && !entry_exists(rollback)) {
    // Stopped before its marker: nothing in the directory had changed.
    remove_quietly(journal);
    sync_directory(dir);
    return JournalOutcome::kRolledBack;
  }
  const std::optional<std::vector<JournalEntry>> entries =
      parse_manifest(read_marker(finishing ? complete : rollback));
  if (!entries) {
    throw FileError(FileStep::kRead, journal, "the journal's marker is damaged", EINVAL);
  }
  if (finishing) {
    put_new_files_in_place(dir, journal, *entries, nullptr);
  } else {
    put_old_files_back(dir, journal, *entries, nullptr);
  }
  remove_quietly(journal);
  sync_directory(dir);
  return finishing ? JournalOutcome::kFinished : JournalOutcome::kRolledBack;
}

fs::path directory_of(const fs::path& path) {
  const fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// A directory that does not exist yet: filled beside it and renamed into place in one step.
void create_directory_whole(const fs::path& dir, const std::vector<NamedContent>& files) {
  const fs::path parent = directory_of(dir);
  const std::string prefix = "." + dir.filename().string() + ".tmp-";
  for (const fs::path& stale : stale_directories(parent, prefix)) remove_quietly(stale);
  std::string pattern = (parent / (prefix + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) fail(FileStep::kCreate, dir, errno);
  const LockedDirectory staging{fs::path(pattern)};
  try {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(staging.path().c_str(), 0777 & ~mask);  // as a plain mkdir
    for (const NamedContent& file : files) {
      write_new_file(staging.path() / file.name, file.bytes, new_file_mode(), dir / file.name);
    }
    sync_directory(staging.path());
    file_step(FileStepKind::kRename, 1, dir);
    if (const int error = rename_without_replacing(staging.path(), dir)) {
      if (error == EEXIST || error == ENOTEMPTY) {
        throw FileError(FileStep::kRefused, dir, "another program has made it meanwhile", EEXIST);
      }
      fail(FileStep::kCreate, dir, error);
    }
  } catch (...) {
    remove_quietly(staging.path());
    throw;
  }
  sync_directory(parent);
}

}  // namespace

void replace_files_together(const fs::path& dir, const std::vector<NamedContent>& files) {
  struct stat dir_status {};
  if (::stat(dir.c_str(), &dir_status) != 0) {
    if (errno != ENOENT) fail(FileStep::kRead, dir, errno);
    create_directory_whole(dir, files);
    return;
  }
  if (!S_ISDIR(dir_status.st_mode)) fail(FileStep::kWrite, dir, ENOTDIR);
  if (files.empty()) return;

  // Each file's old spellings, and the mode its new file gets.
  std::vector<JournalEntry> entries;
  std::vector<unsigned> modes;
  for (const NamedContent& file : files) {
    JournalEntry entry{file.name, {}};
    unsigned mode = new_file_mode();
    bool have_mode = false;
    std::vector<std::string> spellings = find_dos_spellings(dir, file.name);
    // The exact spelling first: its mode is the one kept.
    std::stable_partition(spellings.begin(), spellings.end(),
                          [&](const std::string& s) { return s == file.name; });
    for (const std::string& spelling : spellings) {
      const fs::path existing = dir / spelling;
      struct stat st {};
      if (::lstat(existing.c_str(), &st) != 0) fail(FileStep::kReplace, existing, errno);
      if (S_ISDIR(st.st_mode)) fail(FileStep::kReplace, existing, EISDIR);
      if (!S_ISREG(st.st_mode)) {
        throw FileError(FileStep::kReplace, existing, std::string(kNotRegularFile), EINVAL);
      }
      if (!have_mode) mode = st.st_mode & 07777;
      have_mode = true;
      entry.old.push_back({spelling, true});
    }
    entries.push_back(std::move(entry));
    modes.push_back(mode);
  }

  // Step 1: the journal, locked while this program works in it.
  std::string pattern = (dir / (std::string(kJournalPrefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) fail(FileStep::kCreate, dir, errno);
  const LockedDirectory journal{fs::path(pattern)};
  const fs::path& j = journal.path();
  std::vector<bool> written(entries.size(), false);
  bool keep_journal = false;
  try {
    for (std::size_t i = 0; i < files.size(); ++i) {
      JournalEntry& entry = entries[i];
      write_new_file(j / entry.name, files[i].bytes, modes[i], dir / entry.name);
      for (std::size_t k = 0; k < entry.old.size(); ++k) {
        OldFile& old = entry.old[k];
        const fs::path existing = dir / old.spelling;
        const fs::path kept = j / kept_name(entry.name, k);
        if (::link(existing.c_str(), kept.c_str()) == 0) continue;
        // A file that is a mount point of its own (or a file system without hard links):
        // its bytes are kept instead, so that it can be written in place and put back.
        old.linked = false;
        const int fd =
            ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) fail(FileStep::kWrite, existing, errno);
        const int error = copy_file_into(existing, fd);
        ::close(fd);
        if (error != 0) fail(FileStep::kWrite, existing, error);
      }
    }
    sync_directory(j);
    // Step 2: from the marker on, a stopped replacement is finished by the next program.
    file_step(FileStepKind::kMarker, 0, dir);
    write_marker(j, entries, dir);
    // Step 3.
    try {
      put_new_files_in_place(dir, j, entries, &written);
    } catch (const FileError& failure) {
      // The marker says "undo" first, so that a stop while the old files are put back ends
      // the same way.
      ::rename((j / kCompleteMarker).c_str(), (j / kRollbackMarker).c_str());
      sync_directory(j);
      try {
        put_old_files_back(dir, j, entries, &written);
      } catch (const FileError& undo_failure) {
        // The journal stays: the next program to open the directory undoes it again.
        keep_journal = true;
        throw FileError(failure.step(), failure.path(),
                        failure.reason() + "; " + undo_failure.path().string() +
                            " is not back yet: " + undo_failure.reason(),
                        failure.error());
      }
      throw;
    }
  } catch (...) {
    // Before the marker nothing in the directory had changed; after it, the old files are
    // back, unless the journal is kept to put them back later.
    if (!keep_journal) remove_quietly(j);
    throw;
  }
  remove_quietly(j);
  sync_directory(dir);
}

std::vector<JournalOutcome> recover_file_journals(const fs::path& dir) {
  std::vector<JournalOutcome> outcomes;
  for (const fs::path& journal : stale_directories(dir, kJournalPrefix)) {
    // Held while it is ended, so that two programs without the directory's lock never end
    // the same journal at once.
    const LockedDirectory held(journal);
    outcomes.push_back(recover_journal(dir, journal));
  }
  return outcomes;
}

bool has_stale_file_journal(const fs::path& dir) {
  return !stale_directories(dir, kJournalPrefix).empty();
}

std::string recovery_text(const fs::path& dir, JournalOutcome outcome) {
  if (outcome == JournalOutcome::kFinished) {
    return "finished replacing the files of " + dir.string() +
           ", which a stopped program had left half done";
  }
  return "undid an unfinished replacement of the files of " + dir.string() +
         " that a stopped program had left: the old files stay";
}

DirectoryLock lock_and_recover(const fs::path& dir, LockMode mode, const RecoveryNotices& notices) {
  DirectoryLock lock = DirectoryLock::take(dir, mode, notices);
  for (;;) {
    if (!has_stale_file_journal(dir)) return lock;
    if (mode == LockMode::kShared) lock.change(LockMode::kExclusive, notices);
    for (const JournalOutcome outcome : recover_file_journals(dir)) {
      if (notices.recovered) notices.recovered(recovery_text(dir, outcome));
    }
    if (mode == LockMode::kExclusive) return lock;
    // Another writer may come between the exclusive lock and the shared one again.
    lock.change(LockMode::kShared, notices);
  }
}

}  // namespace platform
