#pragma once
// What a conversion could not carry, counted by kind, and the messages about single records
// and lines, printed as a short report when the conversion ends.

#include <cstddef>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace paf_convert {

// A fault that stops a conversion before anything is written.
struct ConversionError : std::runtime_error {
  explicit ConversionError(const std::string& message) : std::runtime_error(message) {}
};

// A value of the file as a message quotes it: at most 80 characters, then "...", so that a
// value of megabytes never fills the report.
std::string shown_value(std::string_view value);

struct ConversionReport {
  // The messages kept (the report prints the first few); the rest are only counted.
  static constexpr std::size_t kMessagesKept = 100000;

  std::map<std::string, int> not_carried;  // what was dropped or reduced, and how often
  std::vector<std::string> messages;       // one line each, e.g. "line 12: ..."
  std::size_t messages_not_kept = 0;
  std::vector<std::string> warnings;  // printed first: the file itself is in doubt

  void count(const std::string& what, int times = 1) {
    if (times > 0) not_carried[what] += times;
  }
  void message(std::string text) {
    if (messages.size() < kMessagesKept) {
      messages.push_back(std::move(text));
    } else {
      ++messages_not_kept;
    }
  }
  void warn(std::string text) { warnings.push_back(std::move(text)); }
  int count_of(const std::string& what) const {
    auto found = not_carried.find(what);
    return found == not_carried.end() ? 0 : found->second;
  }
};

// Prints the warnings, one "WARNING: " line each (the command prints them before anything else).
void print_warnings(std::ostream& out, const ConversionReport& report);

// Prints the messages (the first `message_limit` of them, then how many more and where they
// all are: `full_report`, the file --report writes, or how to get one) and the counts.
void print_report(std::ostream& out, const ConversionReport& report, std::size_t message_limit = 50,
                  std::string_view full_report = {});

// No limit: every message.
inline constexpr std::size_t kAllMessages = static_cast<std::size_t>(-1);

}  // namespace paf_convert
