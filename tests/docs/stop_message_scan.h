#pragma once
// Finds the messages of the error stops in C++ source text.
//
// Convention: every fault that stops zeb or escgen is thrown as platform::ErrorStop, and the
// message is built inside the parentheses of ErrorStop(...) from string literals and values:
//     throw ErrorStop("Cannot open " + path.string() + ": " + std::strerror(errno));
// the other programs do the same with UsageError and their own exception types
// (ConversionError, ...). The scan turns each such call into a message pattern: its literals
// in order, with a placeholder wherever other code (a value) stands between, before or after
// them. A new message written this way is found without any list to keep up to date.
// Messages that are printed some other way are listed in the test itself.

#include <string>
#include <string_view>
#include <vector>

namespace docs_test {

struct MessagePiece {
  bool placeholder = false;  // a value computed at run time
  std::string text;          // the literal text, when not a placeholder
};

struct StopMessage {
  std::vector<MessagePiece> pieces;
  std::string where;  // file and line, for failure messages
};

// `source` without its // and /* */ comments; string and character literals are kept.
std::string strip_comments(std::string_view source);

// The calls `call`(...) of `source` that hold at least one string literal.
std::vector<StopMessage> scan_stop_messages(std::string_view source, std::string_view file_name,
                                            std::string_view call = "ErrorStop");

// The message as a regular expression: literals escaped, each placeholder ".+".
std::string message_regex(const StopMessage& message);

// The message with each placeholder shown as <...>, for failure messages.
std::string message_outline(const StopMessage& message);

}  // namespace docs_test
