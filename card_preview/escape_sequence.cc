#include "card_preview/escape_sequence.h"

#include <string_view>

namespace card_preview {
namespace {

constexpr std::size_t kIncomplete = 0;

unsigned char at(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

// Parameters of the commands with a fixed count; every command not listed has none.
int fixed_parameter_count(unsigned char command) {
  switch (command) {
    case 25:   // EM: cut-sheet feeder
    case ' ':  // character spacing
    case '!':  // master select
    case '%':  // user-defined character set
    case '-':  // underline
    case '/':  // vertical tab channel
    case '3':  // n/216 inch line spacing
    case 'A':  // n/72 inch line spacing
    case 'I':  // printable control codes
    case 'J':  // feed n/216 inch
    case 'N':  // skip over perforation
    case 'Q':  // right margin
    case 'R':  // international character set
    case 'S':  // superscript, subscript
    case 'U':  // unidirectional printing
    case 'W':  // double width
    case 'a':  // justification
    case 'h':  // enlarged print
    case 'i':  // immediate print
    case 'j':  // reverse feed n/216 inch
    case 'k':  // typeface
    case 'l':  // left margin
    case 'm':  // upper control codes
    case 'p':  // proportional print
    case 'q':  // character style
    case 'r':  // colour
    case 's':  // half speed
    case 't':  // character table
    case 'w':  // double height
    case 'x':  // letter quality
      return 1;
    case '$':   // absolute horizontal position
    case '?':   // reassign bit-image mode
    case '\\':  // relative horizontal position
    case 'c':   // horizontal motion index
    case 'e':   // tab increments
    case 'f':   // horizontal or vertical skip
      return 2;
    case ':':  // copy ROM characters: NUL n m
    case 'X':  // select pitch and point
      return 3;
    default:
      return 0;
  }
}

// A list of values ended by NUL, or by its maximum count (`first` is the index of the first value).
std::size_t nul_ended_list(std::string_view bytes, std::size_t first, std::size_t max_values) {
  for (std::size_t i = first; i < first + max_values; ++i) {
    if (i >= bytes.size()) return kIncomplete;
    if (at(bytes, i) == 0) return i + 1;
  }
  return first + max_values;
}

// A header of `header` bytes after the command, whose last two are a little-endian count of
// columns, followed by that many columns of `bytes_per_column` bytes.
std::size_t counted_data(std::string_view bytes, std::size_t header, std::size_t bytes_per_column) {
  const std::size_t end_of_header = 2 + header;
  if (bytes.size() < end_of_header) return kIncomplete;
  const std::size_t columns = at(bytes, end_of_header - 2) + 256u * at(bytes, end_of_header - 1);
  const std::size_t total = end_of_header + columns * bytes_per_column;
  return bytes.size() < total ? kIncomplete : total;
}

std::size_t star_bytes_per_column(unsigned char mode) {
  if (mode >= 32 && mode <= 40) return 3;  // 24-pin densities
  if (mode >= 71 && mode <= 73) return 6;  // 48-dot densities
  return 1;
}

}  // namespace

std::size_t escape_sequence_length(std::string_view bytes) {
  if (bytes.size() < 2) return kIncomplete;
  const unsigned char command = at(bytes, 1);
  switch (command) {
    case 'C':  // page length: n lines, or NUL n inches
      if (bytes.size() < 3) return kIncomplete;
      if (at(bytes, 2) != 0) return 3;
      return bytes.size() < 4 ? kIncomplete : 4;
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
      return counted_data(bytes, 2, 1);
    case '*':
      if (bytes.size() < 3) return kIncomplete;
      return counted_data(bytes, 3, star_bytes_per_column(at(bytes, 2)));
    case '^':  // 9-pin bit image: two bytes per column
      return counted_data(bytes, 3, 2);
    case '(':  // extended command: a letter, a two-byte count and that many bytes
      return counted_data(bytes, 3, 1);
    case '&': {  // user-defined characters: NUL n m, then per character an attribute and 11 columns
      if (bytes.size() < 5) return kIncomplete;
      const unsigned first = at(bytes, 3);
      const unsigned last = at(bytes, 4);
      const std::size_t characters = last >= first ? last - first + 1 : 0;
      const std::size_t total = 5 + characters * 12;
      return bytes.size() < total ? kIncomplete : total;
    }
    case 'D':  // horizontal tabs
      return nul_ended_list(bytes, 2, 32);
    case 'B':  // vertical tabs
      return nul_ended_list(bytes, 2, 16);
    case 'b':  // vertical tabs of a channel
      if (bytes.size() < 3) return kIncomplete;
      return nul_ended_list(bytes, 3, 16);
    default: {
      const std::size_t total = 2 + fixed_parameter_count(command);
      return bytes.size() < total ? kIncomplete : total;
    }
  }
}

int bit_image_column_width(unsigned char command, unsigned char mode) {
  switch (command) {
    case 'K':
      return 12;  // 60 dots per inch
    case 'L':
    case 'Y':
      return 6;  // 120
    case 'Z':
      return 3;  // 240
    case '^':
      return mode == 0 ? 12 : 6;
    case '*':
      switch (mode) {
        case 0:
          return 12;
        case 1:
        case 2:
          return 6;
        case 3:
          return 3;
        case 4:
          return 9;  // 80
        case 5:
          return 10;  // 72
        case 6:
          return 8;  // 90
        case 7:
          return 5;  // 144
        case 32:
          return 12;
        case 33:
          return 6;
        case 38:
          return 8;
        case 39:
        case 71:
        case 73:
          return 4;  // 180
        case 40:
        case 72:
          return 2;  // 360
        default:
          return 6;
      }
    default:
      return 0;
  }
}

}  // namespace card_preview
