#include "platform/copy_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/dos_path.h"

namespace platform {
namespace {

// The whole content of a regular file; nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void print_message(dos::Screen& screen, std::string_view text) {
  if (screen.column() != 1) screen.new_line();
  screen.print_line(text);
}

}  // namespace

void copy_file_to_printer(std::string_view file, const std::filesystem::path& dir,
                          PrinterChannel& printer, dos::Screen& screen) {
  std::optional<std::string> bytes = read_file(resolve_dos_path(file, dir));
  if (!bytes) {
    print_message(screen, "File not found - " + std::string(file));
    print_message(screen, "        0 file(s) copied");
    return;
  }
  printer.write(*bytes);
  print_message(screen, "        1 file(s) copied");
}

}  // namespace platform
