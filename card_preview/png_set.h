#pragma once
// The PNG images of one run, PREFIX-001.png, PREFIX-002.png, ..., each drawn, encoded, written
// and put in place on a thread of its own (card_preview/background_commit.h) while the stream
// is read. The run reads and syncs the images' directory once, not once an image: what killed
// runs left of the set's temporaries is removed when the set is made, and finish() syncs the
// directory after the last image is in place, so that every name is on the disk.

#include <cstddef>
#include <string>

#include "card_preview/background_commit.h"
#include "card_preview/card_renderer.h"
#include "card_preview/printed_page.h"

namespace card_preview {

class PngSet {
 public:
  // Without `replace_existing`, an image whose name exists is refused (OutputFile).
  PngSet(std::string prefix, ImageOptions image, bool replace_existing);

  // Card `number` (counted from 1). Throws the error of an earlier image, as
  // BackgroundCommit::commit does.
  void add(Page page, std::size_t number);
  // Waits until every image is in place, then syncs their directory; throws the first error.
  void finish();

 private:
  std::string prefix_;
  ImageOptions image_;
  bool replace_existing_;
  BackgroundCommit files_;
};

}  // namespace card_preview
