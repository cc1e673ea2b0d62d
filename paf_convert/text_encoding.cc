/*
 * Converts GEDCOM text between its character sets, UTF-8 and code page 437, and tests which set
 * raw bytes could be in. Input bytes first become a list of code points, with kInvalid in the
 * place of bad bytes; compose then joins letters and marks, and the result is written out as UTF-8
 * or code page 437. The tests work on the raw bytes and mostly share the decoder and the ANSEL
 * tables, so that a guess agrees with the decoding after it. Counters passed in are added to and
 * not reset, so one counter can sum over many texts.
 */
#include "paf_convert/text_encoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "dos/cp437.h"
#include "paf_convert/unicode_tables.h"

namespace paf_convert {
namespace {

// The value lies above U+10FFFF, so it cannot equal a decoded character; a U+FFFD that the input
// itself contains is therefore not counted as undecodable.
constexpr char32_t kInvalid = 0xFFFFFFFF;  // marks an undecodable byte in a code point list

// The two ranges cover every mark ansel_diacritic can return, the half marks U+FE20 to U+FE23
// included. A mark from another Unicode block passes as an ordinary character.
bool is_combining_mark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0xFE20 && c <= 0xFE2F);
}

// ANSEL (ANSI Z39.47) as GEDCOM uses it: the graphic characters of 0xA1-0xCF.
char32_t ansel_graphic(unsigned char b) {
  switch (b) {
    case 0xA1:
      return 0x0141;  // L with stroke
    case 0xA2:
      return 0x00D8;  // O with stroke
    case 0xA3:
      return 0x0110;  // D with stroke
    case 0xA4:
      return 0x00DE;  // thorn
    case 0xA5:
      return 0x00C6;  // AE
    case 0xA6:
      return 0x0152;  // OE
    case 0xA7:
      return 0x02B9;  // prime
    case 0xA8:
      return 0x00B7;  // middle dot
    case 0xA9:
      return 0x266D;  // flat
    case 0xAA:
      return 0x00AE;  // registered
    case 0xAB:
      return 0x00B1;  // plus-minus
    case 0xAC:
      return 0x01A0;  // O with horn
    case 0xAD:
      return 0x01AF;  // U with horn
    case 0xAE:
      return 0x02BC;  // alif
    case 0xB0:
      return 0x02BB;  // ayn
    case 0xB1:
      return 0x0142;  // l with stroke
    case 0xB2:
      return 0x00F8;  // o with stroke
    case 0xB3:
      return 0x0111;  // d with stroke
    case 0xB4:
      return 0x00FE;  // thorn
    case 0xB5:
      return 0x00E6;  // ae
    case 0xB6:
      return 0x0153;  // oe
    case 0xB7:
      return 0x02BA;  // double prime
    case 0xB8:
      return 0x0131;  // dotless i
    case 0xB9:
      return 0x00A3;  // pound sign
    case 0xBA:
      return 0x00F0;  // eth
    case 0xBC:
      return 0x01A1;  // o with horn
    case 0xBD:
      return 0x01B0;  // u with horn
    case 0xBE:
      return 0x25A1;  // empty box (GEDCOM's addition)
    case 0xBF:
      return 0x25A0;  // black box (GEDCOM's addition)
    case 0xC0:
      return 0x00B0;  // degree
    case 0xC1:
      return 0x2113;  // script l
    case 0xC2:
      return 0x2117;  // sound recording copyright
    case 0xC3:
      return 0x00A9;  // copyright
    case 0xC4:
      return 0x266F;  // sharp
    case 0xC5:
      return 0x00BF;  // inverted question mark
    case 0xC6:
      return 0x00A1;  // inverted exclamation mark
    case 0xC7:
      return 0x00DF;  // sharp s
    case 0xC8:
      return 0x20AC;  // euro
    case 0xCD:
      return 0x0065;  // midline e (GEDCOM's addition)
    case 0xCE:
      return 0x006F;  // midline o (GEDCOM's addition)
    case 0xCF:
      return 0x00DF;  // sharp s (GEDCOM's position)
    default:
      // Zero means "no graphic character": 0xAF, 0xBB, 0xC9-0xCC and everything outside 0xA1-0xCF
      // end here. Callers test for zero.
      return 0;
  }
}

