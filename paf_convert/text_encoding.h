#pragma once
// The character sets of GEDCOM files and the conversions to and from code page 437, the
// character set of PAF 2 texts. Inside the converter text travels as UTF-8 with precomposed
// accented letters.

#include <optional>
#include <string>
#include <string_view>

#include "dos/cp437.h"

namespace paf_convert {

enum class Charset { kUtf8, kAnsel, kAscii, kCp437, kCp1252 };

// The character set a GEDCOM CHAR value names ("UTF-8", "ANSEL", "ASCII", "IBMPC", "ANSI", ...),
// letter case and blanks ignored; nothing for a name it does not know.
std::optional<Charset> charset_from_gedcom_name(std::string_view name);
const char* charset_display_name(Charset charset);

bool is_valid_utf8(std::string_view bytes);

// Whether every byte above 127 reads as ANSEL: a graphic character (GEDCOM's four additions
// 0xBE, 0xBF, 0xCD and 0xCE among them), or a diacritic that stands before a letter, also
// where a CONC line splits the two. Windows-1252 letters such as the final e-acute of
// "Jos\xE9" do not.
bool reads_as_ansel(std::string_view bytes);
// How many ANSEL diacritics end `bytes`: they belong to the first letter of a CONC line that
// follows.
std::size_t ansel_marks_at_end(std::string_view bytes);
// Whether the bytes hold at least one well-formed UTF-8 sequence of two bytes or more.
bool has_utf8_sequence(std::string_view bytes);
// Whether every byte reads as Windows-1252 (five byte values are no character there).
bool reads_as_cp1252(std::string_view bytes);

// Decodes `bytes` in `charset` to UTF-8, combining ANSEL's leading diacritics and any
// decomposed accents into precomposed letters. A byte or sequence that is no character of the
// set becomes U+FFFD (which the code page 437 conversion replaces and counts, where the text is
// used) and is counted in `undecodable`.
std::string decode_to_utf8(std::string_view bytes, Charset charset, int& undecodable);

// UTF-8 to code page 437. A character code page 437 lacks becomes its letter without the
// accent (or a plain form of a punctuation mark), else "?"; each such character is counted in
// `replaced`. Control characters other than the tab (which becomes a blank) are replaced too.
std::string utf8_to_cp437(std::string_view utf8, int& replaced);

// Whether utf8_to_cp437 replaces nothing of `utf8`: code page 437 shows all its letters.
bool fits_cp437(std::string_view utf8);

// Code page 437 to UTF-8 is dos::cp437_to_utf8: bytes 1-31 and 127 become the PC's screen
// glyphs for them.
using dos::cp437_to_utf8;

}  // namespace paf_convert
