/*
 * Runs a program body between set-up and a last check of std::cout, and turns the way it ends into
 * an exit status. run_program prepares the descriptors, the signal handlers and the output buffer
 * in that order, run_reporting calls the body, and the final flush can still turn success into
 * failure.
 */
#include "platform/program_shell.h"

#include <exception>
#include <iostream>
#include <string>

#include "basic/program_info.h"
#include "platform/exit_status.h"
#include "platform/files.h"
#include "platform/option_table.h"
#include "platform/standard_output.h"

namespace platform {

int run_reporting(std::string_view program, const std::function<int()>& body, std::ostream& err) {
  // Handlers are tried from the top, so the general std::exception one stands after the two
  // special ones.
  try {
    return body();
  } catch (const UsageError& error) {
    err << program << ": " << error.what() << "\nTry '" << program << " --help'.\n";
    return kStatusUsage;
  } catch (const Interrupted& interrupted) {
    return status_for_signal(interrupted.signal);
  } catch (const std::exception& error) {
    err << program << ": " << error.what() << "\n";
    return kStatusFailure;
  } catch (...) {
    err << program << ": unknown fault\n";
    return kStatusFailure;
  }
}

bool answer_info_request(InfoRequest request, std::string_view program,
                         const std::function<std::string()>& usage, std::ostream& out) {
  switch (request) {
    case InfoRequest::kHelp:
      out << usage();
      return true;
    case InfoRequest::kVersion:
      out << basic::version_text(program);
      return true;
    case InfoRequest::kNone:
      break;
  }
  return false;
}

bool answer_info_request(InfoRequest request, std::string_view program,
                         const std::function<std::string()>& usage) {
  return answer_info_request(request, program, usage, std::cout);
}

int run_program(std::string_view program, const std::function<int()>& body, StopResponse response) {
  make_standard_descriptors_valid();
  const InterruptHandlers handlers(response);
  StandardOutput output;
  int status = run_reporting(program, body, std::cerr);
  // The flush runs whatever the status, but only kStatusDone is replaced: a body that failed or
  // was interrupted keeps its own status, and no second message follows.
  if (output.flush() != 0 && status == kStatusDone) {
    std::cerr << program << ": " << standard_output_failure() << "\n";
    status = kStatusFailure;
  }
  return status;
}

}  // namespace platform
