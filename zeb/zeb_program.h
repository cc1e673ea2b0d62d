#pragma once
// The card printer as one function, from start-up to the end of the main menu. Everything
// outside the program (current directory, printer device) comes from the environment, so the
// whole program runs the same on the terminal and inside a test.

#include <filesystem>
#include <functional>
#include <string>

#include "dos/console.h"
#include "paf/records.h"
#include "platform/file_journal.h"
#include "platform/printer.h"
#include "zeb/main_menu.h"

namespace zeb {

struct ZebEnvironment {
  // Where ZEB.CFG, ESCGEN.ZEB and reset.ZEB are, and what relative data paths start from.
  std::filesystem::path current_dir = ".";
  // Opens the printer device; the channel must stay valid until the program has ended.
  // Throws ErrorStop naming the device when it cannot.
  std::function<platform::PrinterChannel&(const platform::PrinterDevice&)> open_printer;
  // The cards the menu prints with.
  CardPrinters cards = real_card_printers();
  // Opens the three data files once their paths are known; a fuzz target hands over bytes
  // from memory instead.
  std::function<paf::Database(const std::filesystem::path& individuals,
                              const std::filesystem::path& names,
                              const std::filesystem::path& marriages)>
      open_data = paf::Database::open;
  // Locks the data directory and ends a journal that a stopped program left in it.
  std::function<platform::DirectoryLock(const std::filesystem::path& dir, platform::LockMode mode,
                                        const platform::RecoveryNotices& notices)>
      lock_data = platform::lock_and_recover;
};

// Runs the program for a command line (the arguments joined by single blanks) and returns
// its exit status. Faults the program does not handle leave as ErrorStop, end of keyboard
// input as EndOfInput; the caller shows them (platform::run_terminal_program does).
int run_zeb(std::string command_line, dos::Console& console, const ZebEnvironment& env);

}  // namespace zeb