// ANSEL's combining diacritics (0xE0-0xFE); in ANSEL they stand before their letter.
char32_t ansel_diacritic(unsigned char b) {
  // Indexed by byte minus 0xE0: 0xE2 takes entry 2, U+0301, the acute. The zeros at 0xFC and 0xFD
  // mean that those bytes are no diacritics.
  static constexpr std::array<char32_t, 31> kMarks = {
      0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,  // E0-E7
      0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,  // E8-EF
      0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,  // F0-F7
      0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313,          // F8-FE
  };
  if (b < 0xE0 || b > 0xFE) return 0;
  return kMarks[b - 0xE0];
}

// A bad sequence gives one kInvalid for its first byte, and decoding resumes at the very next
// byte, so a good character behind it is not lost. The bytes E2 82 41 give kInvalid, kInvalid,
// "A".
std::vector<char32_t> decode_utf8_code_points(std::string_view bytes) {
  std::vector<char32_t> out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    int length = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
      c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      c = b0 & 0x07;
    } else {
      // Stray continuation bytes land here, as do 0xC0 and 0xC1, which could start only overlong
      // forms, and 0xF5 and up, which would pass U+10FFFF. That is why the check further down has
      // no case for length 2.
      out.push_back(kInvalid);
      ++i;
      continue;
    }
    // Must be settled before the loop, which would otherwise read past the end when the text stops
    // inside a sequence.
    bool ok = i + length <= bytes.size();
    for (int k = 1; ok && k < length; ++k) {
      const auto b = static_cast<unsigned char>(bytes[i + k]);
      if ((b & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no characters.
    if (ok && ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
               (c >= 0xD800 && c <= 0xDFFF))) {
      ok = false;
    }
    if (!ok) {
      out.push_back(kInvalid);
      ++i;
      continue;
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

// Unicode puts a mark after its letter and ANSEL before it, so ANSEL marks wait in pending_marks
// until a character arrives and are then written behind it in their original order. The ANSEL
// bytes E2 65 become "e", U+0301, which compose later joins to U+00E9.
std::vector<char32_t> decode_code_points(std::string_view bytes, Charset charset) {
  if (charset == Charset::kUtf8) return decode_utf8_code_points(bytes);
  std::vector<char32_t> out;
  out.reserve(bytes.size());
  std::vector<char32_t> pending_marks;  // ANSEL diacritics waiting for their letter
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out.push_back(b);
      // Any byte below 0x80 takes the waiting marks, a blank or digit as well as a letter. In the
      // other character sets the list stays empty.
      if (!pending_marks.empty()) {
        out.insert(out.end(), pending_marks.begin(), pending_marks.end());
        pending_marks.clear();
      }
      continue;
    }
    switch (charset) {
      case Charset::kAscii:
        out.push_back(kInvalid);
        break;
      case Charset::kCp437:
        out.push_back(dos::cp437_to_unicode(static_cast<unsigned char>(b)));
        break;
      case Charset::kCp1252: {
        // From 0xA0 up a Windows-1252 byte equals its code point; the table is needed for
        // 0x80-0x9F alone, where 0 marks a byte without a character.
        const char32_t c = b < 0xA0 ? unicode_tables::kCp1252High[b - 0x80] : char32_t{b};
        out.push_back(c == 0 ? kInvalid : c);
        break;
      }
      case Charset::kAnsel: {
        if (const char32_t mark = ansel_diacritic(b); mark != 0) {
          pending_marks.push_back(mark);
        } else if (const char32_t c = ansel_graphic(b); c != 0) {
          out.push_back(c);
          out.insert(out.end(), pending_marks.begin(), pending_marks.end());
          pending_marks.clear();
        } else if (b == 0x88 || b == 0x89 || b == 0x8D || b == 0x8E) {
          // Non-sorting markers and joiners carry no character.
        } else {
          // Waiting marks are kept over an undecodable byte, as over the joiners above, and go to
          // the next character that decodes.
          out.push_back(kInvalid);
        }
        break;
      }
      // UTF-8 has already returned at the top; the case completes the switch over the enum.
      case Charset::kUtf8:
        break;
    }
  }
  // Diacritics with no letter after them are dropped.
  return out;
}

// Replaces each letter followed by a combining mark with the precomposed letter where one
// exists; marks that combine with nothing stay.
std::vector<char32_t> compose(const std::vector<char32_t>& in) {
  std::vector<char32_t> out;
  out.reserve(in.size());
  for (char32_t c : in) {
    // A mark at the very start has no letter before it and is copied as it is.
    if (is_combining_mark(c) && !out.empty()) {
      // The binary search needs the table sorted by base and then mark, the order in which the
      // pairs compare.
      const auto& table = unicode_tables::kCompositions;
      const auto found =
          std::lower_bound(table.begin(), table.end(), std::pair{out.back(), c},
                           [](const unicode_tables::Composition& entry, const auto& key) {
                             return std::pair{entry.base, entry.mark} < key;
                           });
      if (found != table.end() && found->base == out.back() && found->mark == c) {
        // The composed letter takes the place of its base, so a further mark is looked up against
        // the result: a letter with two accents can be joined in two steps.
        out.back() = found->composed;
        continue;
      }
    }
    // A mark that fits nothing becomes the last element itself, so the next mark is looked up
    // against it and no longer against the letter.
    out.push_back(c);
  }
  return out;
}

// The reverse of dos::cp437_to_unicode for bytes 0x80-0xFF, built at the first call. The screen
// glyphs of the control bytes are left out, so utf8_to_cp437 does not turn such a glyph into a
// control byte.
const std::unordered_map<char32_t, unsigned char>& cp437_bytes() {
  static const std::unordered_map<char32_t, unsigned char> map = [] {
    std::unordered_map<char32_t, unsigned char> m;
    for (int b = 0x80; b < 0x100; ++b)
      m.emplace(dos::cp437_to_unicode(static_cast<unsigned char>(b)), b);
    m.erase(0x00A0);  // a no-break space is stored as a plain blank
    return m;
  }();
  return map;
}

// Inner blanks go too, so "IBM PC" compares equal to "ibmpc". The cast to unsigned char is
// required: std::tolower is undefined for negative values other than EOF.
std::string lower_no_blanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t')
      out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

}  // namespace

