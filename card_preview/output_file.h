#pragma once
// Writing an output file whole, through the platform's file replacement: the bytes go to an
// exclusive temporary file beside it, which is synced and then replaces the file, so that a
// failed or abandoned write never leaves half a file and an earlier file survives it. "-" is
// standard output; a path that names a device or pipe is written directly. The bytes may come
// in many pieces, so that a large file is written as it is made.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace card_preview {

// Every failure throws platform::ErrorStop "cannot write PATH: reason". Without
// `replace_existing`, a file of the name is never replaced, not even one that another program
// puts there while this one is written: ErrorStop "PATH exists: give --force to replace it".
class OutputFile {
 public:
  // Opens the temporary file (or the device, pipe or standard output). A file `one_of_a_set`
  // is an image of a numbered set (card_preview/png_set.h), whose directory the set reads and
  // syncs once for all its images.
  explicit OutputFile(std::string path, bool replace_existing = true, bool one_of_a_set = false);
  // Without commit(): the temporary file is removed and the old file stays as it was.
  ~OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes);
  // Writes what is left, syncs and puts the file in place of the old one.
  void commit();

  const std::string& path() const { return path_; }

 private:
  [[noreturn]] void fail(const platform::FileError& error) const;
  void flush_standard_output();

  std::string path_;
  std::optional<platform::FileReplacement> file_;  // empty for standard output
  std::string stdout_buffer_;
};

// Removes the temporary files being written; for a handler of the signals that end the program
// (it only calls unlink).
inline void remove_output_temporaries() noexcept { platform::remove_replacement_temporaries(); }

// All of a file at once.
void write_output_file(const std::string& path, std::string_view bytes,
                       bool replace_existing = true);

// The PNG file of card `number` (counted from 1): PREFIX-001.png, PREFIX-002.png, ...
std::string png_file_name(const std::string& prefix, std::size_t number);

}  // namespace card_preview
