// A terminal program as the binaries run it: platform::run_terminal_program with standard
// input a pipe holding arbitrary key bytes and standard output /dev/null, around escgen (in a
// scratch directory) or zeb (the worked-example family in memory, the printer on a null device,
// a command line from the input). It reaches the keyboard of the terminal layer (pipe mode,
// end of input), the terminal drawing and every way out: a normal end, an error stop with its
// wait for a key, the end of the keys. The status is 0 or 1; anything else is a finding. A run
// that prints more than a few megabytes (a range of thousands of cards without pauses) is
// stopped as a fault would stop it: that is the whole-program target's business.
//
// Input layout: a flags byte (bit 0: zeb, else escgen), for zeb a one-byte length and the
// command line, then the key bytes to the end (at most 60,000).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "escape_codes/escgen_program.h"
#include "paf/open_database.h"
#include "platform/printer.h"
#include "platform/record_file.h"
#include "platform/terminal_program.h"
#include "tests/fuzz/capped_printer.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/worked_example_family.h"
#include "zeb/zeb_program.h"

namespace {

namespace fs = std::filesystem;

// The real printer channel is stopped after a megabyte.
constexpr std::size_t kPrinterCap = 1 << 20;

struct Saved {
  int input = dup(STDIN_FILENO);
  int output = dup(STDOUT_FILENO);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Saved saved = [] {
    fuzz::send_printer_ports_to_null();
    fs::create_directory(fuzz::scratch_dir() / "paf");
    return Saved{};
  }();
  static const paf::DatabaseBuilder family = worked_example::family();

  fuzz::FuzzInput input(data, size);
  const bool zeb = input.byte() & 1;
  const std::string command_line = zeb ? input.short_text() : std::string();
  const std::string keys = input.text(60000);

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) fuzz::finding("no pipe");
  if (write(pipe_fds[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    fuzz::finding("the keys do not fit in the pipe");
  }
  close(pipe_fds[1]);
  dup2(pipe_fds[0], STDIN_FILENO);
  close(pipe_fds[0]);
  dup2(saved.null, STDOUT_FILENO);

  const fs::path dir = fuzz::scratch_dir();
  std::error_code ignored;
  fs::remove(dir / "ZEB.CFG", ignored);
  std::unique_ptr<platform::PrinterChannel> printer;
  const int status =
      platform::run_terminal_program(zeb ? "zeb" : "escgen", [&](dos::Console& console) {
        if (!zeb) return escape_codes::run_escgen(console, dir);
        console.add_before_wait([&printer] {
          if (printer) printer->flush();
        });
        zeb::ZebEnvironment env;
        env.current_dir = dir;
        env.open_printer =
            [&printer](const platform::PrinterDevice& device) -> platform::PrinterChannel& {
          printer = std::make_unique<fuzz::CappedPrinter>(
              platform::open_printer(device), kPrinterCap,
              [] { throw std::runtime_error("enough printed"); });
          return *printer;
        };
        // A data path that names no directory is refused as the real opener refuses it.
        env.open_data = [](const fs::path& data_dir, const paf::OpenNotices&) {
          if (!fs::is_directory(data_dir))
            return paf::open_database(data_dir, paf::kCreateMissingFiles);
          return paf::Database(
              platform::RecordFile::from_bytes(family.individual_bytes(),
                                               paf::kIndividualRecordLength),
              platform::RecordFile::from_bytes(family.name_bytes(), paf::kNameRecordLength),
              platform::RecordFile::from_bytes(family.marriage_bytes(),
                                               paf::kMarriageRecordLength));
        };
        const int result = zeb::run_zeb(command_line, console, env);
        if (printer) printer->close();
        return result;
      });
  printer.reset();

  dup2(saved.input, STDIN_FILENO);
  dup2(saved.output, STDOUT_FILENO);
  fuzz::check(status == 0 || status == 1, "a status other than 0 or 1");
  return 0;
}
