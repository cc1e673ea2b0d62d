#pragma once
// The DOS command "copy /b FILE LPTn:" carried out inside the program, without a shell: the
// file's bytes go to the program's own printer channel, in order with everything else it
// printed, and the screen shows the messages DOS would ("        1 file(s) copied", or
// "File not found - FILE" and "        0 file(s) copied"). The outcome is not reported back.
// A file larger than kCodeFileSizeLimit (a symlink to /dev/zero) stops with ErrorStop
// "Cannot read FILE: larger than 65536 bytes" instead of being read until memory runs out.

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
