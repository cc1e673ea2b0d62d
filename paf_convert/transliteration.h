#pragma once
// Names and places in other scripts (Cyrillic, Greek, Hebrew, Chinese...) written in Latin
// letters, for the texts of a PAF 2 database, which holds code page 437 only. ICU's
// transliterators do the work.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace paf_convert {

class LatinTransliterator {
 public:
  LatinTransliterator();
  ~LatinTransliterator();
  LatinTransliterator(const LatinTransliterator&) = delete;
  LatinTransliterator& operator=(const LatinTransliterator&) = delete;

  // `utf8` (precomposed) with the letters of other scripts in Latin letters (ICU's Any-Latin),
  // then the characters code page 437 lacks without their accents (Latin-ASCII): "Иван
  // /Петров/" gives "Ivan /Petrov/". A text of a script without capitals, such as Chinese,
  // gets a capital at each word: "李小龙" gives "Li Xiao Lóng" (code page 437 has the o-acute).
  // Nothing when the text holds no letter of another script: the Latin letters code page 437
  // lacks (the r-caron of "Dvořák") are left to utf8_to_cp437.
  std::optional<std::string> to_latin(std::string_view utf8);

 private:
  struct Icu;
  std::unique_ptr<Icu> icu_;  // made for the first text that needs it
};

// Whether a BCP 47 language tag (GEDCOM 7's LANG: "ru-Latn", "en", "zh-Latn-pinyin") names
// a language in Latin letters: by its script subtag, else by the script the language is most
// often written in ("en" yes, "ru" no). An empty, undetermined or unknown tag does not.
bool is_latin_language(std::string_view tag);

}  // namespace paf_convert
