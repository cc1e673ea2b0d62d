#pragma once
// A synthetic full-size PAF 2 database, deterministic for a seed: families over generations
// from 1600 on, remarriages, 0 to 15 children with a few very large families, names and places
// drawn from small lists and shared in the name file.

#include <cstdint>

#include "paf/database_builder.h"

namespace synthetic {

struct Shape {
  std::uint32_t individuals = 65535;
  std::uint32_t seed = 1;
};

struct Summary {
  std::uint32_t individuals = 0;
  std::uint32_t marriages = 0;
  std::uint32_t largest_family = 0;
  std::uint32_t most_marriages = 0;
};

// Fills `builder` and returns what it made.
Summary build_synthetic_database(paf::DatabaseBuilder& builder, const Shape& shape);

}  // namespace synthetic
