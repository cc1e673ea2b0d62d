#pragma once
// zeb's printer on the terminal: the channel to the device of the printer port, opened when the
// program asks for it. The screen is shown before any write that may block on the printer;
// before every wait for a key the bytes go out where someone can see the paper (a device, a
// FIFO, a command), while a printer file gets them in large writes; on the way out, whichever
// it is, every byte goes out.

#include <memory>

#include "dos/console.h"
#include "platform/printer.h"

namespace zeb {

class TerminalPrinter {
 public:
  TerminalPrinter() = default;
  TerminalPrinter(const TerminalPrinter&) = delete;
  TerminalPrinter& operator=(const TerminalPrinter&) = delete;

  // Adds the printer's hooks to the console's waits and to its way out. The printer outlives
  // the console's last hook.
  void attach(dos::Console& console);
  // Opens the device (ZebEnvironment::open_printer), saying on the screen when a FIFO has no
  // reader yet. Throws ErrorStop naming the device.
  platform::PrinterChannel& open(const platform::PrinterDevice& device);
  // The channel once opened, else nullptr.
  platform::PrinterChannel* channel() const { return channel_.get(); }
  // Closes the channel; a printer command may take a while to finish, and the screen says so.
  // A signal while it waits ends the command and the program at once. Throws what the
  // channel's close() throws.
  void close();

 private:
  dos::Console* console_ = nullptr;
  std::unique_ptr<platform::PrinterChannel> channel_;
};

}  // namespace zeb
