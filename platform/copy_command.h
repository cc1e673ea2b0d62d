#pragma once
// The DOS command "copy /b FILE LPTn:" carried out inside the program, without a shell: the
// file's bytes go to the program's own printer channel, in order with everything else it
// printed, and the screen shows the messages DOS would ("        1 file(s) copied", or
// "File not found - FILE" and "        0 file(s) copied"). The outcome is not reported back.
// The file is copied in pieces, whatever its size (a printer's soft font may be large). One
// that is not a regular file (a device, a FIFO, a symlink to /dev/zero) is not found: it is
// judged by its type on the open descriptor, never read. A read that fails part way stops
// with ErrorStop "Cannot read FILE: reason".

#include <filesystem>
#include <string_view>

#include "dos/screen.h"
#include "platform/printer.h"

namespace platform {

// `file` is the DOS name as the command gives it ("ESCGEN.ZEB"), looked up case-insensitively
// in `dir`.
void copy_file_to_printer(std::string_view file, const std::filesystem::path& dir,
                          PrinterChannel& printer, dos::Screen& screen);

}  // namespace platform
