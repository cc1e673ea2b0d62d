#pragma once
// The file rules of every program, in one place: reading a whole file (with a size limit),
// replacing a file that holds a user's data, replacing a set of files together, finding a file
// by its DOS spelling, and standard descriptors that are always open.
//
// Replacing: the new content goes to a temporary file created exclusively (a unique name,
// never through a symlink) in the target's directory; it is synced and renamed over the
// target, so a failed write leaves the old file whole and no temporary behind. A target that
// is not a regular file (a device, a FIFO, /dev/stdout) is written directly and never
// replaced. An existing regular file is replaced only where the caller allows it.

#include <cstddef>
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
  // "No such file or directory", "larger than 65536 bytes", ...
  const std::string& reason() const { return reason_; }
  // The errno behind it (EFBIG for a file past the size limit, EEXIST for kRefused).
  int error() const { return error_; }

 private:
  FileStep step_;
  std::filesystem::path path_;
  std::string reason_;
  int error_;
};

// ---- Reading

inline constexpr std::size_t kNoSizeLimit = static_cast<std::size_t>(-1);

// The whole content of `path` (a file, a device or a FIFO; a directory fails with EISDIR).
// More than `size_limit` bytes fail with EFBIG and the reason "larger than N bytes", so that
// a file that never ends (/dev/zero) is not read until memory runs out. Throws FileError.
std::string read_whole_file(const std::filesystem::path& path, std::size_t size_limit);
// The same for an open descriptor; `name` is what errors name.
std::string read_whole_descriptor(int fd, const std::filesystem::path& name,
                                  std::size_t size_limit);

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
};

// A file being replaced, written piece by piece as it is made: the pieces go to the exclusive
// temporary beside the target (or, for a device, FIFO or terminal, to the target itself), and
// commit() syncs the temporary and renames it over the target. Destroyed without commit(), it
// removes the temporary and leaves an old file as it was. Throws FileError.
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
  [[noreturn]] void fail_and_discard(FileStep step, int error);
  void discard() noexcept;

  std::filesystem::path target_;
  std::filesystem::path temporary_;  // empty when the target is written in place
  int fd_ = -1;
  int slot_ = -1;  // where remove_replacement_temporaries() finds the temporary's name
  std::string buffer_;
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

// ---- Replacing a set of files together

struct NamedContent {
  std::string name;  // the file's name in the directory, as a new file is created
  std::string bytes;
};

// Makes the files of `dir` named in `files` hold their new content, all of them or none. Each
// is written under the name given; an old file of the name in another letter case (found by
// its DOS spelling) is replaced too and its spelling removed once every new file is in place. A
// `dir` that does not exist is created beside, filled and renamed into place, so it appears whole.
// In an existing `dir` the new files are written and synced in a staging directory inside it, the
// old files are kept there under the same name plus ".old", and then each new file is renamed over
// its old one; a rename that fails puts back the files already replaced. Should the machine stop
// between those renames, the staging directory (kStagingPrefix...) holds both sets: the ".old"
// files are the old set. A rename that fails with EXDEV or EBUSY (a target on another file system,
// or mounted on its own) is done by copying. Throws FileError naming the file concerned.
inline constexpr std::string_view kStagingPrefix = ".replacing-";
void replace_files_together(const std::filesystem::path& dir,
                            const std::vector<NamedContent>& files);

// ---- Names

// The spelling `name` has in `dir`: the exact name when an entry of that name exists (even a
// dangling symlink), else, of the entries equal to it ignoring the letter case of A-Z, the
// first in byte order; nothing when there is none.
std::optional<std::string> find_dos_spelling(const std::filesystem::path& dir,
                                             std::string_view name);
// `dir` / the existing spelling of `name`, else `dir` / `name` as given.
std::filesystem::path find_dos_name(const std::filesystem::path& dir, std::string_view name);

// ---- Standard descriptors

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that a file opened
// later never takes the place of standard input, output or error. Every program calls it
// before it opens any file.
void make_standard_descriptors_valid();

}  // namespace platform
