/*
 * Remembers the numbers of one walk, in a small array first, then as bits from the seventeenth
 * distinct number on.
 */
#include "card_printer/chain_walk.h"

namespace card_printer {

bool ChainWalk::first_visit(std::uint16_t number) {
  if (!seen_) {
    for (int i = 0; i < count_; ++i) {
      if (first_[i] == number) return false;
    }
    if (count_ < kInline) {
      first_[count_++] = number;
      return true;
    }
    seen_ = std::make_unique<std::uint64_t[]>(65536 / 64);
    // The array's sixteen numbers move across so their repeats are still caught; 130 sets bit 2 of
    // word 2.
    for (std::uint16_t n : first_) seen_[n / 64] |= std::uint64_t{1} << (n % 64);
  }
  const std::uint64_t bit = std::uint64_t{1} << (number % 64);
  if (seen_[number / 64] & bit) return false;
  seen_[number / 64] |= bit;
  return true;
}

}  // namespace card_printer
