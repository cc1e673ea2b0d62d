#pragma once
// A varied full-size PAF 2 database, deterministic for a seed: the data a benchmark of real
// old files meets rather than a tidy family tree. Names and place levels are drawn from a name
// file of some 60,000 different texts (lower case, code page 437 letters, control bytes, texts
// without a NUL), so names and places rarely repeat; some pointers lie past the end of their
// file; a few people have long marriage chains and a few marriages very long child chains;
// about one record in a hundred is damaged (chains that loop, numbers past the end, odd sex
// codes, dates with months past December).

#include <cstdint>

#include "paf/database_builder.h"

namespace varied {

struct Shape {
  std::uint32_t individuals = 65535;
  std::uint32_t seed = 1;
};

struct Summary {
  std::uint32_t individuals = 0;
  std::uint32_t marriages = 0;
  std::uint32_t names = 0;
  std::uint32_t damaged = 0;
  std::uint32_t longest_child_chain = 0;
  std::uint32_t most_marriages = 0;
};

// Fills `builder` (which must be empty) and returns what it made.
Summary build_varied_database(paf::DatabaseBuilder& builder, const Shape& shape);

// The database of that shape, held in memory (for the benchmarks).
paf::Database varied_database_in_memory(const Shape& shape);

}  // namespace varied
