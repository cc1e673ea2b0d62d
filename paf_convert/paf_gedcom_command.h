#pragma once
// The command line of paf-gedcom: import a GEDCOM file into a PAF 2 database, export a
// database as GEDCOM, or print an index of a database's names and numbers.

#include <ostream>
#include <string>
#include <vector>

namespace paf_convert {

// Runs one command (`arguments` without the program name); returns the exit status.
int run_paf_gedcom(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace paf_convert
