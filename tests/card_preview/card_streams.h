#pragma once
// Printer streams as the card printer writes them, for the preview's tests, benchmark and
// sample image: card lines of code page 437 text ending CR LF, blank lines up to the card
// length or a form feed, the setup codes (condensed, 1/8 inch lines) first and a reset last.

#include <string>
#include <vector>

namespace preview_test {

inline constexpr const char* kSetupCodes = "\x1b\x0f\x1b\x30";  // ESC SI, ESC 0
inline constexpr const char* kResetCodes = "\x1b\x40";          // ESC @

using CardLines = std::vector<std::string>;  // one entry per printed line; "" is a blank line

// An individual card of 32 lines: the person with the parents' bracket, the events, the spouse
// and children rules drawn with code page 437 line characters, then blank lines. Every content
// line is 97 columns wide (fixed-width texts keep their trailing blanks).
CardLines individual_card();

// The alignment card: a 97 by 31 frame of line characters and a blank 32nd line.
CardLines alignment_card();

// The printer stream of these cards: setup codes, each card's lines, reset codes. With
// `form_feeds` each card ends with a form feed instead of its trailing blank lines.
std::string card_stream(const std::vector<CardLines>& cards, bool form_feeds);

// The line with its box-drawing characters (179-218) as blanks and its trailing blanks
// removed: the text that a reader of the card sees.
std::string visible_text(const std::string& line);

// The text lines of each page of pdftotext's output (pages end with a form feed), without
// their trailing blanks and with blank lines left out.
std::vector<std::vector<std::string>> pdf_text_pages(const std::string& text);

}  // namespace preview_test
