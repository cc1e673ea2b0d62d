#pragma once
// Character tables for the conversions between GEDCOM's character sets and code page 437.

#include <array>
#include <vector>

namespace paf_convert::unicode_tables {

// Windows-1252 bytes 0x80-0x9F -> Unicode (0 where the byte has no character).
extern const std::array<char32_t, 32> kCp1252High;

// A character that code page 437 lacks and the code page 437 bytes that stand in for it (its
// letter without the accent, or a plain form of a punctuation mark). Sorted by code point.
struct Fallback {
  char32_t code_point;
  const char* replacement;
};
extern const std::vector<Fallback> kFallbacks;

// A letter and one combining mark that form a precomposed character. Sorted by base, mark.
struct Composition {
  char32_t base;
  char32_t mark;
  char32_t composed;
};
extern const std::vector<Composition> kCompositions;

}  // namespace paf_convert::unicode_tables
