// make_demo_database DIR: writes the invented demo family as indiv2.dat, name2.dat and
// marr2.dat into DIR.

#include <exception>
#include <iostream>

#include "tools/demo_family.h"

int main(int argc, char** argv) {
  // A directory name that begins with "-" is an option mistyped (--help), not a place to write.
  if (argc != 2 || argv[1][0] == '-') {
    std::cerr << "usage: make_demo_database DIRECTORY\n";
    return 2;
  }
  try {
    paf::DatabaseBuilder builder;
    demo::DemoSummary summary = demo::build_demo_family(builder);
    builder.write(argv[1]);
    std::cout << "Demo database in " << argv[1] << ": RINs 1 to " << summary.individuals
              << ", MRINs 1 to " << summary.marriages << " (MRIN " << summary.largest_family_mrin
              << " has " << summary.largest_family_children << " children)\n";
  } catch (const std::exception& e) {
    std::cerr << "make_demo_database: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
