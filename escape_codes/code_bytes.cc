#include "escape_codes/code_bytes.h"

#include <cmath>
#include <limits>

#include "basic/basic_number.h"
#include "platform/error_stop.h"

namespace escape_codes {
namespace {

// Longest part of a token quoted in a stop message, so that the message stays on one row.
constexpr std::size_t kQuotedTokenLength = 20;

std::string fault_name(ByteFault fault) {
  return fault == ByteFault::kOverflow ? "Overflow" : "Illegal function call";
}

}  // namespace

std::vector<std::string> answer_tokens(std::string_view answer) {
  std::vector<std::string> tokens;
  std::string token;
  for (char c : answer) {
    if (c == ' ') {
      tokens.push_back(std::move(token));
      token.clear();
    } else {
      token += c;
    }
  }
  // The space appended to every answer ends the last token.
  tokens.push_back(std::move(token));
  return tokens;
}

TokenByte token_byte(std::string_view token) {
  const double value = basic::read_number_prefix(token, /*radix_prefixes=*/true).value;
  // Beyond the range of a 32-bit float the number cannot even be held.
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
    return {0, ByteFault::kOverflow};
  }
  const double whole = basic::round_half_even(static_cast<float>(value));
  if (whole >= 0 && whole <= 255) return {static_cast<unsigned char>(whole), ByteFault::kNone};
  if (whole >= -32768 && whole <= 32767) return {0, ByteFault::kIllegalFunctionCall};
  return {0, ByteFault::kOverflow};
}

std::string answer_bytes(std::string_view answer, std::string_view file_label) {
  std::string bytes;
  for (const std::string& token : answer_tokens(answer)) {
    const TokenByte result = token_byte(token);
    if (result.fault != ByteFault::kNone) {
      std::string shown = token.substr(0, kQuotedTokenLength);
      if (shown.size() < token.size()) shown += "...";
      throw platform::ErrorStop(fault_name(result.fault) + ": " + shown + " in the codes for " +
                                std::string(file_label));
    }
    bytes += static_cast<char>(result.byte);
  }
  return bytes;
}

}  // namespace escape_codes
