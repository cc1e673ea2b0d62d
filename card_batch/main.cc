// zeb-cards: index cards of a PAF 2 database or a GEDCOM file, printed without the terminal.

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "card_batch/zeb_cards_program.h"
#include "card_preview/card_renderer.h"
#include "platform/program_shell.h"
#include "platform/terminal_size.h"

int main(int argc, char** argv) {
  struct ReleaseCachesAtExit {
    ~ReleaseCachesAtExit() { card_preview::release_drawing_caches(); }
  } release_caches;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // SIGINT, SIGTERM and SIGHUP stop the run at the next card, so no output is left
  // half-written.
  return platform::run_program("zeb-cards", [&] {
    const card_batch::BatchEnvironment env{
        std::filesystem::current_path(), std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1, [] {
          const std::optional<platform::TerminalSize> size = platform::terminal_size(STDERR_FILENO);
          return size && size->columns > 0 ? size->columns : 80;
        }};
    return card_batch::run_zeb_cards(arguments, env);
  });
}
