/*
 * Chooses the character set through a chain of tests in which the first match wins. An encoding
 * form already told comes first, then text without high bytes, then valid UTF-8, and after these
 * the header's claim, checked against the bytes for some sets. Along with the set, the choice
 * records how it was made, and a problem is added where the bytes overrule the claim. A header
 * name that is not recognized is reported at the end, whichever branch decided.
 */
#include "paf_convert/gedcom_charset.h"

#include <algorithm>
#include <optional>

#include "paf_convert/conversion_report.h"

namespace paf_convert {
namespace {

bool has_high_bytes(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

CharsetChoice choose_charset(std::string_view text, const std::string& encoding_form,
                             const HeaderCharset& header) {
  CharsetChoice choice;
  choice.source = encoding_form;
  // GEDCOM 7 has no CHAR line: its files are UTF-8.
  const bool utf8_by_version = header.line == 0 && header.version.is_gedcom7();
  const std::optional<Charset> found =
      utf8_by_version ? Charset::kUtf8 : charset_from_gedcom_name(header.value);
  // A name counts if a CHAR line gave it or the version settles it. Otherwise named_as falls back
  // to UTF-8, which the branch for plain ASCII text uses as its guess.
  const bool named = (header.line != 0 || utf8_by_version) && found.has_value();
  const Charset named_as = named ? *found : Charset::kUtf8;
  const std::string named_by = utf8_by_version ? "the only one of GEDCOM 7" : "header";
  const std::string trimmed_name = [&] {
    const std::size_t a = header.value.find_first_not_of(" \t");
    const std::size_t b = header.value.find_last_not_of(" \t");
    // For " UTF-8 " a is 1 and b is 5, so five characters are kept; a value of blanks alone has no
    // such position and gives an empty name.
    return a == std::string::npos ? std::string() : shown_value(header.value.substr(a, b - a + 1));
  }();
  auto contradiction = [&](Charset read_as, const std::string& why) {
    const std::string said = utf8_by_version ? "a " + header.version.display() + " file is UTF-8"
                                             : "the header names the character set " + trimmed_name;
    // The problem points at the line that made the claim, which for GEDCOM 7 is the version line.
    choice.problems.push_back({utf8_by_version ? header.version_line : header.line,
                               said + ", but " + why + "; read as " + charset_display_name(read_as),
                               GedcomProblem::Kind::kCharset});
  };
  if (!choice.source.empty()) {
    choice.charset = Charset::kUtf8;
  } else if (!has_high_bytes(text)) {
    // Plain ASCII reads the same in every character set GEDCOM names.
    choice.charset = named_as;
    choice.source = named ? named_by : "guessed";
  } else if (is_valid_utf8(text)) {
    choice.charset = Charset::kUtf8;
    choice.source = named ? named_by : "guessed";
    if (named && named_as != Charset::kUtf8) {
      choice.source = "its bytes";
      contradiction(Charset::kUtf8, "its bytes are UTF-8");
    }
  } else if (named && named_as == Charset::kAscii) {
    // Valid UTF-8 was taken by the branch above, so the high bytes here are something else, and
    // Windows-1252 is used without a further test.
    choice.charset = Charset::kCp1252;
    choice.source = "its bytes";
    contradiction(choice.charset, "it holds bytes that ASCII does not have");
  } else if (named && named_as == Charset::kAnsel) {
    choice.charset = Charset::kAnsel;
    choice.source = named_by;
    // Both tests must speak against ANSEL: text that reads as both sets, or as neither, stays with
    // the header.
    if (!reads_as_ansel(text) && reads_as_cp1252(text)) {
      choice.charset = Charset::kCp1252;
      choice.source = "its bytes";
      contradiction(choice.charset, "its bytes are no ANSEL text");
    }
  } else if (named && named_as == Charset::kUtf8 && !has_utf8_sequence(text) &&
             reads_as_cp1252(text)) {
    // Not one UTF-8 sequence among its letters: a Windows-1252 file labelled UTF-8.
    choice.charset = Charset::kCp1252;
    choice.source = "its bytes";
    contradiction(choice.charset, "its bytes are no UTF-8 text");
  } else if (named) {
    // A file labelled UTF-8 with one good sequence and one stray byte ends here and stays UTF-8,
    // since a single sequence is enough to support the label.
    choice.charset = named_as;
    choice.source = named_by;
  } else {
    choice.charset =
        !reads_as_ansel(text) && reads_as_cp1252(text) ? Charset::kCp1252 : Charset::kAnsel;
    choice.source = "guessed";
    // When a CHAR line exists but its name is unknown, the check after the chain reports it
    // instead, so the file gets one message and not two.
    if (!header.line) {
      choice.problems.push_back(
          {1,
           std::string("no character set named, read as ") + charset_display_name(choice.charset),
           GedcomProblem::Kind::kCharset});
    }
  }
  if (header.line && !named) {
    choice.problems.push_back({header.line,
                               "unknown character set \"" + shown_value(header.value) +
                                   "\", read as " + charset_display_name(choice.charset),
                               GedcomProblem::Kind::kCharset});
  }
  return choice;
}

}  // namespace paf_convert
