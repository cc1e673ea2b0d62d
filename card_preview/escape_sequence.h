#pragma once
// The extent of one ESC/P escape sequence of a 9-pin printer, so that sequences the preview does
// not act on (bit images, user-defined characters, tab lists) are skipped whole and their
// parameters never print as characters.

#include <cstddef>
#include <string_view>

namespace card_preview {

// `bytes` begins with ESC (27). Gives the number of bytes of the sequence (ESC, the command
// byte and its parameters and data), or 0 when the stream ends before the sequence does.
std::size_t escape_sequence_length(std::string_view bytes);

// Horizontal size of one column of a bit image, in 1/720 inch, for the graphics command `command`
// ('K', 'L', 'Y', 'Z', '^' or '*') with density `mode` (used by '*' and '^' only).
int bit_image_column_width(unsigned char command, unsigned char mode);

}  // namespace card_preview
