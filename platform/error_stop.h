#pragma once
// A fault the programs do not handle themselves (a file that cannot be written, a printer
// that cannot be opened, a value out of range). It carries the message that names the fault;
// the program's main loop shows it with "Hit any key to return to system" and ends with
// exit status 1.

#include <stdexcept>
#include <string>

namespace platform {

struct ErrorStop : std::runtime_error {
  explicit ErrorStop(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform
