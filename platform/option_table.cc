/*
 * Walks the argument list once, left to right, and acts on each argument as it is met through the
 * callbacks in the option table. A fault or a help request therefore comes after the effects of
 * everything before it. The second reader serves programs without options: it accepts an
 * information request in first place and otherwise only refuses dashes.
 */
#include "platform/option_table.h"

#include <algorithm>
#include <optional>

namespace platform {
namespace {

bool looks_like_option(std::string_view argument) {
  return argument.size() > 1 && argument[0] == '-';
}

InfoRequest info_request(std::string_view name) {
  if (name == "-h" || name == "--help") return InfoRequest::kHelp;
  if (name == "--version") return InfoRequest::kVersion;
  return InfoRequest::kNone;
}

}  // namespace

InfoRequest read_options(const std::vector<std::string>& arguments,
                         const std::vector<Option>& options,
                         const std::function<void(const std::string& operand)>& operand) {
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_ended || !looks_like_option(argument)) {
      operand(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    // Only a long option carries its value after "=".
    std::string name = argument;
    std::optional<std::string> attached;
    // Splits at the first "=" only: "--name=a=b" gives the name "--name" and the value "a=b", and
    // "--name=" gives an empty value that still counts as one. "-x=1" is not split and is looked
    // up whole.
    if (const std::size_t equals = argument.find('=');
        argument.starts_with("--") && equals != std::string::npos) {
      name = argument.substr(0, equals);
      attached = argument.substr(equals + 1);
    }
    if (const InfoRequest info = info_request(name); info != InfoRequest::kNone) {
      if (attached) throw UsageError(name + " takes no value");
      return info;
    }
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&](const Option& o) { return o.name == name; });
    if (option == options.end()) throw UsageError("unknown option " + name);
    if (!option->takes_value) {
      if (attached) throw UsageError(name + " takes no value");
      option->take("");
    } else if (attached) {
      option->take(*attached);
    } else {
      if (i + 1 >= arguments.size()) throw UsageError(name + " needs a value");
      // The next argument is the value whatever it looks like, so "--help" or "--" here is neither
      // a request nor an end of options.
      option->take(arguments[++i]);
    }
  }
  return InfoRequest::kNone;
}

InfoRequest read_info_options(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return InfoRequest::kNone;
  if (const InfoRequest info = info_request(arguments[0]); info != InfoRequest::kNone) return info;
  for (const std::string& argument : arguments) {
    // Unlike read_options, this refuses a lone "-" too, and also "--help" after the first place.
    if (argument.starts_with("-")) throw UsageError("unknown option " + argument);
  }
  return InfoRequest::kNone;
}

}  // namespace platform
