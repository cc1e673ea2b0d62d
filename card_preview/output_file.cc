#include "card_preview/output_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

std::filesystem::path directory_of_set(const std::string& prefix) {
  const std::filesystem::path dir = std::filesystem::path(prefix).parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

// True for "NAME-" followed by three or more digits and ".png", NAME being the last part of
// `prefix`: the names png_file_name gives.
bool png_of_set(std::string_view name, const std::string& prefix) {
  const std::string base = std::filesystem::path(prefix).filename().string() + "-";
  constexpr std::string_view kPng = ".png";
  if (name.size() < base.size() + 3 + kPng.size() || name.substr(0, base.size()) != base ||
      name.substr(name.size() - kPng.size()) != kPng) {
    return false;
  }
  const std::string_view digits = name.substr(base.size(), name.size() - base.size() - kPng.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

OutputFile::OutputFile(std::string path, bool replace_existing, bool one_of_a_set)
    : path_(std::move(path)) {
  if (path_ == "-") {
    std::cout.flush();  // what the program wrote before comes first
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
  std::string_view rest = stdout_buffer_;
  while (!rest.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw platform::ErrorStop("cannot write " + path_ + ": " + std::strerror(errno));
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
  std::snprintf(digits, sizeof digits, "-%03zu.png", number);
  return prefix + digits;
}

void begin_png_set(const std::string& prefix) {
  platform::remove_stale_temporaries(directory_of_set(prefix), [&prefix](std::string_view name) {
    return png_of_set(name, prefix);
  });
}

void end_png_set(const std::string& prefix) { platform::sync_directory(directory_of_set(prefix)); }

}  // namespace card_preview
