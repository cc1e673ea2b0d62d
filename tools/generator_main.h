#pragma once
// The command line both database generators share: PROGRAM DIR [INDIVIDUALS] [SEED]. It reads
// the shape, has the generator fill a builder, writes the files to DIR and prints the
// generator's summary line.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "paf/database_builder.h"

namespace generator {

// `build` fills the builder for the shape and returns the summary line to print.
template <typename Shape, typename Build>
int generator_main(int argc, char** argv, const char* program, Build build) {
  if (argc < 2 || argc > 4 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s DIR [INDIVIDUALS (<= 65535)] [SEED]\n", program);
    return 2;
  }
  Shape shape;
  if (argc > 2) shape.individuals = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  if (argc > 3) shape.seed = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
  if (shape.individuals < 1 || shape.individuals > 65535) {
    std::fprintf(stderr, "%s: INDIVIDUALS must be 1 to 65535\n", program);
    return 2;
  }
  try {
    paf::DatabaseBuilder builder;
    const std::string summary = build(builder, shape);
    builder.write(argv[1]);
    std::fputs(summary.c_str(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return 1;
  }
  return 0;
}

}  // namespace generator
