#pragma once
// Keys from fuzz bytes: each byte is a key, and a NUL with the byte after it is one extended
// key, as the keyboard delivers them.

#include <cstddef>
#include <string_view>

#include "dos/console.h"
#include "tests/support/scripted_keys.h"

namespace fuzz {

inline void press_keys(test_support::ScriptedKeys& keys, std::string_view typed) {
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] == '\0') {
      keys.press(dos::extended_key(i + 1 < typed.size() ? typed[++i] : '\0'));
    } else {
      keys.press(dos::Key(1, typed[i]));
    }
  }
}

}  // namespace fuzz
