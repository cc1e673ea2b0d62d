#pragma once
// The printer channel: bytes to the printer device LPTn, unchanged. The device is the path in
// the environment variable ZEB_LPTn (n = 1..9), or LPTn.PRN in the current directory; a value
// beginning with "|" is a command that receives the bytes on its standard input. Output is
// buffered and goes out in large writes; flush() sends what is buffered.

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class PrinterChannel {
 public:
  virtual ~PrinterChannel() = default;
  virtual void write(std::string_view bytes) = 0;
  // Sends what is buffered. Throws ErrorStop naming the device when it cannot.
  virtual void flush() = 0;
  // Sends what is buffered and closes the device; for a command, waits for it to end and
  // throws ErrorStop naming it when it failed. Later writes are dropped. The program calls
  // it once before a normal end; a channel destroyed without it still flushes and closes,
  // but reports nothing.
  virtual void close() { flush(); }
};

// Describes the device for a printer port character: its name for messages ("LPT1") and
// where its bytes go. Throws ErrorStop when the port has no device (anything but 1..9).
struct PrinterDevice {
  std::string name;    // "LPT1"
  std::string target;  // a path, or "|command"
};
PrinterDevice printer_device_for_port(std::string_view port);

// Opens the device for appending (or starts its command). Throws ErrorStop naming the device
// and the reason when it cannot be opened.
std::unique_ptr<PrinterChannel> open_printer(const PrinterDevice& device);

}  // namespace platform
