#pragma once
// Standard output as the programs write it: std::cout goes through a buffer of this object
// that writes descriptor 1 itself and keeps the reason of a write that fails (a closed pipe, a
// full disk), so that the failure is reported with its reason: "cannot write standard output:
// Broken pipe". After a failure the rest is dropped and the stream is bad.

#include <ostream>
#include <streambuf>
#include <string>

namespace platform {

class StandardOutput {
 public:
  // Puts the buffer under std::cout for the life of the object.
  StandardOutput();
  // Flushes (a failure is kept, not thrown) and gives std::cout its old buffer back.
  ~StandardOutput();
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Flushes std::cout; the errno of the first write that failed, or 0.
  int flush();
};

// The message for a failed write of std::cout: "cannot write standard output: REASON".
std::string standard_output_failure();

// Flushes `out` and throws ErrorStop "cannot write standard output..." when it could not be
// written (with the reason when `out` is std::cout): for code that writes what is asked for to
// standard output and must stop when nobody reads it any more.
void check_written(std::ostream& out);

}  // namespace platform
