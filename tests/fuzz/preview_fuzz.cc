// libFuzzer target: any byte stream through the printer model of the card preview. Pages and
// their contents must stay inside the card.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "card_preview/escp_interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  card_preview::PreviewSettings settings;
  if (size > 0) settings.card_length = data[0] % 64;  // short cards too (0 counts as 1)
  const auto pages = card_preview::interpret(bytes, settings);
  // A byte moves the paper on by at most 255/216 inch: 255 pages of the shortest length.
  if (pages.size() > size * 255 + 1) std::abort();
  for (const card_preview::Page& page : pages) {
    for (const card_preview::TextRun& run : page.runs) {
      if (run.text.empty() || run.x_in >= page.width_in || run.y_in >= page.height_in) std::abort();
    }
    for (const card_preview::GraphicCell& cell : page.graphics) {
      if (cell.x_in >= page.width_in || cell.y_in >= page.height_in) std::abort();
    }
  }
  return 0;
}
