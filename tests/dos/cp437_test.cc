/*
 * Checks the table between code page 437 bytes and Unicode in both directions, then the UTF-8 text
 * built from it. The round trip proves the table has no duplicates, and the known glyphs pin
 * single entries that a consistent but shuffled table would get wrong.
 */
#include "dos/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(Cp437, EveryByteHasItsOwnCharacterAndComesBack) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    char32_t c = dos::cp437_to_unicode(static_cast<unsigned char>(b));
    EXPECT_TRUE(seen.insert(c).second) << "byte " << b << " shares its character";
    auto back = dos::unicode_to_cp437(c);
    // Must stop on an empty result, since the next line dereferences it.
    ASSERT_TRUE(back.has_value()) << "byte " << b;
    EXPECT_EQ(*back, b);
  }
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    unsigned char byte;
    char32_t unicode;
  };
  const Case cases[] = {
      {0x01, U'☺'}, {0x03, U'♥'}, {0x0E, U'♫'}, {0x1F, U'▼'}, {0x41, U'A'},
      {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9E, U'₧'}, {0xB3, U'│'}, {0xC4, U'─'},
      {0xC9, U'╔'}, {0xDA, U'┌'}, {0xDB, U'█'}, {0xE1, U'ß'}, {0xE6, U'µ'},
      {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, 0xA0},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::cp437_to_unicode(c.byte), c.unicode) << int(c.byte);
}

TEST(Cp437, LookAlikesAndMissingCharacters) {
  // Greek beta shares the byte of ß, which decodes to ß only.
  EXPECT_EQ(dos::unicode_to_cp437(U'β'), 0xE1);
  EXPECT_EQ(dos::unicode_to_cp437(U'μ'), 0xE6);
  EXPECT_FALSE(dos::unicode_to_cp437(U'€').has_value());
  EXPECT_FALSE(dos::unicode_to_cp437(U'😀').has_value());
}

TEST(Cp437, Utf8OfScreenBytes) {
  EXPECT_EQ(dos::cp437_to_utf8("A\xC9\xCD\xBB"), "A╔═╗");
  // The explicit length keeps the leading NUL, which shows as a blank.
  EXPECT_EQ(dos::cp437_to_utf8(std::string("\0\x01", 2)), " ☺");
  std::string four;
  dos::append_utf8(four, U'😀');
  EXPECT_EQ(four, "😀");
}

}  // namespace
}  // namespace platform
