// Writes a synthetic full-size PAF 2 database: make_synthetic_database DIR [INDIVIDUALS] [SEED]
#include <string>

#include "tools/generator_main.h"
#include "tools/synthetic_database.h"

// Hands the command line to generator_main with a callback that fills the builder and formats the
// totals; the text is returned rather than printed, so it appears only after the files are written
// without an exception.
int main(int argc, char** argv) {
  return generator::generator_main<synthetic::Shape>(
      argc, argv, "make_synthetic_database",
      [](paf::DatabaseBuilder& builder, const synthetic::Shape& shape) {
        const synthetic::Summary s = synthetic::build_synthetic_database(builder, shape);
        return std::to_string(s.individuals) + " individuals, " + std::to_string(s.marriages) +
               " marriages, largest family " + std::to_string(s.largest_family) +
               " children, at most " + std::to_string(s.most_marriages) + " marriages\n";
      });
}
