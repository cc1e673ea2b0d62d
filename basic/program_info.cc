/*
 * Hands out the version and manual path, both fixed at compile time, and builds the --version text
 * around the caller's program name.
 */
#include "basic/program_info.h"

namespace basic {

std::string_view program_version() { return ZEB_VERSION; }

std::string version_text(std::string_view program) {
  return std::string(program) + " (KIN-TOOLS index cards) " + std::string(program_version()) +
         "\n"
         "Copyright (c) the KIN-TOOLS index cards authors.\n"
         "MIT License: free to use, change and pass on; no warranty.\n";
}

std::string_view installed_manual_path() { return ZEB_MANUAL_PATH; }

}  // namespace basic
