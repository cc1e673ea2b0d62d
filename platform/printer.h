#pragma once
// The printer channel: bytes to the printer device LPTn, unchanged. The device is the path in
// the environment variable ZEB_LPTn (n = 1..9), or LPTn.PRN in the current directory; a value
// beginning with "|" is a command that receives the bytes on its standard input. Output is
// buffered and goes out in large writes (1 MiB); flush() sends what is buffered.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class PrinterChannel {
 public:
  virtual ~PrinterChannel() = default;
  virtual void write(std::string_view bytes) = 0;
  // Sends what is buffered. Throws ErrorStop naming the device when it cannot.
  virtual void flush() = 0;
  // Before a wait for the user (a key, a line, a printer that is switched off): sends what is
  // buffered where someone can see it come out (a device, a FIFO, a command). A regular file
  // keeps it until its buffer is full or the end.
  virtual void flush_before_wait() { flush(); }
  // Sends what is buffered and closes the device; for a command, waits for it to end and
  // throws ErrorStop naming it when it failed. Later writes are dropped. The program calls
  // it once before a normal end; a channel destroyed without it still flushes and closes,
  // but reports nothing.
  virtual void close() { flush(); }
  // The command the bytes go to ("lp -d cards"), empty for a file or device: the program
  // says on the screen that it waits for it before it closes the channel.
  virtual std::string command() const { return {}; }
};

// Describes the device for a printer port character: its name for messages ("LPT1") and
// where its bytes go. Throws ErrorStop when the port has no device (anything but 1..9).
struct PrinterDevice {
  std::string name;    // "LPT1"
  std::string target;  // a path, or "|command"
};
PrinterDevice printer_device_for_port(std::string_view port);

// Opens the device for appending (or starts its command). `before_send`, when given, is called
// before every write to the device, which may block on a slow printer: zeb shows its screen
// there, so that what the user should see is on the terminal meanwhile. Throws ErrorStop naming the
// device and the reason when it cannot be opened, or when the command's first word is no program on
// PATH ("Cannot start printer LPT1 (|lp -d cards): lp: command not found"). A FIFO without a
// reader blocks until one comes; a signal then throws Interrupted.
// A command that has ended with a failure is reported by the next flush(), naming it; a
// signal while close() waits for the command ends its process group and throws Interrupted.
std::unique_ptr<PrinterChannel> open_printer(const PrinterDevice& device,
                                             std::function<void()> before_send = {});

// True when the device is a FIFO that no program reads yet, so that opening it would wait.
bool printer_waits_for_reader(const PrinterDevice& device);

// The first word of a printer command when it names no program this process can run (not a
// path to one, not on PATH); nothing when it does, or when the shell must judge it (a
// builtin, quotes, variables, redirections).
std::optional<std::string> missing_command(std::string_view command);

}  // namespace platform
