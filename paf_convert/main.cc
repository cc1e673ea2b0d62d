// paf-gedcom: converts between a PAF 2 database and GEDCOM, and lists a database's records.

#include <iostream>
#include <string>
#include <vector>

#include "paf_convert/paf_gedcom_command.h"
#include "platform/program_shell.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // A stop signal removes the temporary of a file being written and ends the program at once;
  // the files of a database are put in place whole before it acts.
  return platform::run_program(
      "paf-gedcom", [&] { return paf_convert::run_paf_gedcom(arguments, std::cout, std::cerr); },
      platform::StopResponse::kEndAtOnce);
}
