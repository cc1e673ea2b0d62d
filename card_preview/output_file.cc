/*
 * Sends output bytes either to a replacement of a named file or to standard output. The
 * constructor picks the route: an empty `file_` means standard output, and write() and commit()
 * branch on it. Errors from the file route pass through fail(), which words them for the user. A
 * caller has to end with commit(), since bytes may still wait in `stdout_buffer_` until then.
 */
#include "card_preview/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <utility>

#include "platform/error_stop.h"

namespace card_preview {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// Output files are the user's to name: an existing one is replaced (where the caller allows
// it), keeping its permissions.
platform::ReplaceOptions output_options(bool replace_existing, bool one_of_a_set) {
  return {.replace_existing = replace_existing,
          .refuse_write_protected = false,
          .keep_mode = true,
          .one_of_a_set = one_of_a_set};
}

}  // namespace

OutputFile::OutputFile(std::string path, bool replace_existing, bool one_of_a_set)
    : path_(std::move(path)) {
  if (path_ == "-") {
    std::cout.flush();  // what the program wrote before comes first
    // From here on path(), too, returns these words instead of "-".
    path_ = "standard output";
    stdout_buffer_.reserve(kBufferSize);
    return;
  }
  try {
    file_.emplace(path_, output_options(replace_existing, one_of_a_set));
  } catch (const platform::FileError& error) {
    fail(error);
  }
}

void OutputFile::fail(const platform::FileError& error) const {
  if (error.step() == platform::FileStep::kRefused) {
    throw platform::ErrorStop(path_ + " exists: give --force to replace it");
  }
  throw platform::ErrorStop("cannot write " + path_ + ": " + error.reason());
}

void OutputFile::write(std::string_view bytes) {
  if (!file_) {
    stdout_buffer_.append(bytes);
    if (stdout_buffer_.size() >= kBufferSize) flush_standard_output();
    return;
  }
  try {
    file_->write(bytes);
  } catch (const platform::FileError& error) {
    fail(error);
  }
}

void OutputFile::flush_standard_output() {
  // `rest` points into `stdout_buffer_`, so the buffer must not change until the loop ends.
  std::string_view rest = stdout_buffer_;
  while (!rest.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw platform::ErrorStop("cannot write " + path_ + ": " + std::strerror(errno));
    // A pipe may take only part: of 65536 bytes, a write of 4096 leaves 61440 for the next round.
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  stdout_buffer_.clear();
}

void OutputFile::commit() {
  if (!file_) {
    flush_standard_output();
    return;
  }
  try {
    file_->commit();
  } catch (const platform::FileError& error) {
    fail(error);
  }
}

void write_output_file(const std::string& path, std::string_view bytes, bool replace_existing) {
  OutputFile file(path, replace_existing);
  file.write(bytes);
  file.commit();
}

std::string png_file_name(const std::string& prefix, std::size_t number) {
  char digits[24];
  // Three digits are a minimum, not a limit: 7 gives "-007.png" and 1000 gives "-1000.png".
  std::snprintf(digits, sizeof digits, "-%03zu.png", number);
  return prefix + digits;
}

}  // namespace card_preview
