// The name index: individuals by name (or number) with the name text the cards show, and
// marriages by the husband's name.

#include "paf_convert/name_index.h"

#include <gtest/gtest.h>

#include <sstream>

#include "paf/database_builder.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Record numbers run against name order, so an index left unsorted would fail: by name the people
// come out as 3, 2, 5, 4, 1. The smith entered in lower case is printed SMITH like the other.
paf::DatabaseBuilder sample() {
  paf::DatabaseBuilder b;
  auto person = [&](std::uint16_t rin, const char* surname, const char* given, char sex, int year) {
    paf::Person p;
    p.surname = surname;
    p.given_names = {given};
    p.sex = sex;
    p.birth.date = {year, 0, 0, paf::Qualifier::kExact};
    b.person(rin, p);
  };
  person(1, "smith", "John", 'M', 1850);
  person(2, "Adams", "Ruth", 'F', 1852);
  // The name is in code page 437, where 8E is A with diaeresis. The literal is split because b and
  // e are hex digits too, and a hex escape takes in every one that follows.
  person(3,
         "\x8E"
         "berg",
         "Karl", 'M', 1849);
  person(4, "Smith", "Anna", 'F', 1875);
  person(5, "Brown", "Zed", 'M', 0);
  b.marriage(1, 1, 2, {{1872, 0, 0, paf::Qualifier::kAbout}, {}}, {4});
  // Spouse 0 means none recorded, which the index prints as UNKNOWN.
  b.marriage(2, 3, 0, {}, {});
  b.marriage(3, 5, 4, {}, {});
  return b;
}

TEST(NameIndex, IndividualsByNameWithTheCardsNameTextAndBirthDate) {
  const auto lines =
      lines_of(paf_convert::name_index(sample().database(), paf_convert::IndexOrder::kName));
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[0], "Individuals: 5");
  // A with diaeresis sorts as A: Aberg before Adams.
  EXPECT_EQ(lines[2],
            "    3  \xC3\x84"
            "BERG, Karl                           M       1849");
  // Padding counts letters, not bytes: the A with diaeresis above takes two bytes in UTF-8 but one
  // column, so the sex column lines up.
  EXPECT_EQ(lines[3], "    2  ADAMS, Ruth                           F       1852");
  EXPECT_EQ(lines[4], "    5  BROWN, Zed                            M");
  EXPECT_EQ(lines[5], "    4  SMITH, Anna                           F       1875");
  EXPECT_EQ(lines[6], "    1  SMITH, John                           M       1850");
}

TEST(NameIndex, MarriagesByHusbandWithUnknownSpouses) {
  const auto lines =
      lines_of(paf_convert::name_index(sample().database(), paf_convert::IndexOrder::kName));
  // Each list has two lines above it and one line parts the lists: 2 + 5 + 1 + 2 + 3 = 13.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[8], "Marriages: 3");
  EXPECT_EQ(lines[10].rfind("    2  \xC3\x84"
                            "BERG, Karl",
                            0),
            0u);
  EXPECT_NE(lines[10].find("UNKNOWN"), std::string::npos);
  EXPECT_EQ(lines[11].rfind("    3  BROWN, Zed", 0), 0u);
  EXPECT_NE(lines[11].find("SMITH, Anna"), std::string::npos);
  EXPECT_EQ(lines[12].rfind("    1  SMITH, John", 0), 0u);
  EXPECT_EQ(lines[12].substr(lines[12].size() - 7), "1872ABT");
}

TEST(NameIndex, SortByNumberKeepsRinAndMrinOrder) {
  const auto lines =
      lines_of(paf_convert::name_index(sample().database(), paf_convert::IndexOrder::kNumber));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[2 + i].substr(0, 5), "    " + std::to_string(i + 1));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[10 + i].substr(0, 5), "    " + std::to_string(i + 1));
}

}  // namespace
