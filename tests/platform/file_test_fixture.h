#pragma once
// The fixture of the tests of platform/files and platform/file_journal: a temporary directory,
// the names of the entries in it, and the FileError that an action throws.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace platform_test {

class FileTest : public testing::Test {
 protected:
  std::filesystem::path path(const std::string& name) const { return dir_.path() / name; }
  // The names in the directory, or in its subdirectory `sub`.
  std::set<std::string> names(const std::string& sub = "") const {
    std::set<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path() / sub)) {
      found.insert(e.path().filename().string());
    }
    return found;
  }
  // The FileError that `action` throws.
  template <typename Action>
  platform::FileError error_of(Action action) {
    try {
      action();
    } catch (const platform::FileError& error) {
      return error;
    }
    ADD_FAILURE() << "no FileError";
    return platform::FileError(platform::FileStep::kRead, "", "", 0);
  }

  test_support::TempDir dir_;
};

}  // namespace platform_test
