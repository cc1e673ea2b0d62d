#pragma once
// A seam for tests: a function called before each step that changes what a name of a
// replacement holds, so that a test can pause a program there (to race another one against
// it) or end it there (to see that the next program to open the files finds them whole). There
// is no hook unless a test sets one; nothing outside tests sets it, and no environment
// variable or file can.

#include <filesystem>

namespace platform {

enum class FileStepKind {
  kMarker,          // the journal's "complete" marker is about to be written
  kRename,          // a new file is about to be renamed into place
  kInPlace,         // a target is about to be written in place
  kRemoveSpelling,  // an old file's other spelling is about to be removed
};

// `number` counts the renames and in-place writes of one replacement from 1.
using FileStepHook = void (*)(FileStepKind kind, int number, const std::filesystem::path& target);

void set_file_step_hook(FileStepHook hook);

// Calls the hook, when one is set.
void file_step(FileStepKind kind, int number, const std::filesystem::path& target);

}  // namespace platform
