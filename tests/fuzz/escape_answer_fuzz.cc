// The escape-code utility's answers from arbitrary bytes: the answer a typed line holds, its
// tokens, each token's byte, the byte string of the whole answer, and the answer read from
// keys at the screen (line editing, "Redo from start").
#include <cstdint>
#include <string>
#include <vector>

#include "dos/console.h"
#include "escape_codes/code_bytes.h"
#include "escape_codes/escape_answer.h"
#include "platform/error_stop.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_keys.h"
#include "tests/support/scripted_keys.h"

namespace {

using fuzz::check;

void check_answer_bytes(const std::string& answer) {
  const std::vector<std::string> tokens = escape_codes::answer_tokens(answer);
  std::string joined;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += tokens[i];
    check(tokens[i].find(' ') == std::string::npos, "a token holds a space");
  }
  check(joined == answer, "tokens do not make up the answer");

  std::string expected;
  escape_codes::ByteFault first_fault = escape_codes::ByteFault::kNone;
  for (const std::string& token : tokens) {
    const escape_codes::TokenByte result = escape_codes::token_byte(token);
    if (result.fault != escape_codes::ByteFault::kNone) {
      if (first_fault == escape_codes::ByteFault::kNone) first_fault = result.fault;
    } else {
      expected += static_cast<char>(result.byte);
    }
  }

  try {
    const std::string bytes = escape_codes::answer_bytes(answer, "ESCGEN.ZEB");
    check(first_fault == escape_codes::ByteFault::kNone, "a bad token gave bytes");
    check(bytes == expected, "answer bytes differ from the token bytes");
  } catch (const platform::ErrorStop& stop) {
    const std::string message = stop.what();
    check(first_fault != escape_codes::ByteFault::kNone, "stop for an answer without a bad token");
    const std::string name = first_fault == escape_codes::ByteFault::kOverflow
                                 ? "Overflow: "
                                 : "Illegal function call: ";
    check(message.rfind(name, 0) == 0, "stop names another error");
    check(message.find(" in the codes for ESCGEN.ZEB") != std::string::npos,
          "stop does not name the file");
    check(message.size() < 80, "stop message longer than a screen row");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  // The keyboard delivers a NUL only as an extended key, so no typed line holds one.
  std::string line = input.short_text();
  std::erase(line, '\0');

  const std::optional<std::string> answer = escape_codes::read_answer(line);
  if (answer) {
    check(answer->size() <= line.size(), "answer longer than its line");
    check_answer_bytes(*answer);
  } else {
    check(line.find(',') != std::string::npos || line.find('"') != std::string::npos,
          "a line without comma or quote refused");
  }

  // The rest are keys: a NUL byte and the byte after it make one extended key.
  test_support::ScriptedKeys keys;
  const std::string typed = input.rest();
  fuzz::press_keys(keys, typed);
  dos::Console console(keys);
  try {
    for (;;) {
      const std::string asked = escape_codes::ask_answer(console, "Setup codes");
      check(asked.size() <= 255, "answer longer than a line");
      check_answer_bytes(asked);
    }
  } catch (const dos::EndOfInput&) {
    // every key used up
  }
  check(keys.remaining() == 0, "keys left when the input ended");
  return 0;
}
