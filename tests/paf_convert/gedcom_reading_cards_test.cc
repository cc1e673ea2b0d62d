// Small invented GEDCOM files as real programs write them, printed by build/zeb-cards (and
// imported by build/paf-gedcom): ANSEL with GEDCOM's own characters, dates beside GEDCOM's
// forms, GEDCOM 7 and GEDZIP archives, names in other scripts. The cards show each person as
// the file means them; the report names what it changed on the line where it found it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

namespace {

namespace fs = std::filesystem;

using test_support::quoted;

fs::path fixture(const std::string& name) { return fs::path(PAF_CONVERT_FIXTURES) / name; }

std::string pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A name text: the joined name in 37 columns, a blank, the sex code, the RIN in five columns
// and a blank.
std::string name(const std::string& joined, char sex, const std::string& rin) {
  return pad(joined, 37) + " " + sex + pad(std::string(5 - rin.size(), ' ') + rin, 5) + " ";
}

struct Printed {
  int status = -1;
  std::string stream;                    // the printer stream
  std::vector<std::vector<std::string>>  // each card's 32 lines, without their CR LF
      cards;
  std::string report;  // standard error: the import's report, then zeb-cards' summary
};

class ReadingCards : public ::testing::Test {
 protected:
  // Every individual card zeb-cards prints from `source`.
  Printed print(const fs::path& source) {
    const auto run = test_support::run_shell(
        temp_.path(), quoted(ZEB_CARDS_BINARY) + " --people all --output - " + quoted(source),
        temp_.path());
    Printed printed{run.status, run.out, {}, run.err};
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = run.out.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      lines.push_back(run.out.substr(start, end - start));
    }
    for (std::size_t i = 0; i + 32 <= lines.size(); i += 32) {
      printed.cards.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(i),
                                 lines.begin() + static_cast<std::ptrdiff_t>(i + 32));
    }
    return printed;
  }

  test_support::TempDir temp_;
};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The count the report's summary gives for `what`, or -1 when it has no such line.
int count_of(const std::string& report, const std::string& what) {
  const std::size_t at = report.find("\n  " + what + ":");
  if (at == std::string::npos) return -1;
  return std::stoi(report.substr(at + 4 + what.size() + 1));
}

// Code page 437 on the cards: e-grave 0x8A, E-acute 0x90, u-umlaut 0x81 (a to z alone become
// capitals in a surname).
TEST_F(ReadingCards, AnselKeepsItsLettersBesideGedcomsAddedCharactersAndSplitAccents) {
  for (const std::string file : {"ansel_gedcom_additions.ged", "ansel_split_accent.ged"}) {
    SCOPED_TRACE(file);
    const Printed printed = print(fixture(file));
    ASSERT_EQ(printed.status, 0) << printed.report;
    ASSERT_EQ(printed.cards.size(), 2u);
    EXPECT_EQ(printed.cards[0][0].substr(0, 45), name("VACQU\x90, Dolor\x8As", 'F', "1"));
    EXPECT_EQ(printed.cards[0][2].substr(25, 34), "Place:  Saint-\x90tienne,Loire,France");
    EXPECT_EQ(printed.cards[1][0].substr(0, 45), name("M\x81LLER, Hans", 'M', "2"));
    EXPECT_TRUE(has(printed.report, "(GEDCOM 5.5.1, character set ANSEL, header)"))
        << printed.report;
    EXPECT_FALSE(has(printed.report, "replaced")) << printed.report;
  }
}

TEST_F(ReadingCards, DatesAsProgramsWriteThemAndWhatTheReportSays) {
  const Printed printed = print(fixture("dates_as_written.ged"));
  ASSERT_EQ(printed.status, 0) << printed.report;
  ASSERT_EQ(printed.cards.size(), 2u);
  struct Case {
    std::size_t card, line;
    std::string event;  // the label and the date text
    std::string said;   // what the report says on the date's line, or ""
  };
  const std::vector<Case> cases = {
      // The range's first half takes the year of the second.
      {0, 2, "Born:       JUN1900AFT", ""},
      {0, 3, "Rel:           484    ", "line 11: date \"31 484\" has a day but no month"},
      {0, 4, "Death:         1089ABT", "line 13: date \"1089 (or 1112?)\" stored as ABT 1089"},
      {0, 5, "Burial:        941 ABT", "line 15: date \"941 (or 926)\" stored as ABT 941"},
      {1, 2, "Born:     15NOV1037ABT", "line 20: date \"15 Nov 1037 (?)\" stored as ABT"},
      {1, 3, "Rel:           935 ABT", "line 22: date \"935/950\" stored as ABT 935"},
      {1, 4, "Death:         1299ABT", "line 24: date \"1299/1314\" stored as ABT 1299"},
      {1, 5, "Burial:   10FEB1751   ", ""},  // the next year: a dual year
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    EXPECT_EQ(printed.cards[c.card][c.line].substr(0, 22), c.event);
    if (!c.said.empty()) {
      EXPECT_TRUE(has(printed.report, c.said)) << printed.report;
    }
  }
  EXPECT_EQ(
      count_of(printed.report, "dates followed by a phrase or a question mark (stored as about)"),
      5)
      << printed.report;
}

