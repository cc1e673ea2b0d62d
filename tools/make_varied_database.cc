// Writes a varied full-size PAF 2 database: make_varied_database DIR [INDIVIDUALS] [SEED]
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "tools/varied_database.h"

// Checks the command line, fills a builder with the varied data, writes the files and only then
// prints the totals; the exit code is 2 for bad arguments and 1 when building or writing throws.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 4 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: make_varied_database DIR [INDIVIDUALS (<= 65535)] [SEED]\n");
    return 2;
  }
  varied::Shape shape;
  if (argc > 2) shape.individuals = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  if (argc > 3) shape.seed = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
  // strtoul gives 0 for text that is not a number, so such a count is turned away here, while such
  // a seed simply becomes seed 0.
  if (shape.individuals < 1 || shape.individuals > 65535) {
    std::fprintf(stderr, "make_varied_database: INDIVIDUALS must be 1 to 65535\n");
    return 2;
  }
  try {
    paf::DatabaseBuilder builder;
    const varied::Summary s = varied::build_varied_database(builder, shape);
    builder.write(argv[1]);
    std::printf(
        "%u individuals, %u marriages, %u name texts, %u damaged records, longest child chain "
        "%u, at most %u marriages\n",
        s.individuals, s.marriages, s.names, s.damaged, s.longest_child_chain, s.most_marriages);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_varied_database: %s\n", e.what());
    return 1;
  }
  return 0;
}
