#pragma once
// The two ways zeb-cards refuses to go on: a command line it cannot use (status 2, with a hint
// to --help) and a fault met while opening the data or writing the cards (status 1).

#include <stdexcept>

namespace card_batch {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct BatchError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace card_batch
