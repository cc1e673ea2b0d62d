#pragma once
// The command lines of the programs, read by one set of rules.
//
// Long options (zeb-preview, paf-gedcom, zeb-cards): "--name value" and "--name=value" for an
// option that takes a value, "--name" for one that does not; "--" ends the options; "-" and
// every argument that does not begin with "-" is an operand. -h and --help ask for the usage
// text, --version for the version; either ends the reading at once.
//
// zeb and escgen keep their DOS command lines: no options but -h, --help and --version as the
// first argument. Every other argument that begins with "-" is refused there too, before
// anything is opened or drawn.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A command line the program cannot use. The message says why; the program then points to
// --help and ends with kStatusUsage.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the command line asked for besides the work itself.
enum class InfoRequest { kNone, kHelp, kVersion };

struct Option {
  std::string_view name;  // with its dashes: "--pdf"
  bool takes_value = false;
  // Receives the value ("" for an option without one). May throw UsageError.
  std::function<void(const std::string& value)> take;
};

// Reads `arguments` (without the program name) by the table `options`, handing every operand
// to `operand` in order. Returns kHelp or kVersion at the first -h, --help or --version (what
// follows is not read), else kNone. Throws UsageError: "unknown option X", "X needs a value",
// "X takes no value", or what `take` and `operand` throw.
InfoRequest read_options(const std::vector<std::string>& arguments,
                         const std::vector<Option>& options,
                         const std::function<void(const std::string& operand)>& operand);

// For zeb and escgen: -h, --help or --version as the first argument; nothing else beginning
// with "-" is taken (UsageError "unknown option X").
InfoRequest read_info_options(const std::vector<std::string>& arguments);

}  // namespace platform
