#pragma once
// Writing an output file whole: the bytes go to a temporary file beside it, which then replaces
// the file, so that a failed write never leaves half a file and an earlier file survives it.
// "-" is standard output; a path that names a device or pipe is written directly.

#include <stdexcept>
#include <string>
#include <string_view>

namespace preview {

class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws OutputError "cannot write PATH: reason" when it fails.
void write_output_file(const std::string& path, std::string_view bytes);

}  // namespace preview
