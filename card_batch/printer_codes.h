#pragma once
// The printer codes that lead and end the cards: the setup and reset files zeb copies to the
// printer (ESCGEN.ZEB when it starts, RESET.ZEB when it quits), or files named on the command
// line. A PDF or PNG made without either gets the Epson codes for condensed print at 8 lines
// per inch, so that the 97 columns of a card fit its page.

#include <filesystem>
#include <optional>
#include <string>

namespace card_batch {

inline constexpr std::string_view kEpsonSetup = "\x1b\x0f\x1b\x30";  // 27 15 27 48
inline constexpr std::string_view kEpsonReset = "\x1b\x40";          // 27 64

struct PrinterCodes {
  std::string setup;
  std::string reset;
};

struct CodeFiles {
  PrinterCodes raw;            // what zeb sends: the files' bytes, nothing for a missing default
  PrinterCodes preview;        // the same, with the Epson codes in place of a missing default
  bool setup_missing = false;  // no --setup, and no ESCGEN.ZEB
};

// `setup_file` and `reset_file` are paths as given (a missing one is an error); without them,
// ESCGEN.ZEB and reset.ZEB of `current_dir` in any letter case. Throws platform::ErrorStop naming a
// file that cannot be read.
CodeFiles read_code_files(const std::optional<std::string>& setup_file,
                          const std::optional<std::string>& reset_file,
                          const std::filesystem::path& current_dir);

}  // namespace card_batch