// A file in FamilySearch GEDCOM 7.0: no CHAR line, calendars as words, a DATE
// with a PHRASE, names with TRAN lines.
TEST_F(ReadingCards, Gedcom7IsReadAsGedcom551Is) {
  const Printed printed = print(fixture("gedcom7_family.ged"));
  ASSERT_EQ(printed.status, 0) << printed.report;
  ASSERT_EQ(printed.cards.size(), 3u);
  // The import report's first line (zeb-cards' own notes may stand before it).
  const std::size_t imported = printed.report.find("Imported ");
  ASSERT_NE(imported, std::string::npos) << printed.report;
  EXPECT_TRUE(has(printed.report.substr(imported, printed.report.find('\n', imported) - imported),
                  "(GEDCOM 7.0, character set UTF-8, the only one of GEDCOM 7)"))
      << printed.report;
  struct Case {
    std::size_t card, line;
    std::string text;  // the line's first characters
  };
  const std::vector<Case> cases = {
      // The Cyrillic name's TRAN in German (a language in Latin letters) is the name shown.
      {0, 0, name("PETROFF, Iwan", 'M', "1")},
      {0, 2, "Born:     05JAN1700"},  // JULIAN
      {0, 3, "Rel:           1750AFT"},
      {0, 4, "Death:         1800   "},
      {0, 5, "Burial:        1880   "},  // its PHRASE dropped
      // A TRAN in Ukrainian is in Cyrillic too: the name is written in Latin letters.
      {1, 0, name("PETROVA, Mari\x83", 'F', "2")},
      {1, 2, "Born:          1705ABT"},
      {1, 3, "Rel:           1706ABT"},  // CAL
      {1, 4, "Death:         1780ABT"},  // EST
      {1, 5, "Burial:        1790BEF"},
      // A name code page 437 shows is the name, whatever its TRAN.
      {2, 0, name("SMITH, John", 'M', "3")},
      {2, 2, "Born:          1730AFT"},
      {2, 3, "Rel:      03MAR1731   "},  // GREGORIAN
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(printed.cards[c.card][c.line].substr(0, c.text.size()), c.text);
  }
  EXPECT_TRUE(has(printed.cards[0][8], "1725BEF")) << printed.cards[0][8];  // MARR TO 1725
  EXPECT_TRUE(has(printed.report,
                  "line 8: name \"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD /\xD0\x9F\xD0"
                  "\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2/\" taken from its TRAN \"Iwan "
                  "/Petroff/\" (de)"))
      << printed.report;
  EXPECT_TRUE(has(printed.report, "line 24: name \"")) << printed.report;
  EXPECT_EQ(count_of(printed.report, "names taken from a TRAN in Latin letters"), 1);
  EXPECT_EQ(count_of(printed.report, "names written in Latin letters"), 1);
  // The TRANs left aside (Ukrainian, and John Smith's Russian one) are details not carried.
  EXPECT_EQ(count_of(printed.report, "other details of names"), 2);
  EXPECT_EQ(count_of(printed.report, "date phrases dropped"), 2);  // BURI and DEAT
}

