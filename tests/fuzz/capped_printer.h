#pragma once
// The printer of the whole-program fuzz targets: every port goes to a null device (one of the
// target's own in its scratch directory where one can be made), and the real printer channel
// is cut short after a given number of bytes, so a run that prints without end stops.

#include <stdlib.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/printer.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/private_device.h"

namespace fuzz {

// Sends printer ports 1 to 9 to a null device: the machine's /dev/null is never the target.
inline void send_printer_ports_to_null() {
  const std::string device =
      test_support::private_null_device(scratch_dir(), "printer-null").string();
  for (int port = 1; port <= 9; ++port) {
    setenv(("ZEB_LPT" + std::to_string(port)).c_str(), device.c_str(), 1);
  }
}

class CappedPrinter : public platform::PrinterChannel {
 public:
  // `enough` is called (and must throw) when a write would pass `cap` bytes in all.
  CappedPrinter(std::unique_ptr<platform::PrinterChannel> channel, std::size_t cap,
                std::function<void()> enough)
      : channel_(std::move(channel)), cap_(cap), enough_(std::move(enough)) {}
  void write(std::string_view bytes) override {
    bytes_ += bytes.size();
    if (bytes_ > cap_) enough_();
    channel_->write(bytes);
  }
  void flush() override { channel_->flush(); }
  void close() override { channel_->close(); }

 private:
  std::unique_ptr<platform::PrinterChannel> channel_;
  std::size_t cap_;
  std::function<void()> enough_;
  std::size_t bytes_ = 0;
};

}  // namespace fuzz