std::optional<Charset> charset_from_gedcom_name(std::string_view name) {
  const std::string n = lower_no_blanks(name);
  if (n == "utf-8" || n == "utf8" || n == "unicode") return Charset::kUtf8;
  if (n == "ansel") return Charset::kAnsel;
  if (n == "ascii" || n == "us-ascii") return Charset::kAscii;
  if (n == "ibmpc" || n == "ibm-pc" || n == "ibm" || n == "cp437" || n == "ibm437" || n == "dos" ||
      n == "msdos" || n == "pc8") {
    return Charset::kCp437;
  }
  // The Latin-1 names share this set because both agree from 0xA0 up.
  if (n == "ansi" || n == "windows" || n == "windows-1252" || n == "cp1252" || n == "iso-8859-1" ||
      n == "iso8859-1" || n == "latin1" || n == "latin-1") {
    return Charset::kCp1252;
  }
  return std::nullopt;
}

const char* charset_display_name(Charset charset) {
  switch (charset) {
    case Charset::kUtf8:
      return "UTF-8";
    case Charset::kAnsel:
      return "ANSEL";
    case Charset::kAscii:
      return "ASCII";
    case Charset::kCp437:
      return "IBM PC (code page 437)";
    case Charset::kCp1252:
      return "ANSI (Windows-1252)";
  }
  return "?";
}

bool is_valid_utf8(std::string_view bytes) {
  // Line by line, so that a large file needs no copy of its code points.
  std::size_t start = 0;
  while (start < bytes.size()) {
    // Cutting at line ends cannot split a valid sequence, since all bytes of a multi-byte
    // character are 0x80 or above.
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view piece = bytes.substr(start, end - start);
    // Pure ASCII lines are valid as they stand and skip the decoding.
    if (std::any_of(piece.begin(), piece.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      const std::vector<char32_t> points = decode_utf8_code_points(piece);
      if (std::find(points.begin(), points.end(), kInvalid) != points.end()) return false;
    }
    start = end + 1;
  }
  return true;
}

// Passes over each byte that may stand alone and requires a letter after each diacritic.
// "M\xFCller" in Windows-1252 fails because 0xFC is nothing in ANSEL. A diacritic counts as a
// letter here, so stacked marks pass, each being checked in its turn.
bool reads_as_ansel(std::string_view bytes) {
  auto is_letter = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || ansel_graphic(c) != 0 ||
           ansel_diacritic(c) != 0;
  };
  // Where the line after a line end at `at` is "level CONC value", the value's first byte.
  auto continued_at = [&](std::size_t at) -> std::optional<std::size_t> {
    std::size_t i = at;
    if (bytes[i] == '\r') ++i;
    if (i < bytes.size() && bytes[i] == '\n') ++i;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
    const std::size_t digits = i;
    while (i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i]))) ++i;
    // The length test guarantees that the blank, the four letters of the tag and the blank after
    // them can be read. With nothing behind them the result equals bytes.size(), which the caller
    // refuses.
    if (i == digits || i + 6 > bytes.size() || bytes[i] != ' ') return std::nullopt;
    if (lower_no_blanks(bytes.substr(i + 1, 4)) != "conc" || bytes[i + 5] != ' ') {
      return std::nullopt;
    }
    return i + 6;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80 || ansel_graphic(b) != 0 || b == 0x88 || b == 0x89 || b == 0x8D || b == 0x8E)
      continue;
    if (ansel_diacritic(b) == 0) return false;
    if (i + 1 == bytes.size()) return false;
    std::size_t next = i + 1;
    if (bytes[next] == '\r' || bytes[next] == '\n') {
      // A CONC line may split a diacritic from its letter.
      const auto continued = continued_at(next);
      if (!continued || *continued == bytes.size()) return false;
      next = *continued;
    }
    if (!is_letter(static_cast<unsigned char>(bytes[next]))) return false;
  }
  return true;
}

