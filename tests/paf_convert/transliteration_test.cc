// Names in other scripts in Latin letters that code page 437 shows, and the language tags that
// say a translated name is in Latin letters.

#include "paf_convert/transliteration.h"

#include <gtest/gtest.h>

#include "paf_convert/text_encoding.h"

namespace {

TEST(Transliteration, OtherScriptsComeOutInLettersCodePage437Has) {
  struct Case {
    std::string utf8;
    std::optional<std::string> latin;
  };
  const std::vector<Case> cases = {
      {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD /\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2/",
       "Ivan /Petrov/"},  // Cyrillic
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "Moskva"},
      // Greek: the u-acute is a letter of code page 437 and stays.
      {"\xCE\xA0\xCE\xB1\xCF\x80\xCE\xB1\xCE\xB4\xCE\xBF\xCF\x80\xCE\xBF\xCF\x8D\xCE\xBB\xCE\xBF"
       "\xCF\x85",
       "Papadopo\xC3\xBAlou"},
      // Chinese has no capitals: each word gets one; pinyin's i-caron and a-caron lose the
      // accent code page 437 lacks.
      {"\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99", "Li Xiao L\xC3\xB3ng"},
      {"\xD7\x9E\xD7\xA9\xD7\x94", "Msh"},  // Hebrew
      // Latin letters alone are left to the plain letters of utf8_to_cp437.
      {"Dvo\xC5\x99\xC3\xA1k", std::nullopt},
      {"M\xC3\xBCller", std::nullopt},
      {"Smith", std::nullopt},
      {"\xE2\x80\x9CQuote\xE2\x80\x9D", std::nullopt},
      {"", std::nullopt},
  };
  paf_convert::LatinTransliterator transliterator;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const auto latin = transliterator.to_latin(c.utf8);
    EXPECT_EQ(latin, c.latin);
    if (!latin) continue;
    int replaced = 0;
    paf_convert::utf8_to_cp437(*latin, replaced);
    EXPECT_EQ(replaced, 0);
  }
}

TEST(Transliteration, LanguageTagsInLatinLetters) {
  struct Case {
    std::string tag;
    bool latin;
  };
  const std::vector<Case> cases = {
      {"ru-Latn", true},    {"en", true},   {"de-DE", true}, {"zh-Latn-pinyin", true},
      {"und-Latn", true},   {"ru", false},  {"zh", false},   {"el", false},
      {"sr-Cyrl", false},   {"", false},    {"und", false},  {"x-private", false},
      {"not a tag", false}, {"qaa", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(paf_convert::is_latin_language(c.tag), c.latin);
  }
}

}  // namespace
