#include "platform/printer_after_screen.h"

namespace platform {

PrinterAfterScreen::~PrinterAfterScreen() {
  // As a device destroyed without close(): what was printed still goes out, unreported.
  try {
    if (!pending_.empty()) device_->write(pending_);
  } catch (...) {
  }
}

void PrinterAfterScreen::hand_on() {
  if (show_screen_) show_screen_();
  std::string piece;
  piece.swap(pending_);
  if (!piece.empty()) device_->write(piece);
}

void PrinterAfterScreen::write(std::string_view bytes) {
  pending_.append(bytes);
  if (pending_.size() < kPieceSize) return;
  hand_on();
  device_->flush();
}

void PrinterAfterScreen::flush() {
  hand_on();
  device_->flush();
}

void PrinterAfterScreen::close() {
  hand_on();
  device_->close();
}

}  // namespace platform