// Counts backwards up to the first byte that is no diacritic: "Jos" followed by 0xE2 gives 1, and
// a text of diacritics alone gives its full length.
std::size_t ansel_marks_at_end(std::string_view bytes) {
  std::size_t n = 0;
  while (n < bytes.size() &&
         ansel_diacritic(static_cast<unsigned char>(bytes[bytes.size() - 1 - n])) != 0) {
    ++n;
  }
  return n;
}

bool has_utf8_sequence(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0xC2 || b > 0xF4) continue;
    const std::size_t length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (i + length > bytes.size()) return false;
    const std::vector<char32_t> point = decode_utf8_code_points(bytes.substr(i, length));
    // The piece is as long as its first byte announces, so a single code point means that all of
    // it formed one character. C3 41 gives two entries, kInvalid and "A", and the search goes on.
    if (point.size() == 1 && point[0] != kInvalid) return true;
  }
  return false;
}

// These five have to match the zeros of kCp1252High, or a text accepted here would still yield
// U+FFFD when decoded.
bool reads_as_cp1252(std::string_view bytes) {
  return std::none_of(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
  });
}

std::string decode_to_utf8(std::string_view bytes, Charset charset, int& undecodable) {
  std::string out;
  out.reserve(bytes.size());
  for (char32_t c : compose(decode_code_points(bytes, charset))) {
    if (c == kInvalid) {
      ++undecodable;
      out += "\xEF\xBF\xBD";  // U+FFFD
    } else {
      dos::append_utf8(out, c);
    }
  }
  return out;
}

// Composing comes first, so that "e" with a separate acute finds the one byte for the accented
// letter and is not counted as replaced.
std::string utf8_to_cp437(std::string_view utf8, int& replaced) {
  std::string out;
  out.reserve(utf8.size());
  const auto& bytes = cp437_bytes();
  const auto& fallbacks = unicode_tables::kFallbacks;
  for (char32_t c : compose(decode_utf8_code_points(utf8))) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else if (c == '\t' || c == 0x00A0) {
      out.push_back(' ');
    } else if (auto found = bytes.find(c); found != bytes.end()) {
      out.push_back(static_cast<char>(found->second));
    } else {
      // Counted before the choice below, so a dropped accent, a fallback and a "?" each add one.
      // "x" with U+0301 gives "x" and a count of 1.
      ++replaced;
      if (is_combining_mark(c)) continue;  // an accent that fits no letter is dropped
      const auto fallback = std::lower_bound(fallbacks.begin(), fallbacks.end(), c,
                                             [](const unicode_tables::Fallback& entry,
                                                char32_t key) { return entry.code_point < key; });
      if (fallback != fallbacks.end() && fallback->code_point == c) {
        // A replacement is a string and may be longer than one byte, so the output can have more
        // characters than the input.
        out += fallback->replacement;
      } else {
        out.push_back('?');
      }
    }
  }
  return out;
}

// Runs the real conversion and discards its text, so the answer cannot drift from what
// utf8_to_cp437 does. Tabs and no-break spaces count as fitting, since they become blanks
// uncounted.
bool fits_cp437(std::string_view utf8) {
  int replaced = 0;
  utf8_to_cp437(utf8, replaced);
  return replaced == 0;
}

}  // namespace paf_convert
