#include "platform/copy_command.h"

#include <string>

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
  bool copying = false;
  try {
    read_file_in_pieces(path, [&](std::string_view piece) {
      copying = true;
      printer.write(piece);
    });
  } catch (const FileError& error) {
    // Not there, not readable, or not a regular file (a device, a FIFO): not found, as DOS
    // finds no such file. A read that fails part way is a fault of its own.
    if (copying) throw ErrorStop("Cannot read " + std::string(file) + ": " + error.reason());
    print_message(screen, "File not found - " + std::string(file));
    print_message(screen, "        0 file(s) copied");
    return;
  }
  print_message(screen, "        1 file(s) copied");
}

}  // namespace platform