TEST_F(ReadingCards, NamesInOtherScriptsAreWrittenInLatinLetters) {
  const Printed printed = print(fixture("other_scripts.ged"));
  ASSERT_EQ(printed.status, 0) << printed.report;
  ASSERT_EQ(printed.cards.size(), 4u);
  // u-acute 0xA3, i-acute 0xA1, o-acute 0xA2, a-acute 0xA0.
  EXPECT_EQ(printed.cards[0][0].substr(0, 45), name("PETROV, Ivan", 'M', "1"));
  EXPECT_EQ(printed.cards[0][2].substr(25, 22), "Place:  ,Moskva,Rossi\x83");
  EXPECT_EQ(printed.cards[1][0].substr(0, 45), name("PAPADOPO\xA3LOU, Mar\xA1"
                                                    "a",
                                                    'F', "2"));
  EXPECT_EQ(printed.cards[2][0].substr(0, 45), name("LI, Xiao L\xA2ng", 'M', "3"));
  // Latin letters code page 437 lacks lose their accent, as before.
  EXPECT_EQ(printed.cards[3][0].substr(0, 45), name("DVOR\xA0K, Anton\xA1n", 'M', "4"));
  for (const std::string said :
       {"line 7: name \"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD /\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0"
        "\xBE\xD0\xB2/\" written in Latin letters: Ivan /Petrov/",
        "line 13: name \"", "line 16: name \""}) {
    EXPECT_TRUE(has(printed.report, said)) << said << "\n" << printed.report;
  }
  EXPECT_EQ(count_of(printed.report, "names written in Latin letters"), 3) << printed.report;
  EXPECT_EQ(count_of(printed.report, "places written in Latin letters"), 1);
  EXPECT_EQ(count_of(printed.report, "characters without a code page 437 form replaced"), 1);
  EXPECT_FALSE(has(printed.report, "line 19: name")) << printed.report;  // Dvorak
}

// GEDZIP: gedcom.ged beside its media in a ZIP archive, deflated or stored, whatever the
// archive is called. Its cards are those of the GEDCOM file itself.
TEST_F(ReadingCards, AGedzipArchiveGivesTheCardsOfItsGedcomFile) {
  const std::string gedcom = test_support::read_file(fixture("gedcom7_family.ged"));
  const Printed plain = print(fixture("gedcom7_family.ged"));
  ASSERT_EQ(plain.status, 0);
  struct Case {
    std::string file;
    bool deflated;
  };
  for (const Case& c : std::vector<Case>{
           {"family.gdz", true}, {"family.gdz", false}, {"family.ged", false}, {"family", true}}) {
    SCOPED_TRACE(c.file + (c.deflated ? " deflated" : " stored"));
    const fs::path archive = temp_ / c.file;
    test_support::write_zip(archive, {{"media/portrait.jpg", std::string(3000, '\xD8'), false},
                                      {"gedcom.ged", gedcom, c.deflated}});
    const Printed printed = print(archive);
    ASSERT_EQ(printed.status, 0) << printed.report;
    EXPECT_TRUE(printed.stream == plain.stream);
    EXPECT_TRUE(has(printed.report, "(GEDZIP archive, GEDCOM 7.0, character set UTF-8"))
        << printed.report;
  }
  // paf-gedcom imports it into the database the GEDCOM file gives.
  test_support::write_zip(temp_ / "family.gdz", {{"gedcom.ged", gedcom}});
  const std::vector<std::pair<fs::path, std::string>> imports = {
      {temp_ / "family.gdz", "from-gdz"}, {fixture("gedcom7_family.ged"), "from-ged"}};
  for (const auto& [source, dir] : imports) {
    const auto run = test_support::run_shell(
        temp_.path(), quoted(PAF_GEDCOM_BINARY) + " import " + quoted(source) + " " + dir,
        temp_.path());
    ASSERT_EQ(run.status, 0) << run.err;
  }
  for (const std::string file : {"indiv2.dat", "name2.dat", "marr2.dat"}) {
    EXPECT_TRUE(test_support::read_file(temp_ / "from-gdz" / file) ==
                test_support::read_file(temp_ / "from-ged" / file))
        << file;
  }
}

TEST_F(ReadingCards, AnArchiveWithoutGedcomGedIsRefusedByThatName) {
  const fs::path archive = temp_ / "photos.gdz";
  test_support::write_zip(archive,
                          {{"media/portrait.jpg", "jpeg"},
                           {"family.ged", test_support::read_file(fixture("pedigree.ged"))}});
  const Printed printed = print(archive);
  EXPECT_EQ(printed.status, 1);
  EXPECT_TRUE(printed.stream.empty());
  EXPECT_TRUE(has(printed.report,
                  "photos.gdz does not import: the ZIP archive holds no "
                  "gedcom.ged"))
      << printed.report;
  const auto run = test_support::run_shell(
      temp_.path(), quoted(PAF_GEDCOM_BINARY) + " import " + quoted(archive) + " db", temp_.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(has(run.err, "holds no gedcom.ged")) << run.err;
  EXPECT_FALSE(fs::exists(temp_ / "db"));
}

}  // namespace
