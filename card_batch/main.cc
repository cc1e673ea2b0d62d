// zeb-cards: index cards of a PAF 2 database or a GEDCOM file, printed without the terminal.

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "card_batch/zeb_cards_program.h"
#include "card_preview/card_renderer.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "platform/terminal_size.h"

int main(int argc, char** argv) {
  struct ReleaseCachesAtExit {
    ~ReleaseCachesAtExit() { card_preview::release_drawing_caches(); }
  } release_caches;
  platform::make_standard_descriptors_valid();
  // SIGINT, SIGTERM and SIGHUP stop the run at the next card, so no output is left half-written;
  // a closed pipe is a write error.
  const platform::InterruptHandlers stop_handlers;
  const card_batch::BatchEnvironment env{
      std::filesystem::current_path(), std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1, [] {
        const std::optional<platform::TerminalSize> size = platform::terminal_size(STDERR_FILENO);
        return size && size->columns > 0 ? size->columns : 80;
      }};
  return card_batch::run_zeb_cards(std::vector<std::string>(argv + 1, argv + argc), env);
}
