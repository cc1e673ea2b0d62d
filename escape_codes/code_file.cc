#include "escape_codes/code_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/dos_path.h"
#include "platform/error_stop.h"

namespace escape_codes {
namespace {

[[noreturn]] void stop(const std::filesystem::path& target, int error) {
  throw platform::ErrorStop("Cannot write " + target.filename().string() + ": " +
                            std::strerror(error));
}

// Creates a new, empty temporary file in `dir` that no other file name can be mistaken for.
int create_temporary(const std::filesystem::path& dir, const std::string& name,
                     std::filesystem::path& temporary) {
  for (int attempt = 0;; ++attempt) {
    temporary = dir / ("." + name + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) +
                       ".tmp");
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || attempt >= 100) return fd;
  }
}

// Writes all of `bytes`; the errno of the failure, or 0.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

void write_code_file(const std::filesystem::path& dir, std::string_view name,
                     std::string_view bytes) {
  const std::filesystem::path target = platform::find_in_directory(dir, name);

  // A write-protected file is not replaced behind the user's back.
  std::optional<mode_t> old_mode;
  struct stat old_status {};
  if (stat(target.c_str(), &old_status) == 0) {
    if (S_ISREG(old_status.st_mode)) {
      if (access(target.c_str(), W_OK) != 0) stop(target, errno);
      old_mode = old_status.st_mode & 07777;
    }
  }

  std::filesystem::path temporary;
  const int fd = create_temporary(dir, target.filename().string(), temporary);
  if (fd < 0) stop(target, errno);

  int error = write_all(fd, bytes);
  if (error == 0 && old_mode && fchmod(fd, *old_mode) != 0) error = errno;
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    stop(target, error);
  }
}

}  // namespace escape_codes
