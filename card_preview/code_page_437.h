#pragma once
// The characters of code page 437 as an IBM-mode printer prints them.

namespace card_preview {

// The Unicode character for a printable code (32-126 and 128-255). Control codes (0-31 and
// 127) give U+0020, a blank cell.
char32_t cp437_character(unsigned char code);

}  // namespace card_preview
