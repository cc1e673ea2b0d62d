// The whole card printer from start-up to quitting, on arbitrary data: a command line, a
// ZEB.CFG, the three data files and the keys the user presses in the configuration dialogue,
// at the menu, its record questions and the card prompts. The printer is the real printer
// channel on a null device. The program may end normally, run out of keys or stop for a printer
// port without a device or a data path that is not there; anything else is a finding. A run
// that prints more than a few megabytes (a range of thousands of cards without pauses) is cut
// short: single cards that never end are the cards target's business. The data files come
// from memory; ZEB.CFG is a file of the scratch directory (on /dev/shm where there is one).
//
// Input layout (every field reads as 0 past the end): a flags byte (bit 0: the command line
// is the text as given, so that NEW or an empty one runs the dialogue; else "<D>" and the
// text); two-byte length and the keys (a NUL and the byte after it make one extended key);
// one-byte length and the command line text; two-byte length and ZEB.CFG; two-byte lengths
// and the bytes of INDIV2.DAT and NAME2.DAT; MARR2.DAT to the end.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "dos/console.h"
#include "paf/open_database.h"
#include "platform/error_stop.h"
#include "platform/printer.h"
#include "platform/record_file.h"
#include "tests/fuzz/capped_printer.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_keys.h"
#include "tests/support/scripted_keys.h"
#include "zeb/zeb_program.h"

namespace {

using fuzz::check;
namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

struct EnoughPrinted {};

// The real printer channel is cut short after a few megabytes.
constexpr std::size_t kPrinterCap = 4 << 20;

// Every printer port goes to a null device; the data directory D exists once for all inputs.
const fs::path& prepared_dir() {
  static const fs::path* const dir = [] {
    fuzz::send_printer_ports_to_null();
    fs::create_directory(fuzz::scratch_dir() / "D");
    return &fuzz::scratch_dir();
  }();
  return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t flags = input.byte();
  const std::string typed = input.long_text();
  const std::string command_text = input.short_text();
  const std::string option_file = input.long_text();
  std::string individuals = input.long_text();
  std::string names = input.long_text();
  std::string marriages = input.rest();

  const fs::path& dir = prepared_dir();
  std::error_code ignored;
  fs::remove(dir / "ZEB.CFG", ignored);
  if (!option_file.empty()) write_file(dir / "ZEB.CFG", option_file);

  test_support::ScriptedKeys keys;
  fuzz::press_keys(keys, typed);
  dos::Console console(keys);
  std::unique_ptr<fuzz::CappedPrinter> printer;
  zeb::ZebEnvironment env;
  env.current_dir = dir;
  env.open_printer =
      [&printer](const platform::PrinterDevice& device) -> platform::PrinterChannel& {
    printer = std::make_unique<fuzz::CappedPrinter>(platform::open_printer(device), kPrinterCap,
                                                    [] { throw EnoughPrinted{}; });
    return *printer;
  };
  // A data path that names no directory is refused as the real opener refuses it.
  env.open_data = [&](const fs::path& data_dir, const paf::OpenNotices&) {
    if (!fs::is_directory(data_dir)) return paf::open_database(data_dir, paf::kCreateMissingFiles);
    return paf::Database(
        platform::RecordFile::from_bytes(std::move(individuals), paf::kIndividualRecordLength),
        platform::RecordFile::from_bytes(std::move(names), paf::kNameRecordLength),
        platform::RecordFile::from_bytes(std::move(marriages), paf::kMarriageRecordLength));
  };

  const std::string command_line = (flags & 1) ? command_text : "<D>" + command_text;
  try {
    const int status = zeb::run_zeb(command_line, console, env);
    check(status == 0, "the program ended with an error status of its own");
    if (printer) printer->close();
  } catch (const dos::EndOfInput&) {
    check(keys.remaining() == 0, "end of input with keys left");
  } catch (const platform::ErrorStop& stop) {
    const std::string message = stop.what();
    check(message.rfind("Printer port", 0) == 0 || message.rfind("Path not found", 0) == 0 ||
              message.rfind("Missing > after the data path", 0) == 0 ||
              message.rfind("Cannot read ", 0) == 0,
          "unexpected error stop");
  } catch (const EnoughPrinted&) {
  }
  check(fs::is_directory(dir / "D"), "the data directory is gone");
  return 0;
}
