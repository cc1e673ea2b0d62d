#pragma once
// Where the raw printer stream goes: a file, written beside its place and renamed there once
// every card is in it (an existing file only with --force); a device or FIFO, written in
// place; "|command", a command that reads the stream; or "-", standard output. Nothing is left
// half-written when a write fails or the run stops early: the temporary file is removed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace card_batch {

// Throws BatchError when `path` is an existing regular file and `force` is false, or a
// directory; used before any work, so a refusal costs nothing.
void check_output_path(const std::string& path, bool force);

class RawOutput : public platform::PrinterChannel {
 public:
  // Throws BatchError naming the target when it cannot be opened.
  static std::unique_ptr<RawOutput> open(const std::string& target, bool force);
  ~RawOutput() override;

  // Puts the stream in place: flushes, syncs and renames the file, or closes the device or
  // the command and reports its failure. Throws BatchError naming the target.
  virtual void commit() = 0;
  std::uint64_t bytes_written() const { return bytes_; }

 protected:
  std::uint64_t bytes_ = 0;
};

}  // namespace card_batch
