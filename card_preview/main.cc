// zeb-preview: the printer byte stream of the card printer as PDF and PNG cards. The stream is
// read in pieces and each card drawn and written as soon as it is complete, so that a printer
// file of any size takes the memory of a few cards.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "card_preview/background_commit.h"
#include "card_preview/card_renderer.h"
#include "card_preview/escp_interpreter.h"
#include "card_preview/output_file.h"
#include "card_preview/pdf_writer.h"
#include "card_preview/preview_command_line.h"
#include "platform/files.h"

namespace {

struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr std::size_t kReadSize = 1 << 16;
constexpr const char* kWideLinesWarning =
    "lines wider than the card: no condensed-print code at the start of the stream? see escgen";

// Hands everything that `fd` gives to the interpreter, each piece as soon as it arrives (from
// a pipe, what the writer has sent so far).
void read_all(int fd, const std::string& name, card_preview::EscpInterpreter& interpreter) {
  std::vector<char> buffer(kReadSize);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n == 0) return;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw InputError("cannot read " + name + ": " + std::strerror(errno));
    }
    interpreter.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
}

void read_input(const std::optional<std::string>& path,
                card_preview::EscpInterpreter& interpreter) {
  if (!path) return read_all(STDIN_FILENO, "standard input", interpreter);
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw InputError("cannot read " + *path + ": " + std::strerror(errno));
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

// Ctrl-C, SIGTERM and SIGHUP end the program as usual, but first remove the half-written
// temporary file beside the PDF (or PNG), which would otherwise stay.
void end_at_signal(int signal_number) {
  card_preview::remove_output_temporaries();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void remove_temporaries_at_signals() {
  struct sigaction action {};
  action.sa_handler = end_at_signal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    // A signal ignored by the parent (nohup, a background job) stays ignored.
    if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
      continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

int run(const card_preview::PreviewCommand& command) {
  remove_temporaries_at_signals();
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
  // Each PNG image is synced and put in place while the next card is drawn.
  std::optional<card_preview::BackgroundCommit> png_files;
  if (command.png_prefix) png_files.emplace();
  std::size_t cards = 0;
  card_preview::EscpInterpreter interpreter(command.settings, [&](card_preview::Page&& page) {
    ++cards;
    if (pdf) pdf->add_page(page);
    if (png_files) {
      const std::string png = card_preview::render_png(page, command.image);
      auto file = std::make_unique<card_preview::OutputFile>(
          card_preview::png_file_name(*command.png_prefix, cards));
      file->write(png);
      png_files->commit(std::move(file));
    }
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

}  // namespace

int main(int argc, char** argv) {
  platform::make_standard_descriptors_valid();
  struct ReleaseCachesAtExit {
    ~ReleaseCachesAtExit() { card_preview::release_drawing_caches(); }
  } release_caches;
  try {
    const card_preview::PreviewCommand command =
        card_preview::parse_preview_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (command.help) {
      std::cout << card_preview::preview_usage();
      return 0;
    }
    if (command.version) {
      std::cout << card_preview::preview_version();
      return 0;
    }
    if (!command.input_path && ::isatty(STDIN_FILENO)) {
      // Printer bytes are never typed: the user forgot the file name.
      throw card_preview::CommandLineError(
          "no printer file given, and standard input is a terminal");
    }
    return run(command);
  } catch (const card_preview::CommandLineError& error) {
    std::cerr << "zeb-preview: " << error.what() << "\nTry 'zeb-preview --help'.\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "zeb-preview: " << error.what() << "\n";
    return 1;
  }
}
