/*
 * Turns text into numbers and numbers into text. One scanner reads the number at the front of a
 * text and reports its value, the length used and whether there was one. text_value takes just the
 * value, while parse_number_answer also uses the length to refuse anything but blanks after the
 * number. Scanning works in double, and both callers compare with the float range before they
 * narrow.
 */
#include "basic/basic_number.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace basic {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a digit too large for the radix, which is what ends the digit loop of an octal
// number: '8' is 8 in radix 16 but -1 in radix 8.
int digit_value(char c, int radix) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  return v < radix ? v : -1;
}

}  // namespace

NumberPrefix read_number_prefix(std::string_view text, bool radix_prefixes) {
  NumberPrefix result;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;

  if (radix_prefixes && i < text.size() && text[i] == '&') {
    std::size_t j = i + 1;
    int radix = 8;
    if (j < text.size() && (text[j] == 'H' || text[j] == 'h')) {
      radix = 16;
      ++j;
    } else if (j < text.size() && (text[j] == 'O' || text[j] == 'o')) {
      ++j;
    }
    // Summed in a double, so a long run of digits grows large where an integer would wrap round;
    // "&H1F" gives 1 * 16 + 15 = 31.
    double value = 0;
    while (j < text.size() && digit_value(text[j], radix) >= 0) {
      value = value * radix + digit_value(text[j], radix);
      ++j;
    }
    result.value = value;
    result.length = j;
    // Found even without a digit after the prefix: "&H" alone is 0 with length 2.
    result.found = true;
    return result;
  }

  std::size_t j = i;
  bool negative = false;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
    negative = text[j] == '-';
    ++j;
  }
  std::string digits;  // mantissa in C locale form for strtod
  bool any_digit = false;
  while (j < text.size() && is_digit(text[j])) {
    digits += text[j++];
    any_digit = true;
  }
  if (j < text.size() && text[j] == '.') {
    std::size_t k = j + 1;
    std::string fraction;
    while (k < text.size() && is_digit(text[k])) fraction += text[k++];
    // A point needs a digit on at least one side: "5." and ".5" are numbers, a lone "." is left
    // unread.
    if (any_digit || !fraction.empty()) {
      digits += '.';
      digits += fraction;
      any_digit = any_digit || !fraction.empty();
      j = k;
    }
  }
  if (!any_digit) return result;

  if (j < text.size() && (text[j] == 'E' || text[j] == 'e' || text[j] == 'D' || text[j] == 'd')) {
    std::size_t k = j + 1;
    // strtod does not know D as an exponent mark, so "1D3" is handed to it as "1e3".
    std::string exponent = "e";
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) exponent += text[k++];
    bool exp_digit = false;
    while (k < text.size() && is_digit(text[k])) {
      exponent += text[k++];
      exp_digit = true;
    }
    if (exp_digit) {
      digits += exponent;
      j = k;
    } else {
      // A bare "E" (or "E+") still belongs to the number, as BASIC reads "1E" as 1.
      j = k;
    }
  }
  double value = std::strtod(digits.c_str(), nullptr);
  result.value = negative ? -value : value;
  result.length = j;
  result.found = true;
  return result;
}

float text_value(std::string_view text) {
  const double value = read_number_prefix(text).value;
  // A double beyond the float range has no float value (the cast would be undefined): it
  // becomes an infinity of its sign.
  if (std::fabs(value) > std::numeric_limits<float>::max()) {
    const float infinity = std::numeric_limits<float>::infinity();
    return value > 0 ? infinity : -infinity;
  }
  return static_cast<float>(value);
}

std::optional<float> parse_number_answer(std::string_view text) {
  NumberPrefix n = read_number_prefix(text, true);
  // Without a number the check starts at 0, so a blank text passes and "abc" fails; otherwise it
  // starts behind the number, so "12 " passes and "12x" fails.
  std::size_t end = n.found ? n.length : 0;
  for (std::size_t i = end; i < text.size(); ++i) {
    if (text[i] != ' ') return std::nullopt;
  }
  if (!n.found) return 0.0f;  // blank answer
  if (std::fabs(n.value) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(n.value);
}

std::string number_text(float value) {
  const double v = value;
  std::string body;
  char buffer[80];
  if (std::isnan(v)) {
    body = "NaN";
  } else if (std::isinf(v)) {
    body = "Inf";
  } else if (v == std::floor(v) && std::fabs(v) < 1e15) {
    // Whole numbers are the common case (every RIN on a card): no printf.
    auto whole = static_cast<long long>(std::fabs(v));
    char* end = std::to_chars(buffer, buffer + sizeof buffer, whole).ptr;
    body.assign(buffer, end);
  } else if (v == std::floor(v)) {
    std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(v));
    body = buffer;
  } else {
    // At most seven significant digits, written without an exponent.
    std::snprintf(buffer, sizeof buffer, "%.6e", std::fabs(v));
    // The exponent is taken after rounding: 1234.5 prints as "1.234500e+03", exponent 3 leaves 3
    // decimals, and "1234.500" is trimmed to "1234.5". Zero is a whole number and never gets here,
    // so log10 stays finite.
    double rounded = std::strtod(buffer, nullptr);
    int exponent = static_cast<int>(std::floor(std::log10(rounded)));
    int decimals = std::max(0, 6 - exponent);
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    body = buffer;
    // Without a point the zeros belong to the whole part and must stay: 1000000.25 gives
    // "1000000".
    if (body.find('.') != std::string::npos) {
      while (!body.empty() && body.back() == '0') body.pop_back();
      if (!body.empty() && body.back() == '.') body.pop_back();
    }
  }
  return (v < 0 ? "-" : " ") + body;
}

double round_half_even(double value) {
  // nearbyint follows the current rounding mode, which is round-to-nearest-even by default.
  return std::nearbyint(value);
}

}  // namespace basic
