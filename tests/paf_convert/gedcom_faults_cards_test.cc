// Small invented GEDCOM files with the slips real genealogy programs write, imported by
// build/paf-gedcom and printed by build/zeb: the cards show each person as the file means
// them, and the import's report says what it changed or could not carry.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using test_support::read_file;

using test_support::quoted;

std::string fixture(const std::string& name) {
  return std::string(PAF_CONVERT_FIXTURES) + "/" + name;
}

std::string pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A name text: the joined name in 37 columns, a blank, the sex code, the RIN in five columns
// and a blank.
std::string name(const std::string& joined, char sex, const std::string& rin) {
  return pad(joined, 37) + " " + sex + pad(std::string(5 - rin.size(), ' ') + rin, 5) + " ";
}

class FaultCards : public ::testing::Test {
 protected:
  // Imports the GEDCOM file into dir_/paf; the report is kept in report_.
  int import(const std::string& gedcom) {
    const std::string command = quoted(PAF_GEDCOM_BINARY) + " import " + quoted(gedcom) + " " +
                                quoted((dir_ / "paf").string()) + " > " +
                                quoted((dir_ / "report.txt").string());
    const int status = std::system(command.c_str());
    report_ = read_file(dir_ / "report.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The card lines zeb prints for the RINs (menu entry 2), without their CR LF.
  std::vector<std::string> cards(const std::string& rins) {
    fs::remove(dir_ / "cards.prn");
    const std::string print = "cd " + quoted(dir_.string()) + " && printf '2" + rins +
                              "\\r0' | ZEB_LPT1=cards.prn " + quoted(ZEB_BINARY) +
                              " '<paf> WN' > /dev/null";
    EXPECT_EQ(std::system(print.c_str()), 0);
    const std::string bytes = read_file(dir_ / "cards.prn");
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(bytes.substr(start, end - start));
    }
    return lines;
  }

  // The line of `lines` that begins with `prefix`, or "".
  static std::string line_starting(const std::vector<std::string>& lines,
                                   const std::string& prefix) {
    for (const std::string& line : lines) {
      if (line.rfind(prefix, 0) == 0) return line;
    }
    return "";
  }

  const test_support::TempDir temp_;
  const fs::path& dir_ = temp_.path();
  std::string report_;
};

// A card of 32 lines: its first line is the person's name text and the parents' connector.
std::vector<std::string> card(const std::vector<std::string>& lines, std::size_t index) {
  return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(32 * index),
                                  lines.begin() + static_cast<std::ptrdiff_t>(32 * (index + 1)));
}

TEST_F(FaultCards, SpouseRolesFollowSexAndALoneMotherIsTheWife) {
  ASSERT_EQ(import(fixture("spouse_roles.ged")), 0);
  const auto lines = cards("1 3 4 5");
  ASSERT_EQ(lines.size(), 4u * 32);
  // Walter, entered as WIFE, has Edith as his spouse, not himself.
  EXPECT_EQ(card(lines, 0)[8],
            "(1) " + name("BRAYNE, Edith", 'F', "2") + " 04MAY1901    " + pad(",,,", 34));
  // Their daughter's father is Walter and her mother Edith.
  EXPECT_EQ(card(lines, 1)[0],
            name("ASHDOWN, Alice", 'F', "3") + " --,-- " + name("ASHDOWN, Walter", 'M', "1"));
  EXPECT_EQ(card(lines, 1)[1], std::string(45, ' ') + "   '-- " + name("BRAYNE, Edith", 'F', "2"));
  // Sarah, the only parent of her family and entered as HUSB, is not her own spouse: the
  // spouse line names the empty record 0.
  const std::string sarah_spouse = card(lines, 2)[8];
  EXPECT_EQ(sarah_spouse.substr(0, 4 + 38), "(1) ," + std::string(37, ' '));
  EXPECT_EQ(sarah_spouse.substr(4 + 39, 6), "    0 ");
  // Her son's father line is empty and his mother is Sarah.
  EXPECT_EQ(card(lines, 3)[0], name("COLLEY, Thomas", 'M', "5") + " --,-- ");
  EXPECT_EQ(card(lines, 3)[1], std::string(45, ' ') + "   '-- " + name("COLLEY, Sarah", 'F', "4"));
  EXPECT_NE(report_.find("roles taken from SEX"), std::string::npos) << report_;
  EXPECT_NE(report_.find("is named HUSB but is a woman: taken as the wife"), std::string::npos);
  EXPECT_EQ(report_.find("Everything was carried."), std::string::npos);
}

