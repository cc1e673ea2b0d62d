#pragma once
// The numbers met in one walk along a marriage chain or a child chain, so that a chain of
// damaged data that comes back to a record already visited ends there.

#include <array>
#include <cstdint>
#include <memory>

namespace card_printer {

class ChainWalk {
 public:
  // True the first time `number` is met in this walk.
  bool first_visit(std::uint16_t number);

 private:
  // Real chains are short: their first numbers are kept here and searched in order; a longer
  // walk moves them into a table of one bit per number.
  static constexpr int kInline = 16;
  std::array<std::uint16_t, kInline> first_{};
  int count_ = 0;
  std::unique_ptr<std::uint64_t[]> seen_;
};

}  // namespace card_printer
