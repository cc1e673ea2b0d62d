// zeb-preview: the printer byte stream of the card printer as PDF and PNG cards. The stream is
// read in pieces and each card drawn and written as soon as it is complete, so that a printer
// file of any size takes the memory of a few cards.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "card_preview/escp_interpreter.h"
#include "card_preview/gedcom_start.h"
#include "card_preview/output_file.h"
#include "card_preview/pdf_writer.h"
#include "card_preview/png_set.h"
#include "card_preview/preview_command_line.h"
#include "platform/error_stop.h"
#include "platform/exit_status.h"
#include "platform/option_table.h"
#include "platform/program_shell.h"

namespace {

constexpr std::size_t kReadSize = 1 << 16;
constexpr const char* kWideLinesWarning =
    "lines wider than the card: no condensed-print code at the start of the stream? see escgen";

// One read of `fd` into `buffer`; 0 at the end.
std::size_t read_some(int fd, const std::string& name, std::vector<char>& buffer) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) {
      throw platform::ErrorStop("cannot read " + name + ": " + std::strerror(errno));
    }
  }
}

// Hands everything that `fd` gives to the interpreter, each piece as soon as it arrives (from
// a pipe, what the writer has sent so far). The first bytes are held until they show that the
// stream is no GEDCOM file.
void read_all(int fd, const std::string& name, card_preview::EscpInterpreter& interpreter) {
  std::vector<char> buffer(kReadSize);
  std::string start;
  card_preview::StreamStart kind = card_preview::StreamStart::kUndecided;
  while (kind == card_preview::StreamStart::kUndecided) {
    const std::size_t n = read_some(fd, name, buffer);
    start.append(buffer.data(), n);
    kind = card_preview::classify_stream_start(start, n == 0);
  }
  if (kind == card_preview::StreamStart::kGedcom) {
    throw platform::ErrorStop(name + " is a GEDCOM file: print it with zeb-cards");
  }
  interpreter.feed(start);
  if (start.empty()) return;
  while (const std::size_t n = read_some(fd, name, buffer)) {
    interpreter.feed(std::string_view(buffer.data(), n));
  }
}

void read_input(const std::optional<std::string>& path,
                card_preview::EscpInterpreter& interpreter) {
  if (!path) return read_all(STDIN_FILENO, "standard input", interpreter);
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw platform::ErrorStop("cannot read " + *path + ": " + std::strerror(errno));
  try {
    read_all(fd, *path, interpreter);
    ::close(fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
}

// The warning for lines cut off at the card's right edge, for instance when a stream prints
// in 10 characters per inch what is laid out for condensed print.
void warn_of_wide_lines(const card_preview::StreamReport& report) {
  if (report.wide_lines == 0) return;
  std::cerr << "zeb-preview: " << kWideLinesWarning << " (" << report.wide_lines
            << (report.wide_lines == 1 ? " line" : " lines") << " on " << report.wide_cards
            << (report.wide_cards == 1 ? " card" : " cards") << ")\n";
}

int draw_cards(const card_preview::PreviewCommand& command) {
  const std::string input_name = command.input_path.value_or("standard input");
  // The PDF file is opened with the first card, so that a stream with none leaves it alone.
  std::optional<card_preview::OutputFile> pdf_file;
  std::optional<card_preview::PdfWriter> pdf;
  if (command.pdf_path) {
    pdf.emplace(
        [&](std::string_view bytes) {
          if (!pdf_file) pdf_file.emplace(*command.pdf_path);
          pdf_file->write(bytes);
        },
        command.paper);
  }
  // The PNG images are drawn, written and put in place on every core, each on its own, while
  // the stream is read and the next cards are found.
  std::optional<card_preview::PngSet> png_files;
  if (command.png_prefix) png_files.emplace(*command.png_prefix, command.image, true);
  std::size_t cards = 0;
  card_preview::EscpInterpreter interpreter(command.settings, [&](card_preview::Page&& page) {
    ++cards;
    if (pdf) pdf->add_page(page);
    if (png_files) png_files->add(std::move(page), cards);
  });
  read_input(command.input_path, interpreter);
  interpreter.finish();
  if (cards == 0) {
    std::cerr << "zeb-preview: nothing is printed in " << input_name << "\n";
    return 1;
  }
  if (png_files) png_files->finish();
  std::size_t sheets = 0;
  if (pdf) {
    pdf->finish();
    sheets = pdf->sheets();
    pdf.reset();
    pdf_file->commit();
  }
  // Status lines go to standard error when the PDF goes to standard output.
  std::ostream& status = command.pdf_path == "-" ? std::cerr : std::cout;
  const char* cards_word = cards == 1 ? " card" : " cards";
  if (command.pdf_path && *command.pdf_path != "-") {
    status << *command.pdf_path << ": " << cards << cards_word;
    if (command.paper.paper != card_preview::Paper::kCard) {
      status << " on " << sheets << " " << card_preview::paper_title(command.paper.paper)
             << (sheets == 1 ? " sheet" : " sheets");
    }
    status << "\n";
  }
  if (command.png_prefix) {
    status << card_preview::png_file_name(*command.png_prefix, 1);
    if (cards > 1) status << " to " << card_preview::png_file_name(*command.png_prefix, cards);
    status << ": " << cards << cards_word << " at " << command.image.dpi << " dpi\n";
  }
  status.flush();
  warn_of_wide_lines(interpreter.report());
  return 0;
}

int run(const std::vector<std::string>& arguments) {
  const card_preview::PreviewCommand command = card_preview::parse_preview_command_line(arguments);
  if (platform::answer_info_request(command.info, "zeb-preview", card_preview::preview_usage)) {
    return platform::kStatusDone;
  }
  if (!command.input_path && ::isatty(STDIN_FILENO)) {
    // Printer bytes are never typed: the user forgot the file name.
    throw platform::UsageError("no printer file given, and standard input is a terminal");
  }
  return draw_cards(command);
}

}  // namespace

int main(int argc, char** argv) {
  struct ReleaseCachesAtExit {
    ~ReleaseCachesAtExit() { card_preview::release_drawing_caches(); }
  } release_caches;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // A stop signal removes the half-written temporary beside the PDF (or PNG) and ends the
  // program at once.
  return platform::run_program(
      "zeb-preview", [&] { return run(arguments); }, platform::StopResponse::kEndAtOnce);
}
