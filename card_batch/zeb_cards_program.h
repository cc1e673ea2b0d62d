#pragma once
// zeb-cards as one function: the command line in, the cards out, messages on `err`. The
// current directory (ZEB.CFG, ESCGEN.ZEB, RESET.ZEB, relative paths) comes from the caller.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace card_batch {

struct BatchEnvironment {
  std::filesystem::path current_dir = ".";
  std::ostream& out;             // --help and --version
  std::ostream& err;             // messages, the GEDCOM report, the progress bar, the summary
  bool err_is_terminal = false;  // the progress bar is drawn only on a terminal
  std::function<int()> err_columns = nullptr;  // the terminal's width; 80 when not told
};

// Returns the exit status: 0 when every card is written, 1 after a fault, 2 for a command line
// that cannot be used, 128 + n when signal n stopped the run.
int run_zeb_cards(const std::vector<std::string>& arguments, const BatchEnvironment& env);

}  // namespace card_batch
