#pragma once
// zeb-cards' one door to the card preview: the printer stream of the cards goes to the preview's
// printer model as it is made, and each card is drawn into the PDF file or as a PNG image as
// soon as it is complete, so that any number of cards takes the memory of a few.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "card_preview/card_renderer.h"
#include "card_preview/escp_interpreter.h"
#include "card_preview/output_file.h"
#include "card_preview/pdf_writer.h"
#include "card_preview/png_set.h"
#include "card_preview/sheet_layout.h"
#include "card_printer/card_form.h"
#include "platform/printer.h"

namespace card_batch {

class PreviewOutput : public platform::PrinterChannel {
 public:
  // Throws platform::ErrorStop when an output exists and `force` is false.
  PreviewOutput(std::optional<std::string> pdf_path, std::optional<std::string> png_prefix,
                const card_printer::CardForm& form, const card_preview::PaperChoice& paper,
                bool force);

  // Draws each card the bytes complete. Throws platform::ErrorStop for a PNG image that exists, and
  // the preview's errors (a file that cannot be written, a drawing that fails).
  void write(std::string_view bytes) override { interpreter_.feed(bytes); }
  void flush() override {}

  // Draws the last card and puts the files in place. Returns the number of cards. Throws
  // platform::ErrorStop when no card was printed.
  std::size_t finish();
  std::size_t cards() const { return pages_; }
  // The PDF's pages, once finished.
  std::size_t sheets() const { return sheets_; }

 private:
  void add_page(const card_preview::Page& page);

  std::optional<std::string> pdf_path_;
  std::optional<std::string> png_prefix_;
  bool force_;
  std::size_t pages_ = 0;
  std::size_t sheets_ = 0;
  // The PDF file is opened with the first card, so that a run with none leaves it alone.
  std::optional<card_preview::OutputFile> pdf_file_;
  std::optional<card_preview::PdfWriter> pdf_;
  // Each PNG image is synced and put in place while the next card is drawn.
  std::optional<card_preview::PngSet> png_files_;
  // Last, so that it is made after the writers it hands pages to and goes before them.
  card_preview::EscpInterpreter interpreter_;
};

}  // namespace card_batch
