#include "card_batch/preview_output.h"

#include <algorithm>

#include "card_batch/raw_output.h"
#include "card_preview/output_file.h"
#include "platform/error_stop.h"

namespace card_batch {
namespace {

// The preview counts the lines of a card as they come from the paper: the autofeed lines
// before it and the card itself.
card_preview::PreviewSettings preview_settings(const card_printer::CardForm& form) {
  card_preview::PreviewSettings preview;
  preview.card_length = static_cast<int>(std::clamp(form.lines_with_feed(), 1L, 999L));
  return preview;
}

}  // namespace

PreviewOutput::PreviewOutput(std::optional<std::string> pdf_path,
                             std::optional<std::string> png_prefix,
                             const card_printer::CardForm& form,
                             const card_preview::PaperChoice& paper, bool force)
    : pdf_path_(std::move(pdf_path)),
      png_prefix_(std::move(png_prefix)),
      force_(force),
      interpreter_(preview_settings(form), [this](card_preview::Page&& page) { add_page(page); }) {
  if (pdf_path_) {
    check_output_path(*pdf_path_, force_);
    pdf_.emplace(
        [this](std::string_view bytes) {
          if (!pdf_file_) pdf_file_.emplace(*pdf_path_, force_);
          pdf_file_->write(bytes);
        },
        paper);
  }
  if (png_prefix_) {
    check_output_path(card_preview::png_file_name(*png_prefix_, 1), force_);
    // The images are drawn, written and put in place on every core, each on its own.
    png_files_.emplace(*png_prefix_, card_preview::ImageOptions{}, force_);
  }
}

void PreviewOutput::add_page(const card_preview::Page& page) {
  ++pages_;
  if (pdf_) {
    // The PDF file is checked again when it is opened, in case it appeared meanwhile.
    if (!pdf_file_) check_output_path(*pdf_path_, force_);
    pdf_->add_page(page);
  }
  if (png_files_) {
    check_output_path(card_preview::png_file_name(*png_prefix_, pages_), force_);
    png_files_->add(page, pages_);
  }
}

std::size_t PreviewOutput::finish() {
  interpreter_.finish();
  if (pages_ == 0)
    throw platform::ErrorStop("no card was printed, so there is no PDF or PNG to make");
  if (png_files_) png_files_->finish();
  if (pdf_) {
    pdf_->finish();
    sheets_ = pdf_->sheets();
    pdf_.reset();
    pdf_file_->commit();
  }
  return pages_;
}

}  // namespace card_batch
