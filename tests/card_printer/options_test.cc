#include "card_printer/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error_stop.h"
#include "tests/card_printer/settings_of.h"

namespace {

using card_printer::CardSettings;
using card_test::settings_of;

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

TEST(ZebParse, OptionStringsGiveTheseSettings) {
  const std::vector<ParseCase> cases = {
      {"", settings_of("", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"NEW", settings_of("", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<C:\\PAF> FNNEW", settings_of("C:\\PAF", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<C:\\PAF\\DATA> WYFNGNP1L32O 0A16",
       settings_of("C:\\PAF\\DATA", 'Y', 'N', 'N', "1", 32, 'Y', 16, 0)},
      {"<X> WYFYGYP2L08O11AN", settings_of("X", 'Y', 'Y', 'Y', "2", 8, 'N', 0, 11)},
      // A command line ending in A, F, G or W followed by the appended "NEW".
      {"<X> ANEW", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<X> FYFNEW", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<X> GNEW", settings_of("X", 'Y', 'N', 'N', "1", 32, 'N', 0, 0)},
      {"<X> WNEW", settings_of("X", 'N', 'N', 'Y', "1", 32, 'N', 0, 0)},
      // The command line's own codes come first; the file's path letters are codes too.
      {"<D:\\X> WN <C:\\Y> WYFYGNP3L20O 5A10",
       settings_of("D:\\X", 'N', 'Y', 'N', "3", 20, 'Y', 10, 5)},
      {"P2<C:\\PAF\\DATA> WYFNGNP1L32O 0A16", settings_of("", 'Y', 'N', 'N', "2", 32, 'Y', 0, 0)},
      // N wins over Y for the pause and form-feed flags, in either order.
      {"<X> WYWN", settings_of("X", 'N', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<X> WNWY", settings_of("X", 'N', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<X> FNFY", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<X> FY", settings_of("X", 'Y', 'Y', 'Y', "1", 32, 'N', 0, 0)},
      // GY does nothing; only GN selects the line-drawing characters.
      {"<X> GY", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0)},
      // Card length: two characters must follow; the first L counts; 0 becomes 32.
      {"<X> L5", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<X> L 5", settings_of("X", 'Y', 'N', 'Y', "1", 5, 'N', 0, 0)},
      {"<X> L100", settings_of("X", 'Y', 'N', 'Y', "1", 10, 'N', 0, 0)},
      {"<X> LXY", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<X> L00", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<X> L10L20", settings_of("X", 'Y', 'N', 'Y', "1", 10, 'N', 0, 0)},
      {"<X> L5X", settings_of("X", 'Y', 'N', 'Y', "1", 5, 'N', 0, 0)},
      // Autofeed: A with whatever follows; AN anywhere wins.
      {"<X> A", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'Y', 0, 0)},
      {"<X> A5", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'Y', 5, 0)},
      {"<X> A16", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'Y', 16, 0)},
      {"<X> A16AN", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<X> A123", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'Y', 12, 0)},
      // Printer port: the one character after P; P last gives the default.
      {"<X> P", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<X> PX", settings_of("X", 'Y', 'N', 'Y', "X", 32, 'N', 0, 0)},
      {"<X> P P2", settings_of("X", 'Y', 'N', 'Y', " ", 32, 'N', 0, 0)},
      // Left offset.
      {"<X> O", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<X> O3", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'N', 0, 3)},
      {"<X> O-1", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'N', 0, -1)},
      {"<X> O.5", settings_of("X", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0.5f)},
      // Codes inside the brackets are part of the path, not codes.
      {"<WNFYGNP2L10A5O3>", settings_of("WNFYGNP2L10A5O3", 'Y', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<A>B>WN", settings_of("A", 'N', 'N', 'Y', "1", 32, 'N', 0, 0)},
      {"<>WN", settings_of("", 'N', 'N', 'Y', "1", 32, 'N', 0, 0)},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.option_string);
    card_printer::CardSettings s = card_printer::parse_option_string(c.option_string);
    const card_printer::CardSettings& e = c.expected;
    EXPECT_EQ(s.data_path, e.data_path);
    EXPECT_EQ(s.pause, e.pause);
    EXPECT_EQ(s.form_feed, e.form_feed);
    EXPECT_EQ(s.alternate, e.alternate);
    EXPECT_EQ(s.port, e.port);
    EXPECT_EQ(s.card_length, e.card_length);
    EXPECT_EQ(s.autofeed, e.autofeed);
    EXPECT_EQ(s.autofeed_count, e.autofeed_count);
    EXPECT_EQ(s.left_offset, e.left_offset);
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
  char alternate;
  std::string replacement;
  std::vector<std::string> expected;  // top-left ... fill
};

TEST(ZebBoxCharacters, ChosenFromTheAlternateCharacterFlag) {
  const std::vector<BoxCase> cases = {
      {'Y', ",,'''-, ", {",", ",", "'", "'", "'", "-", ",", " "}},
      {'Y', "abcdefgh", {"a", "b", "c", "d", "e", "f", "g", "h"}},
      {'Y', "abcdefghij", {"a", "b", "c", "d", "e", "f", "g", "h"}},
      {'Y', "abc", {"a", "b", "c", "", "", "", "", ""}},
      {'N', "abcdefgh", {"\xDA", "\xBF", "\xC0", "\xD9", "\xB3", "\xC4", "\xC2", " "}},
  };
  for (const BoxCase& c : cases) {
    card_printer::CardSettings settings;
    settings.alternate = c.alternate;
    card_printer::BoxCharacters box = card_printer::choose_box_characters(settings, c.replacement);
    std::vector<std::string> got = {box.top_left, box.top_right,  box.bottom_left, box.bottom_right,
                                    box.vertical, box.horizontal, box.tee,         box.fill};
    EXPECT_EQ(got, c.expected) << c.alternate << " " << c.replacement;
  }
}

}  // namespace
