/*
 * Extracts message patterns from C++ source by scanning characters, without parsing the language.
 * Comments are stripped first, then each matching call is walked to its closing parenthesis while
 * literals and the code between them are gathered separately. Literals become text pieces and
 * other code becomes placeholders, giving an ordered list that can be turned into a regular
 * expression or a readable outline. The comment stripper and the call walker share one routine for
 * measuring literals, so both agree on where a quoted text ends.
 */
#include "tests/docs/stop_message_scan.h"

#include <algorithm>
#include <cctype>

namespace docs_test {
namespace {

// Length of the string or character literal that starts at `pos` (at its opening quote).
std::size_t literal_length(std::string_view text, std::size_t pos) {
  const char quote = text[pos];
  std::size_t i = pos + 1;
  while (i < text.size() && text[i] != quote) i += text[i] == '\\' ? 2 : 1;
  // A backslash skips the character after it, so an escaped quote does not end the literal: "a\"b"
  // measures 6. The min keeps the length inside the text when the literal is unterminated.
  return std::min(i + 1, text.size()) - pos;
}

// The value of the string literal `literal` (quotes included), escapes resolved.
std::string literal_value(std::string_view literal) {
  std::string value;
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    char c = literal[i];
    if (c == '\\' && i + 2 < literal.size()) {
      c = literal[++i];
      if (c == 'n') c = '\n';
      if (c == 't') c = '\t';
    }
    value += c;
  }
  return value;
}

bool is_identifier_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Code between literals that is more than blanks and the + that joins them is a value.
bool is_value_code(std::string_view code) {
  // " + " and an empty string give false, while " + path.string() + " gives true.
  return std::any_of(code.begin(), code.end(), [](char c) {
    return c != '+' && std::isspace(static_cast<unsigned char>(c)) == 0;
  });
}

void add_placeholder(StopMessage& message) {
  // Neighbouring values share one placeholder, so that pieces alternate between text and
  // placeholder.
  if (message.pieces.empty() || !message.pieces.back().placeholder) {
    message.pieces.push_back({true, ""});
  }
}

void add_literal(StopMessage& message, std::string text) {
  if (!message.pieces.empty() && !message.pieces.back().placeholder) {
    message.pieces.back().text += text;  // "a" "b" is one literal
  } else {
    message.pieces.push_back({false, std::move(text)});
  }
}

}  // namespace

std::string strip_comments(std::string_view source) {
  std::string result;
  std::size_t i = 0;
  while (i < source.size()) {
    const char c = source[i];
    // Literals are tested before comments, so a // inside a string is copied and does not cut off
    // the rest of the line.
    if (c == '"' || c == '\'') {
      const std::size_t length = literal_length(source, i);
      result.append(source.substr(i, length));
      i += length;
    } else if (source.substr(i, 2) == "//") {
      // The LF is left for the next round to copy, so the following line stays separate.
      i = std::min(source.find('\n', i), source.size());
    } else if (source.substr(i, 2) == "/*") {
      const std::size_t end = source.find("*/", i + 2);
      i = end == std::string_view::npos ? source.size() : end + 2;
      result += ' ';
    } else {
      result += c;
      ++i;
    }
  }
  return result;
}

std::vector<StopMessage> scan_stop_messages(std::string_view source, std::string_view file_name,
                                            std::string_view call) {
  const std::string opening = std::string(call) + "(";
  const std::string text = strip_comments(source);
  std::vector<StopMessage> messages;
  for (std::size_t found = text.find(opening); found != std::string::npos;
       found = text.find(opening, found + 1)) {
    // With the call "ErrorStop" this passes over MyErrorStop( but accepts platform::ErrorStop(,
    // since a colon is no identifier character.
    if (found > 0 && is_identifier_char(text[found - 1])) continue;
    StopMessage message;
    message.where = std::string(file_name) + ":" +
                    std::to_string(1 + std::count(text.begin(), text.begin() + found, '\n'));
    bool has_literal = false;
    int depth = 1;
    std::string code;
    std::size_t i = found + opening.size();
    for (; i < text.size() && depth > 0; ++i) {
      const char c = text[i];
      // Whole literals are consumed here, so parentheses inside message text do not change the
      // depth. Code gathered since the previous literal is settled first, which keeps the pieces
      // in source order.
      if (c == '"') {
        if (is_value_code(code)) add_placeholder(message);
        code.clear();
        const std::size_t length = literal_length(text, i);
        add_literal(message, literal_value(std::string_view(text).substr(i, length)));
        has_literal = true;
        i += length - 1;
        continue;
      }
      // A character literal such as ')' must not close the call. It is kept as code, so it counts
      // as a value.
      if (c == '\'') {
        const std::size_t length = literal_length(text, i);
        code.append(text, i, length);
        i += length - 1;
        continue;
      }
      if (c == '(') ++depth;
      // Leaving before the closing parenthesis is appended matters: as code it would count as a
      // value and add a false placeholder at the end.
      if (c == ')' && --depth == 0) break;
      code += c;
    }
    // Covers a value after the last literal: "Cannot open " + name ends as text and placeholder,
    // which message_regex writes as Cannot open .+
    if (is_value_code(code)) add_placeholder(message);
    // A call without literals, such as ErrorStop(text), has no wording to match and is left out.
    if (has_literal) messages.push_back(std::move(message));
  }
  return messages;
}

std::string message_regex(const StopMessage& message) {
  std::string regex;
  for (const MessagePiece& piece : message.pieces) {
    if (piece.placeholder) {
      regex += ".+";
      continue;
    }
    for (char c : piece.text) {
      // Escaping makes punctuation match itself: "file (1)" becomes file \(1\) instead of a group.
      if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) regex += '\\';
      regex += c;
    }
  }
  return regex;
}

std::string message_outline(const StopMessage& message) {
  std::string outline;
  for (const MessagePiece& piece : message.pieces)
    outline += piece.placeholder ? "<...>" : piece.text;
  return outline;
}

}  // namespace docs_test
