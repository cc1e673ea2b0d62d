// The choice of a GEDCOM file's character set: how it was chosen, and what the report says
// where the header and the bytes disagree.

#include "paf_convert/gedcom_charset.h"

#include <gtest/gtest.h>

namespace paf_convert {
namespace {

TEST(GedcomCharset, TheSourceAndTheProblemsOfEachChoice) {
  const struct {
    const char* name;
    std::string text;
    std::string encoding_form;
    HeaderCharset header;
    Charset charset;
    std::string source;
    std::string problem;  // empty: none
  } cases[] = {
      {"a mark wins over the header",
       "M\xC3\xBCller",
       "UTF-16 byte order mark",
       {"ANSEL", 2},
       Charset::kUtf8,
       "UTF-16 byte order mark",
       ""},
      {"ASCII reads as the header says", "Muller", "", {"ANSEL", 2}, Charset::kAnsel, "header", ""},
      {"ASCII without a header", "Muller", "", {}, Charset::kUtf8, "guessed", ""},
      {"UTF-8 under another name",
       "M\xC3\xBCller",
       "",
       {" ANSI ", 3},
       Charset::kUtf8,
       "its bytes",
       "the header names the character set ANSI, but its bytes are UTF-8; read as UTF-8"},
      {"Latin-1 under ASCII",
       "M\xFCller",
       "",
       {"ASCII", 2},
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
       {"KLINGON", 4},
       Charset::kUtf8,
       "guessed",
       "unknown character set \"KLINGON\", read as UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CharsetChoice choice = choose_charset(c.text, c.encoding_form, c.header);
    EXPECT_EQ(choice.charset, c.charset);
    EXPECT_EQ(choice.source, c.source);
    if (c.problem.empty()) {
      EXPECT_TRUE(choice.problems.empty());
    } else {
      ASSERT_EQ(choice.problems.size(), 1u);
      EXPECT_EQ(choice.problems[0].message, c.problem);
      EXPECT_EQ(choice.problems[0].line, c.header.line == 0 ? 1 : c.header.line);
      EXPECT_EQ(choice.problems[0].kind, GedcomProblem::Kind::kCharset);
    }
  }
}

}  // namespace
}  // namespace paf_convert
