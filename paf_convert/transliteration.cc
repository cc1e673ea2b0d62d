/*
 * Rewrites text of other scripts in Latin letters with three ICU transliterators in a fixed order:
 * to Latin, capitals where the source script has none, then plain forms for what code page 437
 * lacks. Cheap tests come first, and the transliterators are made at the first text that passes
 * them. That creation takes no lock, so threads sharing one object must take turns. The language
 * tag test stands apart and asks ICU's locale functions.
 */
#include "paf_convert/transliteration.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "dos/cp437.h"
#include "paf_convert/conversion_report.h"

namespace paf_convert {
namespace {

std::unique_ptr<icu::Transliterator> transliterator(const char* id) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> made(
      icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !made) {
    throw ConversionError("cannot start ICU's transliterator " + std::string(id) + ": " +
                          u_errorName(status));
  }
  return made;
}

// The characters code page 437 shows.
const icu::UnicodeSet& cp437_characters() {
  static const icu::UnicodeSet set = [] {
    // Control characters are left out, so a text with a tab or line end counts as having a
    // character outside the set.
    icu::UnicodeSet made(0x20, 0x7E);
    for (int b = 0x80; b < 0x100; ++b) {
      made.add(static_cast<UChar32>(dos::cp437_to_unicode(static_cast<unsigned char>(b))));
    }
    made.freeze();  // frozen: safe to read from several threads
    return made;
  }();
  return set;
}

bool has_character_outside(const icu::UnicodeString& text, const icu::UnicodeSet& set) {
  // span gives the length of the leading run inside the set; a shorter run than the text means
  // that some character is outside.
  return set.span(text, 0, USET_SPAN_CONTAINED) < text.length();
}

bool has_cased_letter(const icu::UnicodeString& text) {
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    if (u_hasBinaryProperty(text.char32At(i), UCHAR_CASED)) return true;
  }
  return false;
}

}  // namespace

struct LatinTransliterator::Icu {
  std::unique_ptr<icu::Transliterator> to_latin = transliterator("Any-Latin; NFC");
  std::unique_ptr<icu::Transliterator> title = transliterator("Any-Title");
  std::unique_ptr<icu::Transliterator> plain = [] {
    // Latin-ASCII for the characters code page 437 lacks only: its accented letters stay.
    auto made = transliterator("Latin-ASCII");
    // A frozen set cannot be changed, hence the thawed copy. Complemented, it limits the
    // transliterator to the lacking characters; adoptFilter takes ownership of it.
    icu::UnicodeSet* lacking = cp437_characters().cloneAsThawed();
    lacking->complement();
    made->adoptFilter(lacking);
    return made;
  }();
};

LatinTransliterator::LatinTransliterator() = default;
// Defined here because unique_ptr needs the complete Icu type to destroy it.
LatinTransliterator::~LatinTransliterator() = default;

std::optional<std::string> LatinTransliterator::to_latin(std::string_view utf8) {
  if (std::all_of(utf8.begin(), utf8.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return std::nullopt;
  }
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  // Most texts fit code page 437 as they are: ICU's transliterators are not even made then.
  if (!has_character_outside(text, cp437_characters())) return std::nullopt;
  if (!icu_) icu_ = std::make_unique<Icu>();
  icu::UnicodeString latin = text;
  icu_->to_latin->transliterate(latin);
  if (latin == text) return std::nullopt;  // no letter of another script
  // Asks the source text, since the Latin result has cased letters in any event. Cyrillic keeps
  // its own capitals this way.
  if (!has_cased_letter(text)) icu_->title->transliterate(latin);
  icu_->plain->transliterate(latin);
  std::string out;
  latin.toUTF8String(out);
  return out;
}

bool is_latin_language(std::string_view tag) {
  const std::string text(tag);
  if (text.empty()) return false;
  char locale[ULOC_FULLNAME_CAPACITY] = {};
  int32_t parsed = 0;
  UErrorCode status = U_ZERO_ERROR;
  uloc_forLanguageTag(text.c_str(), locale, sizeof locale, &parsed, &status);
  // A smaller parsed length means that ICU stopped at a malformed part of the tag.
  if (U_FAILURE(status) || parsed != static_cast<int32_t>(text.size())) return false;
  char script[ULOC_SCRIPT_CAPACITY] = {};
  uloc_getScript(locale, script, sizeof script, &status);
  if (U_FAILURE(status)) return false;
  // "zh-Latn-pinyin" names its script and skips this; "ru" does not, and its likely script, Cyrl,
  // gives false.
  if (script[0] == '\0') {
    char language[ULOC_LANG_CAPACITY] = {};
    uloc_getLanguage(locale, language, sizeof language, &status);
    if (U_FAILURE(status) || language[0] == '\0') return false;  // "und", "x-private"
    char likely[ULOC_FULLNAME_CAPACITY] = {};
    uloc_addLikelySubtags(locale, likely, sizeof likely, &status);
    // A language ICU knows nothing of comes back without its likely script.
    uloc_getScript(likely, script, sizeof script, &status);
    if (U_FAILURE(status)) return false;
  }
  return std::string_view(script) == "Latn";
}

}  // namespace paf_convert
