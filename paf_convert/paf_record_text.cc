/*
 * Trims the blanks around a stored text and turns it into UTF-8, and tells whether a run of bytes
 * is all zero.
 */
#include "paf_convert/paf_record_text.h"

#include <algorithm>

#include "paf_convert/text_encoding.h"

namespace paf_convert {

std::string record_text(const paf::Database& db, std::uint16_t pointer, std::size_t limit) {
  std::string text = db.stored_text(pointer, limit);
  const std::size_t first = text.find_first_not_of(' ');
  // A text of nothing but blanks has no first position to cut from.
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  return cp437_to_utf8(text);
}

bool is_all_zero(const unsigned char* bytes, std::size_t length) {
  return std::all_of(bytes, bytes + length, [](unsigned char b) { return b == 0; });
}

}  // namespace paf_convert
