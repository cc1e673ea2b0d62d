#include "card_printer/option_file.h"

#include <cerrno>

#include "platform/error_stop.h"
#include "platform/files.h"

namespace card_printer {
namespace {

[[noreturn]] void cannot_write(const std::filesystem::path& path, const std::string& reason) {
  throw platform::ErrorStop("Cannot write " + path.string() + ": " + reason);
}

}  // namespace

std::vector<std::string> option_file_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::string line;
    while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') {
      if (bytes[i] != '\0') line += bytes[i];
      ++i;
    }
    if (i < bytes.size() && bytes[i] == '\r') {
      ++i;  // the carriage return
      if (i < bytes.size() && bytes[i] == '\n') ++i;
    } else if (i < bytes.size()) {
      ++i;  // a line feed alone, as a Linux editor ends the line
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::optional<OptionFileContent> option_file_content(std::string_view bytes) {
  std::vector<std::string> lines = option_file_lines(bytes);
  if (lines.size() < 2) return std::nullopt;
  for (char& c : lines[1]) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = ' ';
  }
  return OptionFileContent{lines[0], lines[1]};
}

std::optional<OptionFileContent> read_option_file(const std::filesystem::path& path) {
  std::string bytes;
  try {
    bytes = platform::read_whole_file(path, platform::kNoSizeLimit);
  } catch (const platform::FileError& error) {
    // A missing file asks for the dialogue; one that is there but cannot be read would only
    // be found out when the dialogue's answers cannot be written over it.
    if (error.error() == ENOENT) return std::nullopt;
    throw platform::ErrorStop("Cannot read " + path.string() + ": " + error.reason());
  }
  return option_file_content(bytes);
}

std::string option_file_bytes(std::string_view option_string,
                              std::string_view replacement_characters) {
  std::string bytes;
  bytes.append(option_string);
  bytes.append("\r\n");
  bytes.append(replacement_characters);
  bytes.append("\r\n");
  return bytes;
}

void write_option_file(const std::filesystem::path& path, std::string_view option_string,
                       std::string_view replacement_characters) {
  // The program's own file is replaced, keeping its permissions; a write-protected one is not
  // replaced behind the user's back.
  platform::ReplaceOptions options;
  options.replace_existing = true;
  options.refuse_write_protected = true;
  try {
    platform::replace_file(path, option_file_bytes(option_string, replacement_characters), options);
  } catch (const platform::FileError& error) {
    cannot_write(path, error.reason());
  }
}

}  // namespace card_printer
