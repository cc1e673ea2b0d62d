#include "card_printer/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error_stop.h"
#include "tests/card_printer/settings_print.h"

namespace {

using Settings = card_printer::CardSettings;

TEST(ZebCommandLine, DropsLeadingBlanksAndCapitalisesOnlyAsciiLetters) {
  EXPECT_EQ(card_printer::normalise_command_line("   <c:\\paf> wn  "), "<C:\\PAF> WN  ");
  EXPECT_EQ(card_printer::normalise_command_line("new"), "NEW");
  EXPECT_EQ(card_printer::normalise_command_line("<m\x81ller> fy"), "<M\x81LLER> FY");
  EXPECT_EQ(card_printer::normalise_command_line("    "), "");
  EXPECT_EQ(card_printer::normalise_command_line(""), "");
}

TEST(ZebCommandLine, NewIsTheFirstThreeLetters) {
  EXPECT_TRUE(card_printer::asks_for_new_options("NEW"));
  EXPECT_TRUE(card_printer::asks_for_new_options("NEWS"));
  EXPECT_TRUE(card_printer::asks_for_new_options("NEW <C:\\PAF>"));
  EXPECT_FALSE(card_printer::asks_for_new_options("NE"));
  EXPECT_FALSE(card_printer::asks_for_new_options("<C:\\PAF> FNNEW"));
  EXPECT_FALSE(card_printer::asks_for_new_options(""));
}

struct MergeCase {
  std::string command_line;
  std::string file_line;
  std::string merged;
};

TEST(ZebMerge, JoinsCommandLineAndFileLine) {
  const std::vector<MergeCase> cases = {
      {"", "NEW", "NEW"},
      {"<C:\\PAF> FN", "NEW", "<C:\\PAF> FNNEW"},
      {"<D:\\X> WN", "<C:\\Y> WYFY", "<D:\\X> WN WYFY"},
      {"P2", "<C:\\Y> WY", "P2<C:\\Y> WY"},
      {"<D:\\X>", "WYFN", "<D:\\X>WYFN"},  // file line without ">": all of it
      {"WN <X>", "<Y> FY", "WN <X> FY"},   // "<" anywhere in the command line
      {"<X>", "<A> B>C", "<X> B>C"},       // only the file line's first ">" counts
      {"<X>", "<A>", "<X>"},
      {"WN", "", "WN"},
  };
  for (const MergeCase& c : cases) {
    EXPECT_EQ(card_printer::merge_option_string(c.command_line, c.file_line), c.merged)
        << c.command_line << " + " << c.file_line;
  }
}

struct ParseCase {
  std::string option_string;
  card_printer::CardSettings expected;
};

// Each expected setting not named is the default.
TEST(ZebParse, OptionStringsGiveTheseSettings) {
  const std::vector<ParseCase> cases = {
      {"", Settings{}},
      {"NEW", Settings{}},
      {"<C:\\PAF> FNNEW", Settings{.data_path = "C:\\PAF"}},
      {"<C:\\PAF\\DATA> WYFNGNP1L32O 0A16",
       Settings{
           .data_path = "C:\\PAF\\DATA", .alternate = 'N', .autofeed = 'Y', .autofeed_count = 16}},
      {"<X> WYFYGYP2L08O11AN",
       Settings{
           .data_path = "X", .form_feed = 'Y', .port = "2", .card_length = 8, .left_offset = 11}},
      // A command line ending in A, F, G or W followed by the appended "NEW".
      {"<X> ANEW", Settings{.data_path = "X"}},
      {"<X> FYFNEW", Settings{.data_path = "X"}},
      {"<X> GNEW", Settings{.data_path = "X", .alternate = 'N'}},
      {"<X> WNEW", Settings{.data_path = "X", .pause = 'N'}},
      // The command line's own codes come first; the file's path letters are codes too (every
      // setting, in the order of the option string).
      {"<D:\\X> WN <C:\\Y> WYFYGNP3L20O 5A10",
       Settings{"D:\\X", 'N', 'Y', 'N', "3", 20, 'Y', 10, 5}},
      {"P2<C:\\PAF\\DATA> WYFNGNP1L32O 0A16",
       Settings{.alternate = 'N', .port = "2", .autofeed = 'Y'}},
      // N wins over Y for the pause and form-feed flags, in either order.
      {"<X> WYWN", Settings{.data_path = "X", .pause = 'N'}},
      {"<X> WNWY", Settings{.data_path = "X", .pause = 'N'}},
      {"<X> FNFY", Settings{.data_path = "X"}},
      {"<X> FY", Settings{.data_path = "X", .form_feed = 'Y'}},
      // GY does nothing; only GN selects the line-drawing characters.
      {"<X> GY", Settings{.data_path = "X"}},
      // Card length: two characters must follow; the first L counts; 0 becomes 32.
      {"<X> L5", Settings{.data_path = "X"}},
      {"<X> L 5", Settings{.data_path = "X", .card_length = 5}},
      {"<X> L100", Settings{.data_path = "X", .card_length = 10}},
      {"<X> LXY", Settings{.data_path = "X"}},
      {"<X> L00", Settings{.data_path = "X"}},
      {"<X> L10L20", Settings{.data_path = "X", .card_length = 10}},
      {"<X> L5X", Settings{.data_path = "X", .card_length = 5}},
      // Autofeed: A with whatever follows; AN anywhere wins.
      {"<X> A", Settings{.data_path = "X", .autofeed = 'Y'}},
      {"<X> A5", Settings{.data_path = "X", .autofeed = 'Y', .autofeed_count = 5}},
      {"<X> A16", Settings{.data_path = "X", .autofeed = 'Y', .autofeed_count = 16}},
      {"<X> A16AN", Settings{.data_path = "X"}},
      {"<X> A123", Settings{.data_path = "X", .autofeed = 'Y', .autofeed_count = 12}},
      // Printer port: the one character after P; P last gives the default.
      {"<X> P", Settings{.data_path = "X"}},
      {"<X> PX", Settings{.data_path = "X", .port = "X"}},
      {"<X> P P2", Settings{.data_path = "X", .port = " "}},
      // Left offset.
      {"<X> O", Settings{.data_path = "X"}},
      {"<X> O3", Settings{.data_path = "X", .left_offset = 3}},
      {"<X> O-1", Settings{.data_path = "X", .left_offset = -1}},
      {"<X> O.5", Settings{.data_path = "X", .left_offset = 0.5f}},
      // Codes inside the brackets are part of the path, not codes.
      {"<WNFYGNP2L10A5O3>", Settings{.data_path = "WNFYGNP2L10A5O3"}},
      {"<A>B>WN", Settings{.data_path = "A", .pause = 'N'}},
      {"<>WN", Settings{.pause = 'N'}},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(card_printer::parse_option_string(c.option_string), c.expected) << c.option_string;
  }
}

TEST(ZebParse, OpeningBracketWithoutClosingOneStops) {
  for (std::string text : {"<C:\\PAF WN", "<", "<C:\\PAF WNNEW"}) {
    try {
      card_printer::parse_option_string(text);
      ADD_FAILURE() << text << " did not stop";
    } catch (const platform::ErrorStop& stop) {
      EXPECT_STREQ(stop.what(), "Missing > after the data path");
    }
  }
}

struct BoxCase {
  bool line_drawing;
  std::string replacement;
  card_printer::BoxCharacters expected;
};

TEST(ZebBoxCharacters, ChosenFromTheAlternateCharacterFlag) {
  const std::vector<BoxCase> cases = {
      {false, ",,'''-, ", {",", ",", "'", "'", "'", "-", ",", " "}},
      {false, "abcdefgh", {"a", "b", "c", "d", "e", "f", "g", "h"}},
      {false, "abcdefghij", {"a", "b", "c", "d", "e", "f", "g", "h"}},
      {false, "abc", {"a", "b", "c", "", "", "", "", ""}},
      {true, "abcdefgh", {"\xDA", "\xBF", "\xC0", "\xD9", "\xB3", "\xC4", "\xC2", " "}},
  };
  for (const BoxCase& c : cases) {
    card_printer::CardForm form;
    form.line_drawing = c.line_drawing;
    EXPECT_EQ(card_printer::choose_box_characters(form, c.replacement), c.expected)
        << c.line_drawing << " " << c.replacement;
  }
}

}  // namespace
