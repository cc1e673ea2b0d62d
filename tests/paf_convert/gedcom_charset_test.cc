// The choice of a GEDCOM file's character set: how it was chosen, and what the report says
// where the header and the bytes disagree.

#include "paf_convert/gedcom_charset.h"

#include <gtest/gtest.h>

namespace paf_convert {
namespace {

// Each row hands choose_charset a text, the form its encoding was recognised by and what the
// header said, then checks the character set, its source and the problem told. The texts differ
// only in the letter after M: "Muller" is ASCII and contradicts no header, \xC3\xBC is one valid
// UTF-8 character, and a lone \xFC can't occur in UTF-8, so it forces a single-byte reading.
TEST(GedcomCharset, TheSourceAndTheProblemsOfEachChoice) {
  const struct {
    const char* name;
    std::string text;
    // When a byte order mark was found, this text comes back as the source and the header is not
    // weighed against it.
    std::string encoding_form;
    HeaderCharset header;
    Charset charset;
    std::string source;
    std::string problem;  // empty: none
  } cases[] = {
      {"a mark wins over the header",
       "M\xC3\xBCller",
       "byte order mark",
       {"ANSEL", 2, {}, 0},
       Charset::kUtf8,
       "byte order mark",
       ""},
      {"ASCII reads as the header says",
       "Muller",
       "",
       {"ANSEL", 2, {}, 0},
       Charset::kAnsel,
       "header",
       ""},
      {"ASCII without a header", "Muller", "", {}, Charset::kUtf8, "guessed", ""},
      {"UTF-8 under another name",
       "M\xC3\xBCller",
       "",
       {" ANSI ", 3, {}, 0},
       Charset::kUtf8,
       "its bytes",
       "the header names the character set ANSI, but its bytes are UTF-8; read as UTF-8"},
      {"Latin-1 under ASCII",
       "M\xFCller",
       "",
       {"ASCII", 2, {}, 0},
       Charset::kCp1252,
       "its bytes",
       "the header names the character set ASCII, but it holds bytes that ASCII does not have; "
       "read as ANSI (Windows-1252)"},
      {"Latin-1 without a header",
       "M\xFCller",
       "",
       {},
       Charset::kCp1252,
       "guessed",
       "no character set named, read as ANSI (Windows-1252)"},
      {"an unknown name",
       "Muller",
       "",
       {"KLINGON", 4, {}, 0},
       Charset::kUtf8,
       "guessed",
       "unknown character set \"KLINGON\", read as UTF-8"},
      // GEDCOM 7 has no CHAR line: its files are UTF-8.
      {"GEDCOM 7",
       "M\xC3\xBCller",
       "",
       {"", 0, gedcom_version("7.0"), 3},
       Charset::kUtf8,
       "the only one of GEDCOM 7",
       ""},
      {"GEDCOM 7 in ASCII",
       "Muller",
       "",
       {"", 0, gedcom_version("7.0"), 3},
       Charset::kUtf8,
       "the only one of GEDCOM 7",
       ""},
      {"GEDCOM 7 in Latin-1",
       "M\xFCller",
       "",
       {"", 0, gedcom_version("7.0"), 3},
       Charset::kCp1252,
       "its bytes",
       "a GEDCOM 7.0 file is UTF-8, but its bytes are no UTF-8 text; read as ANSI (Windows-1252)"},
      {"GEDCOM 5.5.1 without a CHAR line",
       "M\xFCller",
       "",
       {"", 0, gedcom_version("5.5.1"), 3},
       Charset::kCp1252,
       "guessed",
       "no character set named, read as ANSI (Windows-1252)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CharsetChoice choice = choose_charset(c.text, c.encoding_form, c.header);
    EXPECT_EQ(choice.charset, c.charset);
    EXPECT_EQ(choice.source, c.source);
    if (c.problem.empty()) {
      EXPECT_TRUE(choice.problems.empty());
    } else {
      // Fatal, because problems[0] below may not be read from an empty list.
      ASSERT_EQ(choice.problems.size(), 1u);
      EXPECT_EQ(choice.problems[0].message, c.problem);
      const int line = c.header.line != 0              ? c.header.line
                       : c.header.version.is_gedcom7() ? c.header.version_line
                                                       : 1;
      EXPECT_EQ(choice.problems[0].line, line);
      EXPECT_EQ(choice.problems[0].kind, GedcomProblem::Kind::kCharset);
    }
  }
}

}  // namespace
}  // namespace paf_convert
