#pragma once
// The escape-code utility from start to end: the explanation screen, the two answers, then the
// setup code file and the reset code file in `dir`.

#include <filesystem>

#include "dos/console.h"

namespace escape_codes {

// Returns the exit status (0). A value that is no byte, or a file that cannot be written,
// throws platform::ErrorStop; end of keyboard input throws dos::EndOfInput. Neither file
// is touched before both answers are in; the setup code file is already written when the
// fault lies in the second answer.
int run_escgen(dos::Console& console, const std::filesystem::path& dir);

}  // namespace escape_codes
