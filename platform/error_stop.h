#pragma once
// A fault the programs do not handle themselves (a file that cannot be written, a printer
// that cannot be opened, a value out of range). It carries the message that names the fault.
// zeb and escgen show it with "Hit any key to return to system" (platform/terminal_program);
// the other programs print it on standard error after their name (platform/program_shell).
// Either way the exit status is kStatusFailure.

#include <stdexcept>
#include <string>

namespace platform {

struct ErrorStop : std::runtime_error {
  explicit ErrorStop(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform
