#pragma once
// A 9-pin Epson ESC/P dot-matrix printer loaded with continuous index cards: it turns the printer
// byte stream into the cards it would print. Code page 437 characters (the printer in IBM mode);
// pitch, line spacing, page length, bold, italic and underline from the escape codes; every other
// escape sequence skipped whole. Any byte sequence gives a result: the interpreter never fails,
// reads each byte once and makes at most kMaxPages pages.

#include <cstddef>
#include <string_view>
#include <vector>

#include "card_preview/printed_page.h"

namespace preview {

inline constexpr std::size_t kMaxPages = 100000;

// The cards the stream prints, one page for each. A new page starts at a form feed and when the
// page length is used up: after `card_length` line feeds, or, once the stream sets a page length
// (ESC C), when the paper has moved on by that length. A last page with nothing printed on it
// (the paper fed out after the last card) is left out.
std::vector<Page> interpret(std::string_view bytes, const PreviewSettings& settings);

}  // namespace preview