TEST_F(FaultCards, TheBirthFamilyIsTheParentsFamilyOverAnAdoptiveOne) {
  ASSERT_EQ(import(fixture("pedigree.ged")), 0);
  const auto lines = cards("4 1");
  ASSERT_EQ(lines.size(), 2u * 32);
  EXPECT_EQ(card(lines, 0)[0],
            name("GOSSE, Peter", 'M', "4") + " --,-- " + name("GOSSE, Robert", 'M', "3"));
  EXPECT_EQ(card(lines, 0)[1], std::string(45, ' ') + "   '-- " + name("GOSSE, Martha", 'F', "2"));
  // The adoptive father's card lists no child: Peter's chain is his birth family's.
  EXPECT_EQ(card(lines, 1)[10].rfind("CHILDREN", 0), 0u);
  EXPECT_EQ(card(lines, 1)[11], "");
  EXPECT_NE(report_.find("FAMC @F1@ (PEDI adopted) not linked"), std::string::npos) << report_;
}

TEST_F(FaultCards, DateKeywordsWithFullStopsAndRangesWithADash) {
  ASSERT_EQ(import(fixture("date_forms.ged")), 0);
  const auto lines = cards("1 2");
  ASSERT_EQ(lines.size(), 2u * 32);
  const auto hannah = card(lines, 0);
  EXPECT_EQ(hannah[2].substr(0, 22), "Born:          1794AFT");
  EXPECT_EQ(hannah[3].substr(0, 22), "Rel:           1795ABT");
  EXPECT_EQ(hannah[4].substr(0, 22), "Death:         1850AFT");
  // 31 FEB cannot be true: kept as written, and reported.
  EXPECT_EQ(hannah[5].substr(0, 22), "Burial:   31FEB1852   ");
  const auto samuel = card(lines, 1);
  EXPECT_EQ(samuel[2].substr(0, 22), "Born:          1801   ");
  EXPECT_EQ(samuel[4].substr(0, 22), "Death:    12DEC1870AFT");
  EXPECT_NE(report_.find("date \"31 FEB 1852\" cannot be true"), std::string::npos) << report_;
  EXPECT_EQ(report_.find("not stored"), std::string::npos) << report_;
}

TEST_F(FaultCards, NamesKeepTheNameValueAndTheirSuffixes) {
  ASSERT_EQ(import(fixture("names_and_events.ged")), 0);
  const auto lines = cards("1 2 3 4 5");
  ASSERT_EQ(lines.size(), 5u * 32);
  // Filed under T, with the given name the NAME value has.
  EXPECT_EQ(card(lines, 0)[0].substr(0, 45), name("TORTURE, Joseph Tag", 'M', "1"));
  // Three men of one family, told apart by their suffixes.
  EXPECT_EQ(card(lines, 1)[0].substr(0, 45), name("SMITH, John Sr.", 'M', "2"));
  EXPECT_EQ(card(lines, 2)[0].substr(0, 45), name("SMITH, John Jr.", 'M', "3"));
  EXPECT_EQ(card(lines, 3)[0].substr(0, 45), name("SMITH, John III", 'M', "4"));
  // A suffix the name column has no room for is left out and reported.
  EXPECT_EQ(card(lines, 4)[0].substr(0, 45),
            name("WOLSTENHOLME-SMY, Bartholomew Christo", 'M', "5"));
  EXPECT_NE(report_.find("suffix \"Jr.\" of \"Bartholomew"), std::string::npos) << report_;
  // "1 DEAT Y": known to have died, with nothing to store; said so.
  EXPECT_NE(report_.find("DEAT Y: the event is known"), std::string::npos) << report_;
  EXPECT_NE(report_.find("events known without a date or place (not stored):"), std::string::npos);
}

