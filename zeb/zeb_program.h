#pragma once
// The card printer as one function, from start-up to the end of the main menu. Everything
// outside the program (current directory, printer device) comes from the environment, so the
// whole program runs the same on the terminal and inside a test.

#include <filesystem>
#include <functional>
#include <string>

#include "dos/console.h"
#include "paf/open_database.h"
#include "paf/records.h"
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
  // Opens the database of the data directory (resolved from the data path), a missing file
  // created empty, after a replacement that a stopped program left half done is ended
  // (`notices` says so on the screen); throws paf::DatabaseError. A fuzz target hands over
  // bytes from memory.
  std::function<paf::Database(const std::filesystem::path& dir, const paf::OpenNotices& notices)>
      open_data = [](const std::filesystem::path& dir, const paf::OpenNotices& notices) {
        return paf::open_database(dir, paf::kCreateMissingFiles, notices);
      };
  // Takes the reader's lock of the data directory for the cards of a menu entry; throws
  // paf::DatabaseError.
  std::function<platform::DirectoryLock(const std::filesystem::path& dir,
                                        const paf::OpenNotices& notices)>
      lock_data = [](const std::filesystem::path& dir, const paf::OpenNotices& notices) {
        return paf::lock_database(dir, platform::LockMode::kShared, notices);
      };
};

// Runs the program for a command line (the arguments joined by single blanks) and returns
// its exit status. Faults the program does not handle leave as ErrorStop, end of keyboard
// input as EndOfInput; the caller shows them (platform::run_terminal_program does).
int run_zeb(std::string command_line, dos::Console& console, const ZebEnvironment& env);

}  // namespace zeb
