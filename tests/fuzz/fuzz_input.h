#pragma once
// Takes a fuzz input apart front to back: single bytes, two-byte numbers and texts whose
// length the input itself gives. Past the end every read gives zeros or empty texts, so any
// input, however short, makes a complete set of values.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return at_ >= bytes_.size(); }
  std::size_t remaining() const { return bytes_.size() - at_; }

  std::uint8_t byte() { return empty() ? 0 : static_cast<std::uint8_t>(bytes_[at_++]); }
  std::uint16_t u16() {
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
  }
  // The next `length` bytes (fewer when the input ends first).
  std::string text(std::size_t length) {
    const std::string_view part = bytes_.substr(at_, length);
    at_ += part.size();
    return std::string(part);
  }
  // A text preceded by its length in one byte.
  std::string short_text() { return text(byte()); }
  // A text preceded by its length in two bytes.
  std::string long_text() { return text(u16()); }
  std::string rest() { return text(remaining()); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Stops the run with a message: libFuzzer keeps the input that led here.
[[noreturn]] inline void finding(const char* what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what);
  std::abort();
}

inline void check(bool condition, const char* what) {
  if (!condition) finding(what);
}

// One scratch directory per process for targets that write files, removed when the process
// ends. It lies on a memory file system when there is one (/dev/shm), where syncing a file
// costs nothing. Its path is never destroyed: the exit handler that removes the directory
// runs after the destructors of function-level statics, and would find an empty path.
inline const std::filesystem::path& scratch_dir() {
  static const std::filesystem::path* const dir = [] {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error) &&
                                               ::access("/dev/shm", W_OK) == 0 &&
                                               std::getenv("TMPDIR") == nullptr
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "zeb-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) finding("cannot create a scratch directory");
    auto* path = new std::filesystem::path(pattern);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratch_dir(), ignored);
    });
    return path;
  }();
  return *dir;
}

}  // namespace fuzz
