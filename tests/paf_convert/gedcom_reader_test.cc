// Reading GEDCOM lines: line ends, continuation lines, character sets and malformed lines.

#include "paf_convert/gedcom_reader.h"

#include <gtest/gtest.h>

#include "paf_convert/text_encoding.h"
#include "paf_convert_test_support.h"

namespace {

using paf_convert::Charset;
using paf_convert::read_gedcom;

TEST(GedcomReader, LineEndsCrLfAndCrLfAllSplitLines) {
  for (const std::string end : {"\n", "\r", "\r\n"}) {
    SCOPED_TRACE(end.size());
    const std::string text = "0 HEAD" + end + "0 @I1@ INDI" + end + "1 NAME John /Smith/" + end +
                             "1 SEX M" + end + "0 TRLR" + end;
    const auto doc = read_gedcom(text);
    ASSERT_EQ(doc.records.size(), 3u);
    EXPECT_TRUE(doc.problems.empty());
    const auto& indi = doc.records[1];
    EXPECT_EQ(indi.xref, "@I1@");
    EXPECT_EQ(indi.tag, "INDI");
    ASSERT_EQ(indi.children.size(), 2u);
    EXPECT_EQ(indi.children[0].value, "John /Smith/");
    EXPECT_EQ(indi.children[1].line, 4);
  }
}

TEST(GedcomReader, ConcAndContJoinTheirValue) {
  const auto doc = read_gedcom(
      "0 @N1@ NOTE First\n1 CONC  part\n1 CONT second line\n1 CONT\n0 @I1@ INDI\n1 NAME Jo\n2 CONC "
      "hn /Smith/\n");
  ASSERT_EQ(doc.records.size(), 2u);
  EXPECT_EQ(doc.records[0].value, "First part\nsecond line\n");
  EXPECT_TRUE(doc.records[0].children.empty());
  EXPECT_EQ(doc.records[1].children[0].value, "John /Smith/");
}

TEST(GedcomReader, MalformedLinesAreReportedWithTheirNumberAndSkipped) {
  const auto doc = read_gedcom(
      "0 HEAD\n"
      "0 @I1@ INDI\n"
      "1 NAME John /Smith/\n"
      "a stray line of a broken note\n"  // 4: no level
      "3 DATE 1850\n"                    // 5: level jump
      "4 TIME 12:00\n"                   // 6: under the skipped line
      "1 SEX M\n"
      "1 @BAD\n"       // 8: unterminated identifier
      "2 DATE 1850\n"  // 9: under the skipped line
      "1 BIRT\n"
      "2 DATE 1 JAN 1850\n"
      "\n"
      "0 TRLR\n");
  ASSERT_EQ(doc.problems.size(), 5u);
  EXPECT_EQ(doc.problems[0].line, 4);
  EXPECT_EQ(doc.problems[1].line, 5);
  EXPECT_EQ(doc.problems[2].line, 6);
  EXPECT_EQ(doc.problems[3].line, 8);
  EXPECT_EQ(doc.problems[4].line, 9);
  ASSERT_EQ(doc.records.size(), 3u);
  const auto& indi = doc.records[1];
  ASSERT_EQ(indi.children.size(), 3u);
  EXPECT_EQ(indi.children[1].tag, "SEX");
  EXPECT_EQ(indi.children[2].tag, "BIRT");
  EXPECT_EQ(indi.children[2].children[0].value, "1 JAN 1850");
}

TEST(GedcomReader, AFirstLineAboveLevelZeroIsMalformed) {
  const auto doc = read_gedcom("1 NAME x\n0 TRLR\n");
  ASSERT_EQ(doc.problems.size(), 1u);
  EXPECT_EQ(doc.problems[0].line, 1);
  EXPECT_EQ(doc.records.size(), 1u);
}

TEST(GedcomReader, DoubledAtSignsInValuesReadAsOne) {
  const auto doc = read_gedcom("0 @I1@ INDI\n1 NAME john@@example /X/\n1 FAMS @F1@\n");
  EXPECT_EQ(doc.records[0].children[0].value, "john@example /X/");
  EXPECT_EQ(doc.records[0].children[1].value, "@F1@");
}

// "Dvo\u0159\u00e1k" (Dvorak with r-caron and a-acute) and "M\u00fcller" in each character set.
TEST(GedcomReader, CharacterSetsDecodeToTheSameText) {
  struct Case {
    std::string name;
    std::string header_char;  // empty: no CHAR line
    std::string prefix;       // a byte order mark
    std::string name_bytes;
    Charset expected;
    std::string expected_value;
  };
  const std::string muller_utf8 = "M\xC3\xBCller";
  const std::vector<Case> cases = {
      {"UTF-8", "UTF-8", "", "M\xC3\xBCller", Charset::kUtf8, muller_utf8},
      {"UTF-8 with BOM", "", "\xEF\xBB\xBF", "M\xC3\xBCller", Charset::kUtf8, muller_utf8},
      {"UTF-8 decomposed", "UTF-8", "", "Mu\xCC\x88ller", Charset::kUtf8, muller_utf8},
      {"UTF-8 guessed", "", "", "M\xC3\xBCller", Charset::kUtf8, muller_utf8},
      {"ANSEL", "ANSEL", "", "M\xE8uller", Charset::kAnsel, muller_utf8},
      {"ANSEL guessed", "", "", "M\xE8uller", Charset::kAnsel, muller_utf8},
      {"IBM PC", "IBMPC", "", "M\x81ller", Charset::kCp437, muller_utf8},
      {"IBM PC spelt apart", "IBM PC", "", "M\x81ller", Charset::kCp437, muller_utf8},
      {"ANSI", "ANSI", "", "M\xFCller", Charset::kCp1252, muller_utf8},
      {"Windows quotes", "ANSI", "", "\x93M\xFCller\x94", Charset::kCp1252,
       "\xE2\x80\x9C" + muller_utf8 + "\xE2\x80\x9D"},
      {"ASCII", "ASCII", "", "Muller", Charset::kAscii, "Muller"},
      // Bytes that contradict the CHAR line win over it.
      {"ASCII with Latin-1 letters", "ASCII", "", "M\xFCller", Charset::kCp1252, muller_utf8},
      {"ANSEL with Latin-1 letters", "ANSEL", "", "M\xFCller", Charset::kCp1252, muller_utf8},
      {"ANSI holding UTF-8", "ANSI", "", "M\xC3\xBCller", Charset::kUtf8, muller_utf8},
      {"Latin-1 guessed", "", "", "M\xFCller", Charset::kCp1252, muller_utf8},
      {"UTF-8 label on Latin-1", "UTF-8", "", "M\xFCller", Charset::kCp1252, muller_utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.prefix + "0 HEAD\n";
    if (!c.header_char.empty()) text += "1 CHAR " + c.header_char + "\n";
    text += "0 @I1@ INDI\n1 NAME Hans /" + c.name_bytes + "/\n0 TRLR\n";
    const auto doc = read_gedcom(text);
    EXPECT_EQ(doc.charset, c.expected);
    EXPECT_EQ(doc.records[1].children[0].value, "Hans /" + c.expected_value + "/");
  }
}

// ANSEL files as a French program writes them: GEDCOM's four additions to ANSEL (0xBE empty
// box, 0xBF black box, 0xCD midline e, 0xCE midline o), and an accent that ends a line because
// CONC split it from its letter. The file stays ANSEL, and the accent joins the letter.
TEST(GedcomReader, AnselWithGedcomsAdditionsAndAccentsSplitByConc) {
  struct Case {
    std::string name;
    std::string lines;  // after "0 @I1@ INDI"
    std::string name_value;
    std::string note_value;
  };
  const std::string dolores =
      "Dolor\xC3\xA8s /VACQU\xC3\x89/";  // Dolores, e-grave; VACQUE, E-acute
  const std::vector<Case> cases = {
      {"empty box in a note", "1 NAME Hans /M\xE8uller/\n1 NOTE sealed \xBE\n",
       "Hans /M\xC3\xBCller/", "sealed \xE2\x96\xA1"},
      {"black box, midline e and o", "1 NAME Hans /M\xE8uller/\n1 NOTE \xBF \xCD\xCE\n",
       "Hans /M\xC3\xBCller/", "\xE2\x96\xA0 eo"},
      {"accent before a CONC in a note",
       "1 NAME Dolor\xE1"
       "es /VACQU\xE2"
       "E/\n1 NOTE the pri\xE1\n2 CONC ere of Ren\xE2\n2 CONC e"
       "\n",
       dolores, "the pri\xC3\xA8re of Ren\xC3\xA9"},
      {"accent before a CONC in the name",
       "1 NAME Dolor\xE1\n2 CONC es /VACQU\xE2\r\n2 CONC E/\n1 NOTE x\n", dolores, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto doc = read_gedcom("0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n" + c.lines + "0 TRLR\n");
    EXPECT_EQ(doc.charset, Charset::kAnsel);
    EXPECT_TRUE(doc.problems.empty()) << doc.problems.front().message;
    ASSERT_EQ(doc.records[1].children.size(), 2u);
    EXPECT_EQ(doc.records[1].children[0].value, c.name_value);
    EXPECT_EQ(doc.records[1].children[1].value, c.note_value);
  }
  // A Windows-1252 letter at a line end that no CONC continues, as the final a-acute of
  // "Bogot\xE1" before CONT or any other line, still tells the file is no ANSEL.
  for (const std::string lines : {"1 NOTE Bogot\xE1\n2 CONT b\n", "1 NAME Jos\xE9 /X/\n",
                                  "1 BIRT\n2 PLAC Bogot\xE1\n2 DATE 1850\n"}) {
    SCOPED_TRACE(lines);
    const auto doc = read_gedcom("0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n" + lines + "0 TRLR\n");
    EXPECT_EQ(doc.charset, Charset::kCp1252);
  }
}

TEST(GedcomReader, Utf16WithByteOrderMarkIsRead) {
  std::string le = "\xFF\xFE";
  for (char32_t c : std::u32string{U"0 HEAD\n0 @I1@ INDI\n1 NAME J\u00FCrg /X/\n"}) {
    le.push_back(static_cast<char>(c & 0xFF));
    le.push_back(static_cast<char>(c >> 8));
  }
  const auto doc = read_gedcom(le);
  ASSERT_EQ(doc.records.size(), 2u);
  EXPECT_EQ(doc.records[1].children[0].value, "J\xC3\xBCrg /X/");
}

TEST(GedcomVersion, TheHeadersVersNamesIt) {
  struct Case {
    std::string vers;
    std::string number;
    int major;
  };
  const std::vector<Case> cases = {
      {"5.5.1", "5.5.1", 5}, {" 7.0 ", "7.0", 7}, {"7.0.14", "7.0.14", 7}, {"5.5", "5.5", 5},
      {"", "", 0},           {"7", "7", 7},       {"7.", "", 0},           {"v7.0", "", 0},
      {"5..5", "", 0},       {"1234.5", "", 0},   {"7.0\x1B[2J", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vers);
    const auto version = paf_convert::gedcom_version(c.vers);
    EXPECT_EQ(version.number, c.number);
    EXPECT_EQ(version.major, c.major);
  }
}

// The first line of a report says what was read: the GEDZIP archive, the GEDCOM version, the
// character set and how it was chosen. A GEDCOM 7 file, which has no CHAR line, is UTF-8.
TEST(GedcomReader, TheDescriptionNamesVersionAndCharacterSet) {
  const std::string v7 = "0 HEAD\n1 GEDC\n2 VERS 7.0\n1 SOUR X\n2 VERS 2.1\n";
  const std::string v551 = "0 HEAD\n1 SOUR X\n2 VERS 9.9\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
  const std::string person = "0 @I1@ INDI\n1 NAME Hans /M\xC3\xBCller/\n0 TRLR\n";
  auto utf16 = [](const std::string& utf8) {
    std::u32string wide;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      wide.push_back(c < 0x80 ? c : ((c & 0x1F) << 6) | (utf8[++i] & 0x3F));
    }
    std::string bytes = "\xFF\xFE";
    for (char32_t c : wide) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
  };
  struct Case {
    std::string name;
    std::string bytes;
    std::string description;
  };
  const std::vector<Case> cases = {
      {"GEDCOM 7", v7 + person, "GEDCOM 7.0, character set UTF-8, the only one of GEDCOM 7"},
      {"GEDCOM 7 in ASCII", v7 + "0 TRLR\n",
       "GEDCOM 7.0, character set UTF-8, the only one of GEDCOM 7"},
      {"GEDCOM 5.5.1", v551 + person, "GEDCOM 5.5.1, character set UTF-8, header"},
      {"no version", "0 HEAD\n1 CHAR UTF-8\n" + person, "character set UTF-8, header"},
      {"UTF-16", utf16(v551 + person), "GEDCOM 5.5.1, character set UTF-16, byte order mark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const paf_convert::GedcomFile file(c.bytes);
    EXPECT_EQ(file.description(), c.description);
    EXPECT_TRUE(file.problems().empty()) << file.problems().front().message;
  }
}

TEST(TextEncoding, ToCodePage437WithReplacementsCounted) {
  struct Case {
    std::string utf8;
    std::string cp437;
    int replaced;
  };
  const std::vector<Case> cases = {
      {"Smith", "Smith", 0},
      {"M\xC3\xBCller", "M\x81ller", 0},
      {"\xC3\x85sa", "\x8Fsa", 0},
      {"Dvo\xC5\x99\xC3\xA1k", "Dvor\xA0k", 1},  // r with caron
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "L\xA2"
       "dz",
       2},  // Lodz: L-stroke, z-acute
      {"Bj\xC3\xB8rn", "Bjorn", 1},
      {"\xE2\x80\x9CQuote\xE2\x80\x9D", "\"Quote\"", 2},
      {"\xE4\xB8\xAD", "?", 1},  // a CJK character
      {"a\tb", "a b", 0},
      {"x\xCC\x81", "x", 1},  // an accent that fits no letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    int replaced = 0;
    EXPECT_EQ(paf_convert::utf8_to_cp437(c.utf8, replaced), c.cp437);
    EXPECT_EQ(replaced, c.replaced);
  }
}

TEST(TextEncoding, CodePage437BackToUtf8) {
  EXPECT_EQ(paf_convert::cp437_to_utf8("M\x81ller \x8F"), "M\xC3\xBCller \xC3\x85");
  // Every byte of code page 437 that is no control character goes there and back.
  for (int b = 0x20; b < 0x100; ++b) {
    if (b == 0x7F || b == 0xFF) continue;  // the house glyph and the no-break space
    SCOPED_TRACE(b);
    const std::string one(1, static_cast<char>(b));
    int replaced = 0;
    EXPECT_EQ(paf_convert::utf8_to_cp437(paf_convert::cp437_to_utf8(one), replaced), one);
    EXPECT_EQ(replaced, 0);
  }
}

}  // namespace