TEST_F(FaultCards, AFileCutShortIsReportedFirst) {
  ASSERT_EQ(import(fixture("cut_short.ged")), 0);
  EXPECT_EQ(
      report_.rfind("WARNING: The file ends without its trailer line (0 TRLR), inside line 9", 0),
      0u)
      << report_;
  EXPECT_EQ(report_.find("Everything was carried."), std::string::npos);
  EXPECT_NE(report_.find("missing trailer (0 TRLR)"), std::string::npos);
  // What was read before the cut is there.
  EXPECT_EQ(cards("1")[0].substr(0, 45), name("QUARLES, Thomas", 'M', "1"));
}

TEST_F(FaultCards, Latin1LettersAreReadAsWindows1252WhateverTheHeaderSays) {
  for (const std::string file : {"latin1_said_ascii.ged", "latin1_no_char.ged"}) {
    SCOPED_TRACE(file);
    fs::remove_all(dir_ / "paf");
    ASSERT_EQ(import(fixture(file)), 0);
    const auto lines = cards("1");
    ASSERT_EQ(lines.size(), 32u);
    // Code page 437: n with tilde 0xA4, e-acute 0x82, a-acute 0xA0.
    EXPECT_EQ(lines[0].substr(0, 45), name("MU\xA4OZ, Jos\x82", 'M', "1"));
    EXPECT_EQ(lines[2].substr(25, 17), "Place:  ,,M\xA0laga ");
    EXPECT_NE(report_.find("Windows-1252"), std::string::npos) << report_;
    EXPECT_NE(report_.find("Everything was carried."), std::string::npos) << report_;
  }
}

TEST_F(FaultCards, Utf16WithoutAByteOrderMarkIsRead) {
  const std::string utf8 = read_file(fixture("pedigree.ged"));
  for (const bool little : {true, false}) {
    SCOPED_TRACE(little);
    std::string utf16;
    for (char c : utf8) {
      if (little) utf16.push_back(c);
      utf16.push_back('\0');
      if (!little) utf16.push_back(c);
    }
    const fs::path file = temp_.write("utf16.ged", utf16);
    fs::remove_all(dir_ / "paf");
    ASSERT_EQ(import(file.string()), 0) << report_;
    EXPECT_EQ(cards("4")[0].substr(0, 45), name("GOSSE, Peter", 'M', "4"));
  }
}

TEST_F(FaultCards, TheSummaryCountsOnlyWhatWasImportedAndEveryLostRecord) {
  ASSERT_EQ(import(fixture("report_counts.ged")), 0);
  // The NOTE's undecodable bytes are not imported, so nothing is counted as replaced.
  EXPECT_EQ(report_.find("replaced"), std::string::npos) << report_;
  // Ruth's record begins with the malformed line "0 @I2@INDI": lost, and counted.
  EXPECT_NE(report_.find("records lost to a malformed first line:      1"), std::string::npos)
      << report_;
  EXPECT_EQ(cards("1")[0].substr(0, 45), name("VALE, John", 'M', "1"));
}

// The number the report's summary gives for `what`, or -1 when it has no such line.
int counted(const std::string& report, const std::string& what) {
  const std::size_t at = report.find("\n  " + what + ":");
  if (at == std::string::npos) return -1;
  return std::atoi(report.c_str() + at + 4 + what.size() + 1);
}

// The RINs of the spouse lines of an individual card (the lines after the spouse rule).
std::vector<std::string> spouse_rins(const std::vector<std::string>& card) {
  std::vector<std::string> rins;
  for (std::size_t i = 8; i < card.size() && card[i].rfind("(", 0) == 0; ++i) {
    rins.push_back(card[i].substr(4 + 39, 5));
  }
  return rins;
}

