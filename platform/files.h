#pragma once
// The file rules of every program, in one place: reading a file (its type judged on the open
// descriptor, a size limit where it is read whole), replacing a file that holds a user's data,
// putting a new file in place without ever replacing one, finding a file by its DOS spelling,
// and standard descriptors that are always open. (A set of files replaced together is
// platform/file_journal.h; the lock of a directory is platform/directory_lock.h.)
//
// Reading: a file is opened without waiting (O_NONBLOCK, so a FIFO never blocks) and read only
// when the descriptor names a regular file; a device, a FIFO or a socket is refused unread.
//
// Replacing: the new content goes to a temporary file created exclusively (a unique name,
// never through a symlink) in the target's directory; it is synced and renamed over the
// target, so a failed write leaves the old file whole and no temporary behind. A target that
// is not a regular file (a device, a FIFO, /dev/stdout) is written directly and never
// replaced. An existing regular file is replaced only where the caller allows it; where it does
// not, the new file is put in place by a step that fails when the name exists, so two programs
// racing for one name give one file and one refusal. A target that cannot be renamed over (a
// file that is a mount point of its own) is written in place, after its old bytes are kept
// beside it, and gets them back when that write fails.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What was being done when a file operation failed.
enum class FileStep {
  kRead,     // opening or reading a file
  kCreate,   // creating a directory or a temporary file
  kWrite,    // writing the content (or a write-protected target)
  kReplace,  // renaming the new file into place
  kRefused,  // the target exists and the caller did not allow replacing it
};

// A failed file operation: the step, the file concerned and the system's reason. Callers turn
// it into their own message texts.
class FileError : public std::runtime_error {
 public:
  FileError(FileStep step, std::filesystem::path path, std::string reason, int error);
  FileStep step() const { return step_; }
  const std::filesystem::path& path() const { return path_; }
  // "No such file or directory", "larger than 65536 bytes", "Not a regular file", ...
  const std::string& reason() const { return reason_; }
  // The errno behind it (EFBIG for a file past the size limit, EEXIST for kRefused, EINVAL for
  // a file that is not a regular file).
  int error() const { return error_; }
  bool not_a_regular_file() const;

 private:
  FileStep step_;
  std::filesystem::path path_;
  std::string reason_;
  int error_;
};

// ---- Reading

inline constexpr std::size_t kNoSizeLimit = static_cast<std::size_t>(-1);
inline constexpr std::string_view kNotRegularFile = "Not a regular file";

// Opens `path` for reading without waiting and checks on the descriptor that it is a regular
// file: a directory fails with EISDIR, a device, FIFO or socket with EINVAL and the reason
// "Not a regular file". Returns the descriptor (close-on-exec); the caller closes it. Throws
// FileError (kRead).
int open_regular_file(const std::filesystem::path& path);

// The whole content of the regular file `path`. A file whose size (as fstat gives it, so
// before anything is read) or content passes `size_limit` fails with EFBIG and the reason
// "larger than N bytes". Throws FileError (kRead), as open_regular_file does.
std::string read_whole_file(const std::filesystem::path& path, std::size_t size_limit);

// The whole content of `path`, a regular file as read_whole_file reads it, or a named pipe (a
// FIFO, /dev/stdin as a pipe) read as its bytes come: the open never waits for a writer, a
// read waits for the bytes (a stop signal ends the wait with Interrupted), and more than
// `size_limit` bytes fail with EFBIG. A device or a socket is refused unread (EINVAL, "Not a
// regular file"). For a file the user hands over to be read once (a GEDCOM file).
std::string read_whole_stream(const std::filesystem::path& path, std::size_t size_limit);

// Hands the content of the regular file `path` to `take` piece by piece (at most 64 KiB at a
// time), whatever its size, holding no more than one piece. Throws FileError (kRead).
void read_file_in_pieces(const std::filesystem::path& path,
                         const std::function<void(std::string_view)>& take);

// ---- Replacing one file

// Receives the new content of a file piece by piece.
class FileSink {
 public:
  virtual ~FileSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

struct ReplaceOptions {
  // An existing regular file may be replaced (the program's own file, or --force).
  bool replace_existing = false;
  // A regular file the user may not write to stops the write (kWrite, "Permission denied")
  // instead of being replaced through the directory.
  bool refuse_write_protected = false;
  // A replaced file keeps its permission bits; a new one gets 0666 less the umask.
  bool keep_mode = true;
  // One of many files the caller makes in one directory (an image per card): the directory is
  // neither read for stale temporaries nor synced for this file alone. The caller does both
  // once for the whole set, remove_stale_temporaries before the first file and
  // sync_directory after the last, instead of reading the directory again for every file.
  bool one_of_a_set = false;
};

// A file being replaced, written piece by piece as it is made: the pieces go to the exclusive
// temporary beside the target (or, for a device, FIFO or terminal, to the target itself), and
// commit() syncs the temporary and renames it over the target. Destroyed without commit(), it
// removes the temporary and leaves an old file as it was. Throws FileError.
//
// The temporary is named ".NAME.tmp-XXXXXX" and locked (flock) while it lives; one that a
// killed program left behind holds no lock, and the next replacement of NAME removes it.
class FileReplacement : public FileSink {
 public:
  FileReplacement(const std::filesystem::path& target, const ReplaceOptions& options);
  ~FileReplacement() override;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  void write(std::string_view bytes) override;
  void commit();
  const std::filesystem::path& target() const { return target_; }

