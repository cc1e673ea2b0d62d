#pragma once
// Numbers as the card printer and the escape-code utility read and print them: 32-bit floats,
// read from the front of a text, printed with a sign position, rounded halves to even.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace basic {

// Result of reading a number from the front of a text.
struct NumberPrefix {
  double value = 0;        // 0 when no number was found
  std::size_t length = 0;  // characters consumed, leading blanks included; 0 when none
  bool found = false;      // a number (at least one digit, or a radix prefix) was read
};

// Reads the number a text begins with after leading blanks: optional sign, digits, optional
// decimal point and fraction, optional exponent introduced by E or D (either case). With
// `radix_prefixes`, "&H" reads hexadecimal digits and "&O" or "&" octal ones. Reading stops at
// the first character that cannot continue the number.
NumberPrefix read_number_prefix(std::string_view text, bool radix_prefixes = false);

// The text value: the number a text begins with after leading blanks, 0 when none.
float text_value(std::string_view text);

// The whole text is exactly one number (blanks around it allowed; an empty or blank text is
// the number 0, as a BASIC numeric INPUT takes it). Returns nothing when the text is anything
// else or when the number does not fit a 32-bit float.
std::optional<float> parse_number_answer(std::string_view text);

// Decimal text of a number: a blank (zero and positive) or "-", then the digits; whole
// values as integers, others with at most 7 significant digits and no exponent ("0.5").
std::string number_text(float value);

// Rounds to the nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4).
double round_half_even(double value);

}  // namespace basic
