#include "platform/copy_command.h"

#include <cerrno>
#include <optional>
#include <string>

#include "platform/code_file_names.h"
#include "platform/dos_path.h"
#include "platform/error_stop.h"
#include "platform/files.h"

namespace platform {
namespace {

void print_message(dos::Screen& screen, std::string_view text) {
  if (screen.column() != 1) screen.new_line();
  screen.print_line(text);
}

}  // namespace

void copy_file_to_printer(std::string_view file, const std::filesystem::path& dir,
                          PrinterChannel& printer, dos::Screen& screen) {
  const std::filesystem::path path = resolve_dos_path(file, dir);
  std::optional<std::string> bytes;
  try {
    bytes = read_whole_file(path, kCodeFileSizeLimit);
  } catch (const FileError& error) {
    // A code file is a few bytes: a device that never ends, or a huge file, is no code file.
    if (error.error() == EFBIG) {
      throw ErrorStop("Cannot read " + std::string(file) + ": " + error.reason());
    }
  }
  if (!bytes) {
    print_message(screen, "File not found - " + std::string(file));
    print_message(screen, "        0 file(s) copied");
    return;
  }
  printer.write(*bytes);
  print_message(screen, "        1 file(s) copied");
}

}  // namespace platform