TEST_F(FaultCards, SexesAreTheSexLinesAndNobodyIsTheirOwnSpouse) {
  ASSERT_EQ(import(fixture("sexes_and_roles.ged")), 0);
  const auto lines = cards("1 2 3 4 5 6 7 8");
  ASSERT_EQ(lines.size(), 8u * 32);
  for (std::size_t rin = 1; rin <= 8; ++rin) {
    SCOPED_TRACE(rin);
    const std::string own = pad(std::string(5 - 1, ' ') + std::to_string(rin), 5);
    for (const std::string& spouse : spouse_rins(card(lines, rin - 1))) EXPECT_NE(spouse, own);
  }
  // SEX lines that go on in CONT or CONC lines keep their sex.
  EXPECT_EQ(card(lines, 0)[0].substr(0, 45), name("PENROSE, Martha", 'F', "1"));
  EXPECT_EQ(card(lines, 1)[0].substr(0, 45), name("PENROSE, John", 'M', "2"));
  // Lesley, of unknown sex and named HUSB beside Samuel named WIFE, is his wife.
  EXPECT_EQ(card(lines, 2)[8].substr(0, 49), "(1) " + name("TRELOAR, Samuel", 'M', "4"));
  EXPECT_EQ(card(lines, 3)[8].substr(0, 49), "(1) " + name("TRELOAR, Lesley", 'F', "3"));
  // Robin is X on the cards, and the spouse of Daniel, who was named WIFE.
  EXPECT_EQ(card(lines, 4)[0].substr(0, 45), name("VOSPER, Robin", 'X', "5"));
  EXPECT_EQ(card(lines, 4)[8].substr(0, 49), "(1) " + name("VOSPER, Daniel", 'M', "6"));
  EXPECT_EQ(card(lines, 5)[8].substr(0, 49), "(1) " + name("VOSPER, Robin", 'X', "5"));
  // Ash, X and the only parent named HUSB, is Wenna's mother line; the father is no one.
  EXPECT_EQ(card(lines, 7)[1], std::string(45, ' ') + "   '-- " + name("NANCARROW, Ash", 'X', "7"));
  EXPECT_EQ(report_.find("Everything was carried."), std::string::npos) << report_;
  EXPECT_NE(report_.find("line 10: SEX F goes on in CONT or CONC lines"), std::string::npos);
  EXPECT_EQ(counted(report_, "continuations of SEX lines (CONT, CONC) left out"), 2) << report_;
  // @VOID@ is no one, and no missing record.
  EXPECT_EQ(report_.find("names no record"), std::string::npos) << report_;
}

TEST_F(FaultCards, NamesKeepTheirPiecesAndStayWithin44Characters) {
  ASSERT_EQ(import(fixture("name_pieces.ged")), 0);
  const auto lines = cards("1 2 3 4");
  ASSERT_EQ(lines.size(), 4u * 32);
  EXPECT_EQ(card(lines, 0)[0].substr(0, 45), name("WASHINGTON, Augustine [CAPTAIN]/", 'M', "1"));
  // Another program's GIVN "Mary Ann, Louise": the card shows the given names as the NAME
  // writes them, never "MaryAnn" (a card drops a blank inside one piece).
  EXPECT_EQ(card(lines, 1)[0].substr(0, 45), name("CAREW, Mary Ann Louise", 'F', "2"));
  EXPECT_EQ(card(lines, 2)[0].substr(0, 45), name("DE WIT/WITTE, Pieter", 'M', "3"));
  // No letter of the name after the RIN: the given name that would pass 44 characters is left
  // out.
  EXPECT_EQ(card(lines, 3)[0].substr(0, 45),
            name("REGENWALDSDOTTER, Ostrida Ingeborg Kr", 'F', "4"));
  EXPECT_NE(report_.find("line 23: given names of \"Ostrida Ingeborg Kristina Margareta "
                         "/Regenwaldsdotter/\" left out after the first 3"),
            std::string::npos)
      << report_;
  EXPECT_EQ(counted(report_, "given names past 44 characters of the name (left out)"), 1)
      << report_;
}

}  // namespace
