// The selections, the command line and the choice of cards: what parses, what is refused and
// with which message, the filing order of a card box, the surname filter and family lines.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "card_batch/batch_command_line.h"
#include "card_batch/card_list.h"
#include "card_batch/card_source.h"
#include "card_batch/record_selection.h"
#include "paf/database_builder.h"
#include "platform/error_stop.h"
#include "platform/option_table.h"
#include "tests/support/family_line_family.h"
#include "tests/support/temp_dir.h"

namespace card_batch {
namespace {

// Parses and expands a selection with every number taken as in use, so that the tests calling it
// see only the effects of parsing, order and the upper limit.
std::vector<std::uint32_t> numbers(std::string_view text, std::uint32_t last) {
  return selected_numbers(parse_selection("--people", text), last, "RIN",
                          [](std::uint32_t) { return true; });
}

TEST(Selection, NumbersAndRangesComeOutAscendingAndOnce) {
  EXPECT_EQ(numbers("1-3,305,410-412", 500),
            (std::vector<std::uint32_t>{1, 2, 3, 305, 410, 411, 412}));
  // Blanks around a part are ignored, and 3 appears once although both 2-4 and the single 3 name
  // it.
  EXPECT_EQ(numbers("7, 2-4 ,3", 10), (std::vector<std::uint32_t>{2, 3, 4, 7}));
  EXPECT_EQ(numbers("5-5", 5), (std::vector<std::uint32_t>{5}));
  EXPECT_EQ(numbers("all", 3), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST(Selection, AllTakesOnlyTheRecordsInUse) {
  const auto odd = [](std::uint32_t n) { return n % 2 == 1; };
  // The last argument tells which records are in use. With "all" and a last number of 6, the even
  // ones drop out and 1, 3 and 5 remain.
  EXPECT_EQ(selected_numbers(parse_selection("--people", "all"), 6, "RIN", odd),
            (std::vector<std::uint32_t>{1, 3, 5}));
}

TEST(Selection, WhatDoesNotParseIsRefusedNamingThePart) {
  const struct {
    const char* text;
    const char* part;
  } cases[] = {{"", "\"\""},       {"abc", "\"abc\""},     {"1,,2", "\"\""},
               {"3-1", "\"3-1\""}, {"0", "\"0\""},         {"1-", "\"1-\""},
               {"-4", "\"-4\""},   {"1-2-3", "\"1-2-3\""}, {"12345678901", "\"12345678901\""},
               {"1;2", "\"1;2\""}, {"ALL", "\"ALL\""}};
  // The message quotes the single part that failed: "1,,2" is blamed on its empty middle part,
  // shown as "". 12345678901 is too large for 32 bits, and "ALL" fails because the word is taken
  // in small letters only.
  for (const auto& c : cases) {
    try {
      parse_selection("--marriages", c.text);
      // Reached only when parsing did not throw; without it an accepted bad text would pass the
      // test silently.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const platform::UsageError& error) {
      const std::string message = error.what();
      // Searching backwards from position 0 can match only at the start, so this is a test for a
      // prefix.
      EXPECT_EQ(message.rfind("--marriages: cannot use ", 0), 0u) << message;
      EXPECT_NE(message.find(c.part), std::string::npos) << message;
    }
  }
}

TEST(Selection, ANumberBeyondTheDatabaseIsNamed) {
  const auto message = [](std::string_view text, std::uint32_t last) -> std::string {
    try {
      // The numbers are thrown away; only whether the call throws, and with which text, matters
      // here.
      numbers(text, last);
    } catch (const platform::ErrorStop& error) {
      return error.what();
    }
    return "accepted";
  };
  EXPECT_EQ(message("1-3,305", 300), "RIN 305 is beyond the database (its last RIN is 300)");
  // The first number past the end is named, not the end of the range: 290-310 against 300 reports
  // 301.
  EXPECT_EQ(message("290-310", 300), "RIN 301 is beyond the database (its last RIN is 300)");
  EXPECT_EQ(message("1", 0), "RIN 1 is beyond the database (its last RIN is 0)");
  // "all" names no number of its own, so an empty database gives an empty list instead of an
  // error.
  EXPECT_EQ(message("all", 0), "accepted");
}

BatchCommand parsed(std::vector<std::string> arguments) {
  return parse_batch_command_line(arguments);
}

TEST(CommandLine, OptionsTakeTheirValueAfterABlankOrAnEqualsSign) {
  const BatchCommand c = parsed({"--people=1-3", "--marriages", "all", "--order", "name",
                                 "--surname", "Doe", "--options", "FY L20", "--config", "--pdf",
                                 "c.pdf", "--output", "|lp", "--force", "--quiet", "data"});
  EXPECT_EQ(c.source, "data");
  // Stops the test here if either selection is absent, since the lines below read through both.
  ASSERT_TRUE(c.people && c.marriages);
  EXPECT_EQ(c.people->ranges.size(), 1u);
  EXPECT_TRUE(c.marriages->all);
  EXPECT_EQ(c.order, CardOrder::kName);
  EXPECT_EQ(c.surname, "Doe");
  EXPECT_EQ(c.option_codes, "FY L20");
  EXPECT_TRUE(c.config && c.force && c.quiet);
  EXPECT_EQ(c.pdf_path, "c.pdf");
  EXPECT_EQ(c.output, "|lp");
  // After "--" an argument is no longer taken as an option, so a source may begin with hyphens.
  EXPECT_EQ(parsed({"--people", "all", "--png", "card", "--", "--odd-name"}).source, "--odd-name");
  // The help request wins over the unknown option that follows it, which would otherwise be
  // refused.
  EXPECT_EQ(parsed({"--help", "--no-such"}).info, platform::InfoRequest::kHelp);
  EXPECT_EQ(parsed({"-h"}).info, platform::InfoRequest::kHelp);
  EXPECT_EQ(parsed({"--version"}).info, platform::InfoRequest::kVersion);
  // Every code of zeb, in either letter case, with its values.
  EXPECT_EQ(parsed({"--people", "1", "--output", "x", "--options", "wy fn gy p2 l16 a03 o5", "d"})
                .option_codes,
            "wy fn gy p2 l16 a03 o5");
}

TEST(CommandLine, UnusableCommandLinesAreRefused) {
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"--people", "all", "--output", "x", "--colour", "d"}, "unknown option --colour"},
      {{"--people", "all", "--output", "x", "-q", "d"}, "unknown option -q"},
      {{"--people", "all", "--output", "x"}, "no SOURCE given"},
      {{"--people", "all", "--output", "x", "a", "b"}, "more than one SOURCE: b"},
      {{"--output", "x", "d"}, "no cards chosen"},
      {{"--people", "all", "d"}, "no output chosen"},
      {{"--people", "all", "--output", "x", "--order", "age", "d"}, "--order takes rin or name"},
      {{"--people", "all", "--output"}, "--output needs a value"},
      {{"--people", "all", "--output", "x", "--force=yes", "d"}, "--force takes no value"},
      {{"--people", "all", "--output", "", "d"}, "an empty file name"},
      {{"--people", "1-x", "--output", "x", "d"}, "--people: cannot use \"1-x\""},
      {{"--people", "all", "--output", "x", "--options", "<C:\\PAF> FY", "d"},
       "--options takes option codes only"},
      {{"--people", "all", "--output", "x", "--options", "FY X2", "d"},
       "--options: X is no option code (W, F, G, P, L, A, O)"},
      {{"--people", "all", "--output", "x", "--options=fy q", "d"},
       "--options: q is no option code"},
  };
  for (const auto& c : cases) {
    try {
      parse_batch_command_line(c.arguments);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const platform::UsageError& error) {
      // Looks for the expected words anywhere in the message, so a case may give just the telling
      // part of it.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// A family to file: accented surnames, equal surnames with different given names, equal names
// with different RINs, a person without any name, and an empty record.
paf::DatabaseBuilder filing_family() {
  paf::DatabaseBuilder b;
  const auto person = [&](std::uint16_t rin, std::string surname, std::vector<std::string> given) {
    paf::Person p;
    p.surname = std::move(surname);
    p.given_names = std::move(given);
    b.person(rin, p);
  };
  person(1, "Zeller", {"Adam"});
  person(2, "M\x81ller", {"Karl"});  // Müller in code page 437
  person(3, "Muller", {"Anna"});
  // The literal is in two pieces because a hex escape takes in every hex digit after it: joined,
  // the b and e of "berg" would become part of the escape. "\x81ller" needs no split, as l is no
  // hex digit.
  person(4,
         "\x8f"
         "berg",
         {"Olof"});  // Åberg
  person(5, "Doe", {"John"});
  person(6, "Doe", {"Ann", "Mary"});
  person(7, "", {});
  person(8, "Doe", {"Ann", "Mary"});
  person(9, "mcKay", {"Ian"});
  // RIN 10 stays empty; RIN 11 makes the file long enough to hold it.
  person(11, "Brown", {"Paul"});
  // The arguments are the marriage number, the husband and the wife. Marriages 2 and 3 have the
  // accented or plain surname on the wife's side, which the surname tests below depend on.
  b.marriage(1, 5, 6, {}, {});
  b.marriage(2, 1, 4, {}, {});
  b.marriage(3, 11, 3, {}, {});
  return b;
}

// Runs a choice over the whole database unless told otherwise. A given surname is first brought to
// its filing form, as the choice expects; without one the filter stays unset and each surname
// passes.
CardList chosen(const paf::Database& db, CardOrder order, std::optional<std::string> surname = {},
                std::string_view people = "all", std::string_view marriages = "all") {
  CardChoice choice;
  choice.people = parse_selection("--people", people);
  choice.marriages = parse_selection("--marriages", marriages);
  if (surname) choice.surname = surname_for_filing(*surname);
  choice.order = order;
  return choose_cards(db, choice);
}

TEST(CardOrder, ByNameFilesAsACardBox) {
  const paf::Database db = filing_family().database();
  const CardList list = chosen(db, CardOrder::kName);
  // Åberg as Aberg; Brown; Doe Ann Mary (6 before 8), Doe John; McKay; Muller Anna before
  // Müller Karl (the given names decide, the accent does not); Zeller; the nameless last.
  EXPECT_EQ(list.people, (std::vector<std::uint32_t>{4, 11, 6, 8, 5, 9, 3, 2, 1, 7}));
  // Marriages by the husband's name: Brown (3), Doe (1), Zeller (2).
  EXPECT_EQ(list.marriages, (std::vector<std::uint32_t>{3, 1, 2}));
}

TEST(CardOrder, ByNumberIsTheDefaultAndAllLeavesOutEmptyRecords) {
  const paf::Database db = filing_family().database();
  const CardList list = chosen(db, CardOrder::kNumber);
  // RIN 7 is listed although it has no name, because its record is in use; RIN 10 was never
  // written and is left out.
  EXPECT_EQ(list.people, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
  EXPECT_EQ(list.marriages, (std::vector<std::uint32_t>{1, 2, 3}));
  // A range names the empty record too, as zeb's range prints it.
  EXPECT_EQ(chosen(db, CardOrder::kNumber, {}, "9-11", "1").people,
            (std::vector<std::uint32_t>{9, 10, 11}));
}

TEST(CardOrder, TheSurnameIsMatchedAsCardsAreFiled) {
  const paf::Database db = filing_family().database();
  EXPECT_EQ(chosen(db, CardOrder::kNumber, "doe").people, (std::vector<std::uint32_t>{5, 6, 8}));
  // Blanks around the surname do not count. Both spouses of marriage 1 are Does, yet it is listed
  // once.
  EXPECT_EQ(chosen(db, CardOrder::kNumber, " DOE ").marriages, (std::vector<std::uint32_t>{1}));
  // Müller files with Muller, so each spelling finds both.
  for (const char* spelling : {"Müller", "MÜLLER", "muller", "MULLER"}) {
    SCOPED_TRACE(spelling);
    // The database holds ü as the single byte 0x81 while these spellings are typed in the source
    // text, so the match has to be made on filing forms and not on raw bytes.
    EXPECT_EQ(chosen(db, CardOrder::kNumber, spelling).people, (std::vector<std::uint32_t>{2, 3}));
  }
  // A marriage comes with either spouse's surname.
  EXPECT_EQ(chosen(db, CardOrder::kNumber, "Muller").marriages, (std::vector<std::uint32_t>{3}));
  // Åberg is the wife in marriage 2 and the husband is Zeller, so a match on the husband alone
  // would miss it.
  EXPECT_EQ(chosen(db, CardOrder::kNumber, "Åberg").marriages, (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(chosen(db, CardOrder::kNumber, "aberg").marriages, (std::vector<std::uint32_t>{2}));
  EXPECT_TRUE(chosen(db, CardOrder::kNumber, "Nobody").people.empty());
}

TEST(CardOrder, EverySpellingOfAnAccentedSurnameFindsTheSameCards) {
  // The family stores Höglund, and Fredrik's HÖGLUND in capitals.
  const paf::Database db = family_line_family::family().database();
  for (const char* spelling :
       {"Höglund", "höglund", "HÖGLUND", "Hoglund", "HOGLUND", " hoglund "}) {
    SCOPED_TRACE(spelling);
    const CardList list = chosen(db, CardOrder::kNumber, spelling);
    EXPECT_EQ(list.people, (std::vector<std::uint32_t>{1, 4, 5, 6, 9, 10, 11}));
    EXPECT_EQ(list.marriages, (std::vector<std::uint32_t>{1, 2, 3, 4}));
  }
  // The whole surname has to match: one letter too few or too many finds nobody.
  EXPECT_TRUE(chosen(db, CardOrder::kNumber, "Hoglun").people.empty());
  EXPECT_TRUE(chosen(db, CardOrder::kNumber, "Höglunds").people.empty());
}

// The family in both forms, as zeb-cards opens them: a data directory and a GEDCOM file.
class FamilyLineCards : public testing::Test {
 protected:
  void SetUp() override {
    family_line_family::family().write(temp_ / "data");
    test_support::write_file(temp_ / "family.ged", family_line_family::gedcom());
  }
  CardSource open(const std::string& source) {
    // One local stream takes both kinds of output and is dropped on return, so import messages do
    // not reach the test's own output. The source name is relative to the temporary directory.
    std::ostringstream report;
    return open_card_source(source, temp_.path(), report, report);
  }
  test_support::TempDir temp_;
};

// Converts the 16-bit numbers of the family's tables to the 32-bit ones of a card list, because
// vectors of different element types cannot be compared.
std::vector<std::uint32_t> widened(const std::vector<std::uint16_t>& numbers) {
  return {numbers.begin(), numbers.end()};
}

TEST_F(FamilyLineCards, EachLineNarrowsThePeopleAndMarriagesOfBothForms) {
  for (const char* source : {"data", "family.ged"}) {
    const CardSource cards = open(source);
    for (const family_line_family::LineCase& c : family_line_family::line_cases()) {
      SCOPED_TRACE(std::string(source) + ": " + c.name);
      CardChoice choice;
      choice.people = parse_selection("--people", "all");
      choice.marriages = parse_selection("--marriages", "all");
      choice.line = c.request;
      const CardList list = choose_cards(cards.db, choice);
      const bool gedcom = std::string(source) == "family.ged";
      // A case may give a separate list of people for the GEDCOM form; where it gives none, both
      // forms must yield the same people. The marriages have one list for both.
      EXPECT_EQ(list.people, widened(gedcom ? c.gedcom_people.value_or(c.people) : c.people));
      EXPECT_EQ(list.marriages, widened(c.marriages));
      EXPECT_EQ(list.line_damage, c.damage);
    }
  }
}

TEST_F(FamilyLineCards, TheLineNarrowsTheRangesAndTheSurnameAndIsLaidOutInTheOrderAsked) {
  const CardSource cards = open("data");
  CardChoice choice;
  choice.people = parse_selection("--people", "1-10");
  choice.marriages = parse_selection("--marriages", "3-7");
  choice.surname = surname_for_filing("hoglund");
  // The fields are the root for descendants, the root for ancestors, the limit of generations and
  // whether spouses are included. An empty limit follows the line to its end.
  choice.line = {family_line_family::kAnders, std::nullopt, std::nullopt, true};
  CardList list = choose_cards(cards.db, choice);
  // The filters are combined, and a card must pass them all. RIN 11 also has this surname but lies
  // outside 1-10; of the surname's marriages 1 to 4, the range 3-7 leaves 3 and 4.
  EXPECT_EQ(list.people, (std::vector<std::uint32_t>{1, 4, 5, 6, 9, 10}));
  EXPECT_EQ(list.marriages, (std::vector<std::uint32_t>{3, 4}));
  choice.order = CardOrder::kName;
  choice.people = parse_selection("--people", "all");
  // The same choice is used again, so the surname has to be cleared: left set, it would drop
  // Nyström Greta from the result below.
  choice.surname.reset();
  // One generation up from Hans ends at his parents, which gives three people.
  choice.line = {std::nullopt, family_line_family::kHans, 1, false};
  list = choose_cards(cards.db, choice);
  // By name: Höglund Carl, Höglund Hans, Nyström Greta.
  EXPECT_EQ(list.people, (std::vector<std::uint32_t>{4, 9, 7}));
}

TEST_F(FamilyLineCards, ARootThatIsNoPersonIsRefusedNamingTheOption) {
  paf::DatabaseBuilder b = family_line_family::family();
  // The family ends at RIN 18, so adding RIN 20 leaves 19 as an empty record inside the database.
  // A root there gets a different message from one past the end.
  b.person(20, paf::Person{"Ek", {"Tor"}, 'M', {}, {}, {}, {}});
  b.write(temp_ / "longer");
  const CardSource cards = open("longer");
  const struct {
    paf::LineRequest line;
    const char* message;
  } cases[] = {
      {{21, std::nullopt, std::nullopt, false},
       "--descendants: RIN 21 is beyond the database (its last RIN is 20)"},
      {{1, 123456789, std::nullopt, false},
       "--ancestors: RIN 123456789 is beyond the database (its last RIN is 20)"},
      {{std::nullopt, 19, 2, true}, "--ancestors: RIN 19 holds no individual (an empty record)"},
  };
  // The second case has a valid root for descendants and a bad one for ancestors, so each root
  // must be checked. Its number does not fit in 16 bits and must be reported whole, not cut down
  // to some RIN that exists.
  for (const auto& c : cases) {
    CardChoice choice;
    choice.people = parse_selection("--people", "all");
    choice.line = c.line;
    try {
      choose_cards(cards.db, choice);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const platform::UsageError& error) {
      // The whole message is compared, so the option it names is checked along with the number.
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

TEST(PrintedName, SurnameAndGivenNamesAreThoseOfTheNameText) {
  const paf::Database db = filing_family().database();
  // The surname is stored as "mcKay" and comes out in capitals, while given names keep their
  // letter case and are joined by a blank. For the nameless RIN 7 both parts are empty texts, not
  // an error.
  EXPECT_EQ(printed_surname(db, db.individual(9)), "MCKAY");
  EXPECT_EQ(printed_given_names(db, db.individual(6)), "Ann Mary");
  EXPECT_EQ(printed_surname(db, db.individual(7)), "");
  EXPECT_EQ(printed_given_names(db, db.individual(7)), "");
}

}  // namespace
}  // namespace card_batch
