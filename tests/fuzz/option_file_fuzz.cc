// ZEB.CFG from arbitrary bytes: the lines the reader takes, the file read from disk (control
// bytes of the second line read as blanks), and the two lines written back and read again
// unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "card_printer/option_file.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using fuzz::check;
namespace fs = std::filesystem;

}  // namespace

// The split done in memory is the reference: both the read from disk and the round trip are judged
// against `lines`. Input that gives fewer than two lines ends after the disk read, so the writer
// sees only content the reader accepted.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = card_printer::option_file_lines(bytes);

  std::size_t kept = 0;
  for (const std::string& line : lines) {
    check(line.find('\r') == std::string::npos, "a line holds a carriage return");
    check(line.find('\n') == std::string::npos, "a line holds a line feed");
    check(line.find('\0') == std::string::npos, "a line holds a NUL");
    kept += line.size();
  }
  check(kept <= bytes.size(), "lines longer than the file");
  // A lone line feed must still give at least one line, perhaps an empty one; only zero bytes may
  // give zero lines.
  check(lines.empty() == bytes.empty(), "an empty file has lines, or a file none");

  const fs::path file = fuzz::scratch_dir() / "ZEB.CFG";
  {
    // The inner block closes the stream, so the bytes reach the file before the reader opens it.
    // Truncation matters because the scratch directory, and this file in it, outlives a single
    // input.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  const std::optional<card_printer::OptionFileContent> content =
      card_printer::read_option_file(file);
  // Also guards `lines[1]` below: past the early return there are at least two lines.
  check(content.has_value() == (lines.size() >= 2), "file read disagrees with its lines");
  if (!content) return 0;
  std::string replacement = lines[1];
  // Only the second line is blanked; the first is compared as it stands. The cast keeps high bytes
  // out of the control range where char is signed: 0xC4 would be -60 and turn into a blank.
  for (char& c : replacement) {
    if (static_cast<unsigned char>(c) < 32 || c == '\x7f') c = ' ';
  }
  check(content->option_string == lines[0] && content->replacement_characters == replacement,
        "file read gives other lines");

  // What is written is read back as it was.
  card_printer::write_option_file(file, content->option_string, content->replacement_characters);
  const std::optional<card_printer::OptionFileContent> again = card_printer::read_option_file(file);
  check(again.has_value() && again->option_string == content->option_string &&
            again->replacement_characters == content->replacement_characters,
        "written option file reads back differently");
  for (const auto& entry : fs::directory_iterator(fuzz::scratch_dir())) {
    check(entry.path().filename().string().rfind(".ZEB.CFG.", 0) != 0,
          "temporary file left behind");
  }
  return 0;
}
