// The example cards of ZEB.DOC are what the card printer prints for the invented family, and
// the numbers of filling lines the manual gives after them are right.
//
// In the manual a card line wider than the page is shown in two parts: the second part is a
// line "  >>N text", which continues the line above it from column N. Every other line of a
// card is the card line after a two-blank indent; an empty line is an empty card line.
// Trailing blanks are not shown.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "card_printer/individual_card.h"
#include "card_printer/marriage_card.h"
#include "tests/card_printer/card_test_rig.h"
#include "tests/docs/manual_text.h"
#include "tests/support/worked_example_family.h"

namespace {

constexpr std::string_view kEndMarker = "  ---- End of card ----";

struct ManualCard {
  std::vector<std::string> lines;  // unfolded, without trailing blanks
  int filling_lines = -1;          // "N empty lines follow" after the card, -1 when not said
};

// The card that follows the line `begin_marker` in the manual.
ManualCard manual_card(std::string_view begin_marker) {
  const std::vector<std::string> text =
      docs_test::split_lines(docs_test::read_file(docs_test::manual_path()));
  ManualCard card;
  std::size_t i = 0;
  while (i < text.size() && text[i] != begin_marker) ++i;
  if (i == text.size()) {
    ADD_FAILURE() << "ZEB.DOC has no line \"" << begin_marker << "\"";
    return card;
  }
  const std::regex continuation(R"(  >>(\d+) (.*))");
  for (++i; i < text.size() && text[i] != kEndMarker; ++i) {
    const std::string& line = text[i];
    std::smatch match;
    if (std::regex_match(line, match, continuation)) {
      if (card.lines.empty()) {
        ADD_FAILURE() << "a continuation with no line above it: " << line;
        continue;
      }
      const std::size_t column = std::stoul(match[1].str());
      std::string& above = card.lines.back();
      EXPECT_LT(above.size(), column)
          << "the line above \"" << line << "\" reaches column " << column;
      above.resize(column - 1, ' ');
      above += match[2].str();
    } else if (line.empty()) {
      card.lines.emplace_back();
    } else {
      EXPECT_EQ(line.rfind("  ", 0), 0u) << "a card line without its indent: " << line;
      card.lines.push_back(line.size() > 2 ? line.substr(2) : "");
    }
    card.lines.back() = docs_test::trim_right(card.lines.back());
  }
  // The paragraph after the card says how many empty lines fill it up.
  const std::regex filling(R"(FN, (\d+) empty lines follow)");
  for (++i; i < text.size() && text[i].empty();) ++i;
  for (; i < text.size() && !text[i].empty(); ++i) {
    std::smatch match;
    if (std::regex_search(text[i], match, filling)) card.filling_lines = std::stoi(match[1].str());
  }
  return card;
}

struct PrintedCard {
  std::vector<std::string> lines;  // up to the last line with text, without trailing blanks
  int filling_lines = 0;           // the empty lines after it
};

PrintedCard printed_card(const std::string& bytes) {
  std::vector<std::string> lines = card_test::split_lines(bytes);
  EXPECT_EQ(lines.back(), "") << "the card does not end with CR LF";
  lines.pop_back();
  PrintedCard card;
  while (!lines.empty() && lines.back().empty()) {
    lines.pop_back();
    ++card.filling_lines;
  }
  for (std::string& line : lines) card.lines.push_back(docs_test::trim_right(line));
  return card;
}

void expect_same_card(const ManualCard& manual, const PrintedCard& printed) {
  ASSERT_EQ(manual.lines.size(), printed.lines.size()) << "lines of the card";
  for (std::size_t i = 0; i < manual.lines.size(); ++i) {
    EXPECT_EQ(manual.lines[i], printed.lines[i]) << "card line " << i + 1;
  }
  EXPECT_EQ(manual.filling_lines, printed.filling_lines) << "empty lines after the card";
}

TEST(ExampleCards, IndividualCardIsPrintedAsTheManualShowsIt) {
  card_test::CardRig rig(worked_example::family());
  card_printer::CardEnvironment env = rig.env();
  card_printer::print_individual_card(env, worked_example::kJaneRin,
                                      rig.db.individual(worked_example::kJaneRin));
  expect_same_card(manual_card("  ---- Individual card of RIN 12 ----"), printed_card(rig.bytes()));
}

TEST(ExampleCards, MarriageCardIsPrintedAsTheManualShowsIt) {
  card_test::CardRig rig(worked_example::family());
  card_printer::CardEnvironment env = rig.env();
  card_printer::print_marriage_card(env, worked_example::kMarriageMrin,
                                    rig.db.marriage(worked_example::kMarriageMrin));
  expect_same_card(manual_card("  ---- Marriage card of MRIN 7 ----"), printed_card(rig.bytes()));
}

}  // namespace