 private:
  void send();
  void write_out(std::string_view bytes);
  [[noreturn]] void fail_and_discard(FileStep step, int error);
  void discard() noexcept;

  std::filesystem::path target_;
  std::filesystem::path temporary_;  // empty when the target is written in place
  bool replace_existing_ = false;
  bool one_of_a_set_ = false;
  int fd_ = -1;
  int slot_ = -1;  // where remove_replacement_temporaries() finds the temporary's name
  std::string buffer_;
  std::uint64_t written_ = 0;    // bytes of the temporary whose writeback has been started
  std::uint64_t unstarted_ = 0;  // bytes written after those
};

// Removes the temporaries of the replacements in progress. It only calls unlink, so a handler
// of the signals that end a program may call it: the old files stay as they were.
void remove_replacement_temporaries() noexcept;

// Makes `target` hold what `produce` writes. Throws FileError; `produce` may throw too, and
// either way an old regular file is left as it was.
void replace_file(const std::filesystem::path& target,
                  const std::function<void(FileSink&)>& produce, const ReplaceOptions& options);
void replace_file(const std::filesystem::path& target, std::string_view bytes,
                  const ReplaceOptions& options);

// ---- The steps a replacement is made of (platform/file_journal.cc uses them too)

// The name of a temporary for `target` in `dir`: ".NAME.tmp-XXXXXX", created exclusively with
// `mode`, locked while the descriptor is open; stale ones of the same NAME are removed first
// unless `remove_stale` is false. Returns the descriptor and sets `temporary`. Throws FileError
// (kCreate, naming `target`).
int create_temporary_file(const std::filesystem::path& dir, const std::filesystem::path& target,
                          std::filesystem::path& temporary, bool remove_stale = true);

// Removes the temporaries in `dir` that killed programs left behind (no live program holds
// their lock) for the targets whose names `target_name_matches` accepts.
void remove_stale_temporaries(const std::filesystem::path& dir,
                              const std::function<bool(std::string_view)>& target_name_matches);

// Renames `from` to `to` when no entry `to` exists, in one step: renameat2 with
// RENAME_NOREPLACE, else link(2) and unlink, else the name claimed by an exclusive create and
// then renamed over. Returns 0, EEXIST when `to` exists, or the errno of the failure.
int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Writes the content of the regular file `from` over the regular file `to` in place (from its
// first byte, then cut to the new length) and syncs it: for a target that cannot be renamed
// over. Returns 0 or the errno of the failure; `to` may then hold part of the new content.
int overwrite_in_place(const std::filesystem::path& from, const std::filesystem::path& to);

// Writes `bytes` as the new file `path` (which must not exist) with exactly `mode` (no umask)
// and syncs it. Throws FileError naming `shown_as` (kCreate or kWrite).
void write_new_file(const std::filesystem::path& path, std::string_view bytes, unsigned mode,
                    const std::filesystem::path& shown_as);

// Copies the regular file `from` into the open file `out` (from its first byte, cut to the
// length of `from`, synced), with the mode of `from`. Returns 0 or the errno of the failure.
int copy_file_into(const std::filesystem::path& from, int out);

// Syncs a directory so that a rename in it is on the disk; a file system that cannot sync
// directories is no fault.
void sync_directory(const std::filesystem::path& dir);

// 0666 less the umask: the mode a new file gets.
unsigned new_file_mode();

// ---- Names

// The spelling `name` has in `dir`: the exact name when an entry of that name exists (even a
// dangling symlink), else, of the entries equal to it ignoring the letter case of A-Z, the
// first in byte order; nothing when there is none.
std::optional<std::string> find_dos_spelling(const std::filesystem::path& dir,
                                             std::string_view name);
// Every entry of `dir` equal to `name` ignoring the letter case of A-Z, in byte order.
std::vector<std::string> find_dos_spellings(const std::filesystem::path& dir,
                                            std::string_view name);
// `dir` / the existing spelling of `name`, else `dir` / `name` as given.
std::filesystem::path find_dos_name(const std::filesystem::path& dir, std::string_view name);
// True for A-Z equal ignoring letter case.
bool same_dos_name(std::string_view a, std::string_view b);

// ---- Standard descriptors

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that a file opened
// later never takes the place of standard input, output or error. Every program calls it
// before it opens any file.
void make_standard_descriptors_valid();

}  // namespace platform
