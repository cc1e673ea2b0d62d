#pragma once
// Tells a GEDCOM file from a printer byte stream by its first bytes, so that zeb-preview
// refuses to draw the text of a GEDCOM file as cards. A GEDCOM file begins with its header
// record "0 HEAD" (after a byte order mark, in UTF-8, an 8-bit character set or UTF-16, with
// blanks or line ends before it in careless files); a printer stream of the card printer
// begins with printer codes or the text of a card.

#include <cstddef>
#include <string_view>

namespace card_preview {

enum class StreamStart {
  kUndecided,  // more bytes are needed
  kGedcom,
  kPrinterBytes,
};

// How many first bytes decide at the latest: with more, a stream still undecided (blanks
// only) is taken as printer bytes.
inline constexpr std::size_t kStreamStartLimit = 1024;

// `first_bytes` are the bytes of the stream so far; `complete` when there are no more.
StreamStart classify_stream_start(std::string_view first_bytes, bool complete);

}  // namespace card_preview
