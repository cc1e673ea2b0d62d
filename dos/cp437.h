#pragma once
// Code page 437, the character set of the PC text screen: each byte to the Unicode character
// it shows as (0x01..0x1F are the PC glyphs such as ☺ and ♥, 0x7F is ⌂), UTF-8 for the
// terminal, and back from typed Unicode characters to their byte.

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The Unicode character that byte `b` shows as. Byte 0 maps to U+0000 (a blank cell).
char32_t cp437_to_unicode(unsigned char b);

// The byte that shows `c`, when code page 437 has one. A few look-alike characters map to
// the byte that shows them (Greek small beta to ß, micro sign to µ, n-ary sum to Σ).
std::optional<unsigned char> unicode_to_cp437(char32_t c);

// Appends the UTF-8 encoding of `c` (a valid code point below U+110000).
void append_utf8(std::string& out, char32_t c);

// The UTF-8 text that shows code page 437 bytes; NUL shows as a blank.
std::string cp437_to_utf8(std::string_view bytes);

}  // namespace dos
