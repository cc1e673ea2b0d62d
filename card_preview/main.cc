// zeb-preview: the printer byte stream of the card printer as PDF and PNG cards.

#include <unistd.h>

#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "card_preview/card_renderer.h"
#include "card_preview/escp_interpreter.h"
#include "card_preview/output_file.h"
#include "card_preview/preview_command_line.h"
#include "platform/files.h"

namespace {

struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string read_input(const std::optional<std::string>& path) {
  try {
    if (!path) {
      return platform::read_whole_descriptor(STDIN_FILENO, "standard input",
                                             platform::kNoSizeLimit);
    }
    return platform::read_whole_file(*path, platform::kNoSizeLimit);
  } catch (const platform::FileError& error) {
    throw InputError("cannot read " + error.path().string() + ": " + error.reason());
  }
}

int run(const preview::PreviewCommand& command) {
  const std::string input_name = command.input_path.value_or("standard input");
  const std::string bytes = read_input(command.input_path);
  const std::vector<preview::Page> pages = preview::interpret(bytes, command.settings);
  if (pages.empty()) {
    std::cerr << "zeb-preview: nothing is printed in " << input_name << "\n";
    return 1;
  }
  // Status lines go to standard error when the PDF goes to standard output.
  std::ostream& status = command.pdf_path == "-" ? std::cerr : std::cout;
  const char* cards = pages.size() == 1 ? " card" : " cards";
  if (command.pdf_path) {
    preview::write_output_file(*command.pdf_path, preview::render_pdf(pages));
    if (*command.pdf_path != "-")
      status << *command.pdf_path << ": " << pages.size() << cards << "\n";
  }
  if (command.png_prefix) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
      preview::write_output_file(preview::png_file_name(*command.png_prefix, i + 1),
                                 preview::render_png(pages[i], command.image));
    }
    status << preview::png_file_name(*command.png_prefix, 1);
    if (pages.size() > 1)
      status << " to " << preview::png_file_name(*command.png_prefix, pages.size());
    status << ": " << pages.size() << cards << " at " << command.image.dpi << " dpi\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::make_standard_descriptors_valid();
  struct ReleaseCachesAtExit {
    ~ReleaseCachesAtExit() { preview::release_drawing_caches(); }
  } release_caches;
  try {
    const preview::PreviewCommand command =
        preview::parse_preview_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (command.help) {
      std::cout << preview::preview_usage();
      return 0;
    }
    if (!command.input_path && ::isatty(STDIN_FILENO)) {
      // Printer bytes are never typed: the user forgot the file name.
      throw preview::CommandLineError("no printer file given, and standard input is a terminal");
    }
    return run(command);
  } catch (const preview::CommandLineError& error) {
    std::cerr << "zeb-preview: " << error.what() << "\nTry 'zeb-preview --help'.\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "zeb-preview: " << error.what() << "\n";
    return 1;
  }
}
