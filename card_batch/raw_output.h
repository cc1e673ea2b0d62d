#pragma once
// Where the raw printer stream goes: a file, replaced by the rules of platform/files once
// every card is in it (an existing file only with --force); a device or FIFO, written in
// place; "|command", a command that reads the stream; or "-", standard output. Nothing is left
// half-written when a write fails or the run stops early: the temporary file is removed.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace card_batch {

// Throws platform::ErrorStop when `path` is an existing regular file and `force` is false, or a
// directory; used before any work, so a refusal costs nothing.
void check_output_path(const std::string& path, bool force);

// Runs `produce` with a channel to `target` and, when it returns, puts the stream in place:
// flushes, syncs and renames the file, or closes the device or the command and reports its
// failure. Returns the bytes written. Throws platform::ErrorStop naming the target; whatever
// `produce` throws leaves no temporary file and an old file as it was.
std::uint64_t write_raw_stream(const std::string& target, bool force,
                               const std::function<void(platform::PrinterChannel&)>& produce);

}  // namespace card_batch
