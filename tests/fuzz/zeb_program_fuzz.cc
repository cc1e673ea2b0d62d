// The whole card printer from start-up to quitting, on arbitrary data: a command line that
// names the data directory, a ZEB.CFG, the three data files and the keys the user presses at
// the menu, its record questions and the card prompts. The program may end normally, run out
// of keys or stop for a printer port without a device; anything else is a finding. A run that
// prints more than a few megabytes (a range of thousands of cards without pauses) is cut
// short: single cards that never end are the cards target's business.
//
// Input layout (every field reads as 0 past the end): two-byte length and the keys (a NUL and
// the byte after it make one extended key); one-byte length and the command line after
// "<D>"; two-byte length and ZEB.CFG; two-byte lengths and the bytes of INDIV2.DAT and
// NAME2.DAT; MARR2.DAT to the end.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "card_printer/zeb_program.h"
#include "dos/console.h"
#include "platform/error_stop.h"
#include "platform/printer.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/scripted_keys.h"

namespace {

using fuzz::check;
namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

struct EnoughPrinted {};

class CappedPrinter : public platform::PrinterChannel {
 public:
  void write(std::string_view bytes) override {
    bytes_ += bytes.size();
    if (bytes_ > kCap) throw EnoughPrinted{};
  }
  void flush() override {}

 private:
  static constexpr std::size_t kCap = 4 << 20;
  std::size_t bytes_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::string typed = input.long_text();
  const std::string command_tail = input.short_text();
  const std::string option_file = input.long_text();
  const std::string individuals = input.long_text();
  const std::string names = input.long_text();
  const std::string marriages = input.rest();

  // A fresh current directory: ZEB.CFG, and the data directory D.
  const fs::path dir = fuzz::scratch_dir();
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path(), ignored);
  fs::create_directory(dir / "D");
  write_file(dir / "D" / "indiv2.dat", individuals);
  write_file(dir / "D" / "name2.dat", names);
  write_file(dir / "D" / "marr2.dat", marriages);
  if (!option_file.empty()) write_file(dir / "ZEB.CFG", option_file);

  test_support::ScriptedKeys keys;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] == '\0') {
      keys.press(dos::extended_key(i + 1 < typed.size() ? typed[++i] : '\0'));
    } else {
      keys.press(dos::Key(1, typed[i]));
    }
  }
  dos::Console console(keys);
  CappedPrinter printer;
  card_printer::ZebEnvironment env;
  env.current_dir = dir;
  env.open_printer = [&printer](const platform::PrinterDevice&) -> platform::PrinterChannel& {
    return printer;
  };

  try {
    const int status = card_printer::run_zeb("<D>" + command_tail, console, env);
    check(status == 0, "the program ended with an error status of its own");
  } catch (const dos::EndOfInput&) {
    check(keys.remaining() == 0, "end of input with keys left");
  } catch (const platform::ErrorStop& stop) {
    const std::string message = stop.what();
    check(message.rfind("Printer port", 0) == 0, "unexpected error stop");
  } catch (const EnoughPrinted&) {
  }
  check(fs::is_directory(dir / "D"), "the data directory is gone");
  return 0;
}
