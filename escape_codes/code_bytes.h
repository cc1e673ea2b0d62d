#pragma once
// The bytes of a printer-code file: one byte for every space-separated token of an answer,
// each the token's number rounded halves to even.

#include <string>
#include <string_view>
#include <vector>

namespace escape_codes {

// Why a token gives no byte, named as BASIC names the error.
enum class ByteFault {
  kNone,
  kIllegalFunctionCall,  // a whole value from -32768 to -1 or from 256 to 32767
  kOverflow,             // a value beyond -32768..32767
};

struct TokenByte {
  unsigned char byte = 0;  // valid when fault is kNone
  ByteFault fault = ByteFault::kNone;
};

// The tokens of an answer: the answer with one space appended, cut after every space. Only the
// space separates; two spaces in a row (or an empty answer) make an empty token.
std::vector<std::string> answer_tokens(std::string_view answer);

// The byte of one token: the number the token begins with (sign, digits, point, exponent with
// E or D; &H hexadecimal, &O or & octal; 0 when it begins with no number), held as a 32-bit
// float and rounded halves to even.
TokenByte token_byte(std::string_view token);

// The whole byte string of an answer. Every token is checked first: the first one that gives
// no byte stops with an ErrorStop naming the error, the token and `file_label`.
std::string answer_bytes(std::string_view answer, std::string_view file_label);

}  // namespace escape_codes
