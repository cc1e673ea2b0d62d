#pragma once
// The shell every program runs in, from main() to its exit status:
// - descriptors 0-2 are made valid before anything is opened, so that no file takes the place
//   of standard output;
// - the signal policy of platform/interrupt is installed;
// - std::cout is checked: output that nobody could take is reported, "cannot write standard
//   output: Broken pipe", status 1;
// - what the program throws becomes its exit status and message (platform/exit_status.h).

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/interrupt.h"
#include "platform/option_table.h"

namespace platform {

// Runs `body` and turns what it throws into the exit status, with a message on `err` after
// "PROGRAM: ":
// - UsageError: the message, then "Try 'PROGRAM --help'.", kStatusUsage;
// - Interrupted: no message, status_for_signal(n);
// - any other exception (ErrorStop, FileError...): the message, kStatusFailure.
int run_reporting(std::string_view program, const std::function<int()>& body, std::ostream& err);

// Answers -h / --help with `usage()` and --version with the version text of `program`, on
// `out` (standard output); returns whether there was such a request.
bool answer_info_request(InfoRequest request, std::string_view program,
                         const std::function<std::string()>& usage, std::ostream& out);
bool answer_info_request(InfoRequest request, std::string_view program,
                         const std::function<std::string()>& usage);

// The whole program: the shell above around run_reporting(program, body, std::cerr).
int run_program(std::string_view program, const std::function<int()>& body,
                StopResponse response = StopResponse::kUnwind);

}  // namespace platform
