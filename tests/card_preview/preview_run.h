#pragma once
// A test that runs build/zeb-preview (ZEB_PREVIEW_BINARY) and other commands through the shell
// in a temporary directory of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace preview_test {

class PreviewRun : public testing::Test {
 protected:
  // Runs a shell command in the test's directory.
  test_support::ShellOutcome shell(const std::string& command) {
    return test_support::run_shell(dir_, command, dir_);
  }

  test_support::ShellOutcome preview(const std::string& arguments) {
    return shell(test_support::quoted(ZEB_PREVIEW_BINARY) + " " + arguments);
  }

  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  test_support::TempDir temp_;
  const std::filesystem::path dir_ = temp_.path();
};

}  // namespace preview_test
