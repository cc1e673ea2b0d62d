#include <iostream>
#include <string>
#include <vector>

#include "paf_convert/paf_gedcom_command.h"
#include "platform/files.h"
#include "platform/interrupt.h"

int main(int argc, char** argv) {
  platform::make_standard_descriptors_valid();
  // SIGINT, SIGTERM and SIGHUP stop a wait for the database's lock and an unfinished write,
  // which then removes its temporary files; a closed pipe is a write error.
  const platform::InterruptHandlers stop_handlers;
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return paf_convert::run_paf_gedcom(arguments, std::cout, std::cerr);
}
