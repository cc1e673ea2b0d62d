#include "card_batch/printer_codes.h"

#include <sys/stat.h>

#include "platform/code_file_names.h"
#include "platform/error_stop.h"
#include "platform/files.h"

namespace card_batch {
namespace {

// A code file is the user's own and is read whatever its size (a printer's soft font may be
// large); one that is not a regular file is refused unread.
std::string read_code_file(const std::filesystem::path& path) {
  try {
    return platform::read_whole_file(path, platform::kNoSizeLimit);
  } catch (const platform::FileError& error) {
    throw platform::ErrorStop("cannot read the printer codes " + path.string() + ": " +
                              error.reason());
  }
}

struct OneCode {
  std::string raw, preview;
  bool missing = false;
};

OneCode read_one(const std::optional<std::string>& given, std::string_view default_name,
                 std::string_view epson, const std::filesystem::path& current_dir) {
  if (given) {
    std::string bytes = read_code_file(*given);
    return {bytes, bytes, false};
  }
  const std::optional<std::string> spelling =
      platform::find_dos_spelling(current_dir, default_name);
  // A default that is not a regular file (a device, a FIFO) counts as missing, as zeb's copy
  // command finds no such file.
  struct stat st {};
  if (!spelling || ::stat((current_dir / *spelling).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return {"", std::string(epson), true};
  }
  std::string bytes = read_code_file(current_dir / *spelling);
  return {bytes, bytes, false};
}

}  // namespace

CodeFiles read_code_files(const std::optional<std::string>& setup_file,
                          const std::optional<std::string>& reset_file,
                          const std::filesystem::path& current_dir) {
  // The names zeb's copy commands give.
  OneCode setup = read_one(setup_file, platform::kSetupCodeFile, kEpsonSetup, current_dir);
  OneCode reset = read_one(reset_file, platform::kResetCodeFileAsCopied, kEpsonReset, current_dir);
  return CodeFiles{{setup.raw, reset.raw}, {setup.preview, reset.preview}, setup.missing};
}

}  // namespace card_batch
