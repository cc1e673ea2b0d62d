// Writes a varied full-size PAF 2 database: make_varied_database DIR [INDIVIDUALS] [SEED]
#include <string>

#include "tools/generator_main.h"
#include "tools/varied_database.h"

int main(int argc, char** argv) {
  return generator::generator_main<varied::Shape>(
      argc, argv, "make_varied_database",
      [](paf::DatabaseBuilder& builder, const varied::Shape& shape) {
        const varied::Summary s = varied::build_varied_database(builder, shape);
        return std::to_string(s.individuals) + " individuals, " + std::to_string(s.marriages) +
               " marriages, " + std::to_string(s.names) + " name texts, " +
               std::to_string(s.damaged) + " damaged records, longest child chain " +
               std::to_string(s.longest_child_chain) + ", at most " +
               std::to_string(s.most_marriages) + " marriages\n";
      });
}
