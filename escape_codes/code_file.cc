/*
 * Resolves the name to an existing file in any letter case, then replaces it; a FileError becomes
 * an ErrorStop.
 */
#include "escape_codes/code_file.h"

#include <string>

#include "platform/error_stop.h"
#include "platform/files.h"

namespace escape_codes {

void write_code_file(const std::filesystem::path& dir, std::string_view name,
                     std::string_view bytes) {
  const std::filesystem::path target = platform::find_dos_name(dir, name);
  platform::ReplaceOptions options;
  options.replace_existing = true;  // the program's own file
  options.refuse_write_protected = true;
  try {
    platform::replace_file(target, bytes, options);
  } catch (const platform::FileError& error) {
    // The message shows the resolved name, so it matches the file's own letter case in the
    // directory.
    throw platform::ErrorStop("Cannot write " + target.filename().string() + ": " + error.reason());
  }
}

}  // namespace escape_codes
