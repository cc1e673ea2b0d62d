#pragma once
// zeb-cards' one door to the card preview: the printer stream of the cards is interpreted as
// zeb-preview interprets it and drawn as a PDF file or PNG images when the run ends.

#include <optional>
#include <string>
#include <string_view>

#include "card_printer/card_settings.h"
#include "platform/printer.h"

namespace card_batch {

class PreviewOutput : public platform::PrinterChannel {
 public:
  // Throws BatchError when an output exists and `force` is false.
  PreviewOutput(std::optional<std::string> pdf_path, std::optional<std::string> png_prefix,
                const card_printer::CardSettings& settings, bool force);

  void write(std::string_view bytes) override { stream_.append(bytes); }
  void flush() override {}

  // Draws and writes the files. Returns the number of pages. Throws BatchError.
  std::size_t finish();

  // The lines of one card as the preview is told to count them: the card length, plus the
  // autofeed lines that come before every card.
  static int card_length(const card_printer::CardSettings& settings);

 private:
  std::optional<std::string> pdf_path_;
  std::optional<std::string> png_prefix_;
  int card_length_;
  bool force_;
  std::string stream_;
};

}  // namespace card_batch
