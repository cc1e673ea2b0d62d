#include <iostream>
#include <string>
#include <vector>

#include "paf_convert/paf_gedcom_command.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  platform::make_standard_descriptors_valid();
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return paf_convert::run_paf_gedcom(arguments, std::cout, std::cerr);
}
