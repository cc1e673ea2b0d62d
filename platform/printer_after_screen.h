#pragma once
// A printer channel that shows the screen before any of its bytes go to the device: a slow
// printer (a command that takes its time, a device that is busy) may block the write, and the
// user must see the screen as it is (an echoed answer, the card being printed) meanwhile.
// Bytes are gathered here and handed on in pieces smaller than the device's own buffer, so
// the device never sends on its own.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/printer.h"

namespace platform {

class PrinterAfterScreen : public PrinterChannel {
 public:
  static constexpr std::size_t kPieceSize = 16 * 1024;

  PrinterAfterScreen(std::unique_ptr<PrinterChannel> device, std::function<void()> show_screen)
      : device_(std::move(device)), show_screen_(std::move(show_screen)) {}
  ~PrinterAfterScreen() override;

  void write(std::string_view bytes) override;
  void flush() override;
  void close() override;
  std::string command() const override { return device_->command(); }

 private:
  // Shows the screen, then hands the gathered bytes to the device.
  void hand_on();

  std::unique_ptr<PrinterChannel> device_;
  std::function<void()> show_screen_;
  std::string pending_;
};

}  // namespace platform
