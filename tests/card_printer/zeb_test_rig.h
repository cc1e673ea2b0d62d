#pragma once
// The whole card printer in a box: a temporary current directory, scripted keys, a console
// and a recording printer, and run() to start the program with a command line.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "card_printer/zeb_program.h"
#include "dos/console.h"
#include "platform/printer.h"

namespace zeb_test {

// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zeb-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct ZebRig {
  TempDir dir;
  dos::ScriptedKeys keys;
  dos::Console console{keys};
  platform::RecordingPrinter printer;
  std::vector<std::string> opened_devices;  // names of the devices the program opened
  card_printer::ZebEnvironment env;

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
    write_bytes(dir.path() / name, bytes);
  }
  std::string file(const std::string& name) const { return read_bytes(dir.path() / name); }

  int run(const std::string& command_line) {
    return card_printer::run_zeb(command_line, console, env);
  }

  std::string row(int r) const { return console.screen().row_text_trimmed(r); }
};

}  // namespace zeb_test
