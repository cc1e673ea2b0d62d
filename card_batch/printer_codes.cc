#include "card_batch/printer_codes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "card_batch/batch_error.h"
#include "platform/dos_path.h"

namespace card_batch {
namespace {

// Printer code files are a few bytes; a larger one is no code file (or a device that never
// ends, such as /dev/zero).
constexpr std::size_t kCodeFileLimit = 1 << 20;

std::string read_code_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const auto fail = [&](int error) {
    throw BatchError("cannot read the printer codes " + path.string() + ": " +
                     std::strerror(error));
  };
  if (fd < 0) fail(errno);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    fail(EISDIR);
  }
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      fail(error);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > kCodeFileLimit) {
      ::close(fd);
      fail(EFBIG);
    }
  }
  ::close(fd);
  return bytes;
}

struct OneCode {
  std::string raw, preview;
};

OneCode read_one(const std::optional<std::string>& given, std::string_view default_name,
                 std::string_view epson, const std::filesystem::path& current_dir) {
  if (given) {
    std::string bytes = read_code_file(*given);
    return {bytes, bytes};
  }
  const std::filesystem::path path = platform::resolve_dos_path(default_name, current_dir);
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return {"", std::string(epson)};
  std::string bytes = read_code_file(path);
  return {bytes, bytes};
}

}  // namespace

CodeFiles read_code_files(const std::optional<std::string>& setup_file,
                          const std::optional<std::string>& reset_file,
                          const std::filesystem::path& current_dir) {
  // The names zeb's copy commands give.
  OneCode setup = read_one(setup_file, "ESCGEN.ZEB", kEpsonSetup, current_dir);
  OneCode reset = read_one(reset_file, "reset.ZEB", kEpsonReset, current_dir);
  return CodeFiles{{setup.raw, reset.raw}, {setup.preview, reset.preview}};
}

}  // namespace card_batch
