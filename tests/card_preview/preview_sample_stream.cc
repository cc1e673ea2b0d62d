// Writes a printer stream of two cards (an individual card and the alignment card) to standard
// output: `preview_sample_stream | zeb-preview --png docs/card`.

#include <cstdio>

#include "tests/card_preview/card_streams.h"

int main() {
  const std::string stream = preview_test::card_stream(
      {preview_test::individual_card(), preview_test::alignment_card()}, false);
  return std::fwrite(stream.data(), 1, stream.size(), stdout) == stream.size() ? 0 : 1;
}
