#include "card_printer/option_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/error_stop.h"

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
    while (i < bytes.size() && bytes[i] != '\r') {
      if (bytes[i] != '\0') line += bytes[i];
      ++i;
    }
    if (i < bytes.size()) {
      ++i;  // the carriage return
      if (i < bytes.size() && bytes[i] == '\n') ++i;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::optional<OptionFileContent> read_option_file(const std::filesystem::path& path) {
  // Any failure while reading counts as a missing file.
  try {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    std::vector<std::string> lines = option_file_lines(bytes);
    if (lines.size() < 2) return std::nullopt;
    return OptionFileContent{lines[0], lines[1]};
  } catch (const std::exception&) {
    return std::nullopt;
  }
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
  const std::string bytes = option_file_bytes(option_string, replacement_characters);

  // A write-protected option file is not replaced behind the user's back; a file that is
  // replaced keeps its permissions.
  struct stat old_status {};
  const bool replacing = ::stat(path.c_str(), &old_status) == 0 && S_ISREG(old_status.st_mode);
  if (replacing && ::access(path.c_str(), W_OK) != 0) cannot_write(path, std::strerror(errno));

  std::filesystem::path temporary = path;
  temporary += ".tmp";

  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) cannot_write(path, std::strerror(errno));
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  int write_error = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    write_error = errno;
  }
  if (!written) {
    std::remove(temporary.c_str());
    cannot_write(path, std::strerror(write_error));
  }
  if (replacing && ::chmod(temporary.c_str(), old_status.st_mode & 07777) != 0) {
    write_error = errno;
    std::remove(temporary.c_str());
    cannot_write(path, std::strerror(write_error));
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::remove(temporary.c_str());
    cannot_write(path, error.message());
  }
}

}  // namespace card_printer
