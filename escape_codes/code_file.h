#pragma once
// A printer-code file written as a whole, by the rules of platform/files: a failed write leaves
// the old file as it was and no half-written file behind; a device or FIFO of that name is
// written directly.

#include <filesystem>
#include <string_view>

namespace escape_codes {

// Makes the file `name` of `dir` hold exactly `bytes`. An existing file of that name in any
// letter case is the one replaced (keeping its permissions); a missing one is created as
// `name`. A file that cannot be written (write-protected file or directory, full disk) stops
// with an ErrorStop that names the file and the reason.
void write_code_file(const std::filesystem::path& dir, std::string_view name,
                     std::string_view bytes);

}  // namespace escape_codes
