// The invented family's GEDCOM file, imported by build/paf-gedcom and printed by build/zeb,
// gives the cards a user of the original program would expect: RIN 1 with his three marriages
// and the children of each, in the order the GEDCOM lists them. The expected lines are written
// out here by hand.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using test_support::read_file;

using test_support::quoted;

// A text padded with blanks to `width` characters.
std::string pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A name text: the joined name in 37 columns, a blank, the sex code, the RIN in five columns
// and a blank.
std::string name(const std::string& joined, char sex, const std::string& rin) {
  return pad(joined, 37) + " " + sex + pad(std::string(5 - rin.size(), ' ') + rin, 5) + " ";
}

std::string place(const std::string& joined) { return pad(joined, joined.size() < 4 ? 34 : 35); }

std::string rule(std::initializer_list<std::pair<std::string, int>> pieces) {
  std::string line;
  for (const auto& [title, run] : pieces) line += title.empty() ? std::string(run, '-') : title;
  return line;
}

TEST(GedcomCards, TheIndividualCardOfAManWithThreeMarriages) {
  const test_support::TempDir temp;
  const fs::path& dir = temp.path();
  const std::string import = quoted(PAF_GEDCOM_BINARY) + " import " +
                             quoted(std::string(PAF_CONVERT_FIXTURES) + "/invented_family.ged") +
                             " " + quoted((dir / "paf").string()) + " > /dev/null";
  ASSERT_EQ(std::system(import.c_str()), 0);
  const std::string print = "cd " + quoted(dir.string()) +
                            " && printf '11\\r0' | ZEB_LPT1=cards.prn " + quoted(ZEB_BINARY) +
                            " '<paf> WN' > /dev/null";
  ASSERT_EQ(std::system(print.c_str()), 0);

  const std::string gap(11, ' ');  // between an event's date text and its place text
  const std::vector<std::string> lines = {
      // No parents in the file: the father's text is empty, the mother UNKNOWN.
      name("THORNBURY, Elias Josiah", 'M', "1") + " --,-- ",
      std::string(45, ' ') + "   '-- UNKNOWN",
      "Born:     " + std::string("12MAR1820   ") +
          "   Place:  " + place("Millbrook,Ashcombe,Wessex,Albion"),
      "Rel:      " + std::string("02APR1820   ") + gap + place(",,Albion"),
      "Death:    " + std::string("     1880AFT") + gap + place("Ashcombe,Wessex,Albion"),
      "Burial:   " + std::string("     1890BEF") + gap + place(",,,"),
      "",
      rule({{"SPOUSE", 0},
            {"", 34},
            {"SEX", 0},
            {"", 2},
            {"RIN", 0},
            {"", 2},
            {"MARR DATE", 0},
            {"", 4},
            {"MARR PLACE", 0},
            {"", 24}}),
      "(1) " + name("FENWICK, Mary Ann", 'F', "2") + "      1845ABT " +
          place("Millbrook,Ashcombe,Wessex,Albion"),
      "(2) " + name("DUFRESNE, H\x82l\x8ane", 'F', "3") + "      1860BEF " + place(",,,"),
      "(3) " + name("DVOR\xA0K, Zo\x89", 'F', "4") + "      1870    " + place(",,,"),
      "",
      rule({{"CHILDREN", 0},
            {"", 32},
            {"SEX", 0},
            {"", 2},
            {"RIN", 0},
            {"", 2},
            {"BIRTH DATE", 0},
            {"", 3},
            {"BIRTH PLACE", 0},
            {"", 23}}),
      "(1) " + name("THORNBURY, Thomas", 'M', "5") + " 03JAN1846    " + place(",Ashcombe,Wessex"),
      "(1) " + name("THORNBURY, Grace", 'F', "6") + "      1847AFT " + place("Ashcombe,,Albion"),
      "(1) " + name("THORNBURY, William Henry", 'M', "7") + " 30SEP1851    " + place(",,,"),
      // Pierre, listed in two families, belongs to his first (F4), so marriage 2 shows Ruth.
      "(2) " + name("THORNBURY, Ruth", 'F', "8") + "   MAR1861ABT " + place(",,,"),
  };
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  for (std::size_t line = lines.size(); line < 32; ++line) expected += "\r\n";
  EXPECT_EQ(read_file(dir / "cards.prn"), expected);
  fs::remove_all(dir);
}

}  // namespace
