#include "card_preview/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace preview {
namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
  throw OutputError("cannot write " + path + ": " + reason);
}

}  // namespace

void write_output_file(const std::string& path, std::string_view bytes) {
  if (path == "-") {
    std::fflush(stdout);
    while (!bytes.empty()) {
      const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail("standard output", std::strerror(errno));
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return;
  }
  platform::ReplaceOptions options;
  options.replace_existing = true;  // the user named the output file
  try {
    platform::replace_file(path, bytes, options);
  } catch (const platform::FileError& error) {
    fail(path, error.reason());
  }
}

}  // namespace preview
