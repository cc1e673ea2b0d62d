#include "zeb/terminal_printer.h"

#include <string>

namespace zeb {
namespace {

// Shows `text` on a line of its own and draws the screen (the printer's bytes go out where
// someone sees them).
void show_note(dos::Console& console, const std::string& text) {
  dos::Screen& screen = console.screen();
  if (screen.column() != 1) screen.new_line();
  screen.print(text);
  console.run_before_wait();
}

}  // namespace

void TerminalPrinter::attach(dos::Console& console) {
  console_ = &console;
  console.add_before_wait([this] {
    if (channel_) channel_->flush_before_wait();
  });
  console.add_at_end([this] {
    if (channel_) channel_->flush();
  });
}

platform::PrinterChannel& TerminalPrinter::open(const platform::PrinterDevice& device) {
  if (platform::printer_waits_for_reader(device)) {
    show_note(*console_,
              "Waiting for a program to read printer " + device.name + " (" + device.target + ")");
  }
  // The screen is drawn before any write that may block on a slow printer.
  dos::Console& console = *console_;
  channel_ = platform::open_printer(device, [&console] { console.show(); });
  return *channel_;
}

void TerminalPrinter::close() {
  if (!channel_) return;
  // Once closed (or failed to close), it is gone: the way out sends nothing more.
  const std::unique_ptr<platform::PrinterChannel> channel = std::move(channel_);
  const std::string command = channel->command();
  if (!command.empty()) {
    show_note(*console_, "Waiting for the printer command to finish: " + command);
  }
  channel->close();
}

}  // namespace zeb
