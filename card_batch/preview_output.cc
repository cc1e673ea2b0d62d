#include "card_batch/preview_output.h"

#include <algorithm>
#include <vector>

#include "card_batch/batch_error.h"
#include "card_batch/raw_output.h"
#include "card_preview/card_renderer.h"
#include "card_preview/escp_interpreter.h"
#include "card_preview/output_file.h"
#include "card_preview/preview_command_line.h"
#include "card_printer/card_output.h"

namespace card_batch {

PreviewOutput::PreviewOutput(std::optional<std::string> pdf_path,
                             std::optional<std::string> png_prefix,
                             const card_printer::CardSettings& settings, bool force)
    : pdf_path_(std::move(pdf_path)),
      png_prefix_(std::move(png_prefix)),
      card_length_(card_length(settings)),
      force_(force) {
  if (pdf_path_) check_output_path(*pdf_path_, force_);
  if (png_prefix_) check_output_path(preview::png_file_name(*png_prefix_, 1), force_);
}

int PreviewOutput::card_length(const card_printer::CardSettings& settings) {
  long lines = card_printer::card_length_lines(settings);
  if (settings.autofeed == 'Y') lines += card_printer::autofeed_lines(settings);
  return static_cast<int>(std::clamp(lines, 1L, 999L));
}

std::size_t PreviewOutput::finish() {
  preview::PreviewSettings settings;
  settings.card_length = card_length_;
  const std::vector<preview::Page> pages = preview::interpret(stream_, settings);
  std::string().swap(stream_);
  if (pages.empty()) throw BatchError("no card was printed, so there is no PDF or PNG to make");
  try {
    if (pdf_path_) {
      check_output_path(*pdf_path_, force_);
      preview::write_output_file(*pdf_path_, preview::render_pdf(pages));
    }
    if (png_prefix_) {
      for (std::size_t i = 0; i < pages.size(); ++i) {
        check_output_path(preview::png_file_name(*png_prefix_, i + 1), force_);
      }
      for (std::size_t i = 0; i < pages.size(); ++i) {
        preview::write_output_file(preview::png_file_name(*png_prefix_, i + 1),
                                   preview::render_png(pages[i], preview::ImageOptions{}));
      }
    }
  } catch (const preview::OutputError& error) {
    throw BatchError(error.what());
  } catch (const preview::RenderError& error) {
    throw BatchError(error.what());
  }
  return pages.size();
}

}  // namespace card_batch
