#pragma once
// A keyboard for tests: the keys to come, given in advance; none left is the end of input.

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/console.h"

namespace test_support {

// Answers the program's key requests from a list given in advance.
class ScriptedKeys : public dos::KeySource {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(std::vector<dos::Key> keys) : keys_(std::move(keys)) {}
  // Adds each byte of `text` as a one-character key ("\r" for Enter).
  void type(std::string_view text) {
    for (char c : text) keys_.push_back(dos::Key(1, c));
  }
  void press(dos::Key key) { keys_.push_back(std::move(key)); }
  std::optional<dos::Key> next_key() override {
    if (next_ >= keys_.size()) return std::nullopt;
    return keys_[next_++];
  }
  std::size_t remaining() const { return keys_.size() - next_; }

 private:
  std::vector<dos::Key> keys_;
  std::size_t next_ = 0;
};

}  // namespace test_support
