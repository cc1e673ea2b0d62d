#pragma once
// A printer for tests: keeps every byte it is sent and counts the flushes.

#include <string>
#include <string_view>

#include "platform/printer.h"

namespace test_support {

// Keeps every byte, for tests.
class RecordingPrinter : public platform::PrinterChannel {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  void flush() override { ++flushes_; }
  const std::string& bytes() const { return bytes_; }
  int flushes() const { return flushes_; }
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
  int flushes_ = 0;
};

}  // namespace test_support
