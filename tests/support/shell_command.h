#pragma once
// Shell command lines for the tests that run the programs through /bin/sh: a text quoted as
// one word, and a command run in a directory with its standard output and error caught.

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace test_support {

// `text` as one shell word, whatever it holds.
inline std::string quoted(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

struct ShellOutcome {
  int status = -1;  // the exit status; -1 when the command did not exit
  std::string out;
  std::string err;
};

// Runs `command` in `directory`; its output goes to the files stdout and stderr in
// `output_directory` and is returned.
inline ShellOutcome run_shell(const std::filesystem::path& directory, const std::string& command,
                              const std::filesystem::path& output_directory) {
  const std::filesystem::path out = output_directory / "stdout";
  const std::filesystem::path err = output_directory / "stderr";
  const std::string line = "cd " + quoted(directory.string()) + " && " + command + " >" +
                           quoted(out.string()) + " 2>" + quoted(err.string());
  const int status = std::system(line.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out), read_file(err)};
}

}  // namespace test_support
