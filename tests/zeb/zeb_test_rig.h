#pragma once
// The whole card printer in a box: a temporary current directory, scripted keys, a console
// and a recording printer, and run() to start the program with a command line.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos/console.h"
#include "platform/printer.h"
#include "tests/support/recording_printer.h"
#include "tests/support/scripted_keys.h"
#include "tests/support/temp_dir.h"
#include "zeb/zeb_program.h"

namespace zeb_test {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

struct ZebRig {
  TempDir dir;
  test_support::ScriptedKeys keys;
  dos::Console console{keys};
  test_support::RecordingPrinter printer;
  std::vector<std::string> opened_devices;  // names of the devices the program opened
  zeb::ZebEnvironment env;

  ZebRig() {
    env.current_dir = dir.path();
    env.open_printer = [this](const platform::PrinterDevice& device) -> platform::PrinterChannel& {
      opened_devices.push_back(device.name);
      return printer;
    };
  }

  // An empty data directory "data" in the current directory (the PAF files are created in it).
  void make_data_dir() { std::filesystem::create_directories(dir.path() / "data"); }

  void file(const std::string& name, std::string_view bytes) {
    write_file(dir.path() / name, bytes);
  }
  std::string file(const std::string& name) const { return read_file(dir.path() / name); }

  int run(const std::string& command_line) { return zeb::run_zeb(command_line, console, env); }

  std::string row(int r) const { return console.screen().row_text_trimmed(r); }
};

}  // namespace zeb_test
