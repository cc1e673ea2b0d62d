/*
 * Runs the main menu on a simulated DOS console with scripted keys and checks which cards it asks
 * for, what it shows and what it sends to the printer. The two card printers are replaced by
 * functions that note the value passed and the number stored in the record, so selection is tested
 * without printing cards. Typing 0 ends a run with result 0; a script that runs out ends it with
 * dos::EndOfInput, which some tests use to stop at a question and look at the screen. A hook on
 * the fixture's console notes two screen rows before each wait for a key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_printer/options.h"
#include "dos/console.h"
#include "paf/database_builder.h"
#include "tests/support/recording_printer.h"
#include "tests/support/scripted_keys.h"
#include "tests/zeb/zeb_test_rig.h"
#include "zeb/console_prompts.h"
#include "zeb/main_menu.h"

namespace {

// One card the menu asked for: the value it was given and the record number of the record
// it was handed (0 for an all-zero record past the end of the file).
struct Printed {
  char kind;  // 'I' individual, 'M' marriage
  // The number as the menu passes it on, before it is rounded to a record number.
  float value;
  // Read from the first two bytes of the record, where numbered_database() put it.
  unsigned record;
  // Floats are compared exactly, so a case has to name the very float its text gives, such as
  // -0.4f for "-0.4".
  bool operator==(const Printed&) const = default;
};

// GoogleTest prints a failed comparison through this, for example as "I(2.5 -> 4)".
std::ostream& operator<<(std::ostream& out, const Printed& p) {
  return out << p.kind << "(" << p.value << " -> " << p.record << ")";
}

// Ten individuals and ten marriages; each record carries its own record number in its first
// two bytes.
paf::Database numbered_database() {
  paf::DatabaseBuilder builder;
  for (std::uint16_t n = 0; n < 10; ++n) {
    // The index starts at 0 and the stored number at 1, which leaves 0 free to mean a record past
    // the end. Value 3 therefore finds the record that carries 4.
    paf::write_u16(builder.individual_record(n).bytes.data(), static_cast<std::uint16_t>(n + 1));
    paf::write_u16(builder.marriage_record(n).bytes.data(), static_cast<std::uint16_t>(n + 1));
  }
  return builder.database();
}

class ZebMenu : public testing::Test {
 protected:
  ZebMenu() {
    // No pause between cards, so the scripts hold only menu keys and answers.
    form.pause = false;
    box = card_printer::choose_box_characters(form, card_printer::kInitialReplacementCharacters);
    // Stands in for the real card printer: it ignores the environment and sends nothing to
    // `printer`.
    printers.individual = [this](card_printer::CardEnvironment&, float v,
                                 const paf::IndividualRecord& r) {
      printed.push_back({'I', v, r.u16(0)});
    };
    printers.marriage = [this](card_printer::CardEnvironment&, float v,
                               const paf::MarriageRecord& r) {
      printed.push_back({'M', v, r.u16(0)});
    };
    // What the screen's first rows show whenever the program waits for a key.
    console.add_before_wait([this] {
      // The menu leaves row 1 empty and has its title on row 3, while a question stands on row 1,
      // so the two rows tell them apart. Tests that use a console of their own add nothing to
      // `waits`.
      waits.push_back(console.screen().row_text_trimmed(1) + "|" +
                      console.screen().row_text_trimmed(3));
    });
  }

  // Runs the menu on `on` (the fixture's console unless given), the cards' prompts with it.
  int run(dos::Console& on) {
    // The prompts read from the same console as the menu, so one script feeds both in order.
    zeb::ConsolePrompts prompts(on);
    card_printer::CardEnvironment env{form, box, db, printer, prompts};
    return zeb::run_main_menu(env, on, dir.path(), printers);
  }
  int run() { return run(console); }

  // The menu looks for RESET.ZEB here; the directory holds none unless a test writes it.
  zeb_test::TempDir dir;
  card_printer::CardForm form;
  card_printer::BoxCharacters box;
  paf::Database db = numbered_database();
  test_support::RecordingPrinter printer;
  test_support::ScriptedKeys keys;
  dos::Console console{keys};
  zeb::CardPrinters printers;
  std::vector<Printed> printed;
  std::vector<std::string> waits;
};

// Nothing before the bar, because row 1 is empty; the title keeps its leading blanks.
const std::string kMenuWait = "|                               K I N - T O O L S";

TEST(ZebSelection, RecordNumberIsValuePlusOneRoundedHalfToEven) {
  struct Case {
    float value;
    std::optional<std::uint64_t> record;
  };
  // One is added first, then a half goes to the even neighbour: 1.5 becomes 2.5 and gives 2, while
  // 2.5 becomes 3.5 and gives 4. A result below 1 is no record, so -0.5 (0.5, rounded to 0) has
  // none but -0.4 (0.6) gives 1. Huge values stop at 2 to the power 53.
  const std::vector<Case> cases = {
      {0, 1},
      {2.5f, 4},
      {1.5f, 2},
      {3.5f, 4},
      {0.5f, 2},
      {-0.4f, 1},
      {-0.5f, std::nullopt},
      {-1, std::nullopt},
      {65535, 65536},
      {1e30f, 9007199254740992ull},
      {-1e30f, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(card_printer::selected_record_number(c.value), c.record) << c.value;
  }
}

TEST(ZebSelection, ListValuesAreTheNonZeroTokens) {
  // Blanks separate the tokens and a token counts by its leading number, so "12X" is 12. Words and
  // zeros drop out; negative numbers and repeats stay.
  EXPECT_EQ(card_printer::list_values("3  7 0 12X"), (std::vector<float>{3, 7, 12}));
  EXPECT_EQ(card_printer::list_values(""), std::vector<float>{});
  EXPECT_EQ(card_printer::list_values("word 0 00 -2 2.5 5 5"),
            (std::vector<float>{-2, 2.5f, 5, 5}));
}

struct SelectionCase {
  std::string keys;  // the entry digit and the answers
  std::vector<Printed> printed;
};

TEST_F(ZebMenu, EntriesOneToSixPrintTheSelectedRecords) {
  // The first character is the menu entry and the rest are answers. A single value that names no
  // record is asked again, whereas in a list or a range it is skipped: "3-3" to 1 prints only 0
  // and 1. Ranges step by one from the start, so 1.5 to 4.5 reaches record 4 twice, and a start
  // above the end prints nothing. From 16777215 the range stops at 16777216, where adding one no
  // longer changes a float.
  const std::vector<SelectionCase> cases = {
      {"10\r", {{'I', 0, 1}}},
      {"12.5\r", {{'I', 2.5f, 4}}},
      {"11.5\r", {{'I', 1.5f, 2}}},
      {"1-1\r-0.5\r-0.4\r", {{'I', -0.4f, 1}}},
      {"1500\r", {{'I', 500, 0}}},
      {"11E30\r", {{'I', 1e30f, 0}}},
      {"1x\r3\r", {{'I', 3, 4}}},
      {"23  7 0 12X\r", {{'I', 3, 4}, {'I', 7, 8}, {'I', 12, 0}}},
      {"2\r", {}},
      {"2-1 2 2\r", {{'I', 2, 3}, {'I', 2, 3}}},
      {"2a,b\r4\r", {{'I', 4, 5}}},
      {"35\r3\r", {}},
      {"34\r4\r", {{'I', 4, 5}}},
      {"31.5\r4.5\r", {{'I', 1.5f, 2}, {'I', 2.5f, 4}, {'I', 3.5f, 4}, {'I', 4.5f, 6}}},
      {"3-3\r1\r", {{'I', 0, 1}, {'I', 1, 2}}},
      {"30\r0\r", {{'I', 0, 1}}},
      {"316777215\r16777300\r", {{'I', 16777215, 0}, {'I', 16777216, 0}}},
      {"42.5\r", {{'M', 2.5f, 4}}},
      {"4-2\r0\r", {{'M', 0, 1}}},
      {"53  7 0 12X\r", {{'M', 3, 4}, {'M', 7, 8}, {'M', 12, 0}}},
      {"61.5\r4.5\r", {{'M', 1.5f, 2}, {'M', 2.5f, 4}, {'M', 3.5f, 4}, {'M', 4.5f, 6}}},
      {"69\r8\r", {}},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.keys);
    // The fixture's list is shared by all cases of this test.
    printed.clear();
    test_support::ScriptedKeys case_keys;
    dos::Console case_console{case_keys};
    case_keys.type(c.keys);
    // Leaves the menu after the entry is done, so the run returns instead of running out of keys.
    case_keys.type("0");
    EXPECT_EQ(run(case_console), 0);
    EXPECT_EQ(case_keys.remaining(), 0u);
    EXPECT_EQ(printed, c.printed);
  }
}

TEST_F(ZebMenu, EntryPrompts) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1", "Enter RIN to print? "},
      {"2", "Enter RINs to print (separate RINs by spaces)? "},
      {"3", "Starting RIN? "},
      {"4", "Enter MRIN to print? "},
      {"5", "Enter MRINs to print (separate MRINs by spaces)? "},
      {"6", "Starting MRIN? "},
      {"7", "Press the <ENTER> key when the printer is ready...? "},
  };
  for (const auto& [entry, prompt] : cases) {
    test_support::ScriptedKeys case_keys;
    dos::Console case_console{case_keys};
    case_keys.type(entry);  // and then no more keys
    // The missing answer stops the run while the question is still on the screen.
    EXPECT_THROW(run(case_console), dos::EndOfInput);
    // The untrimmed row is used because the prompts end in a blank, and the cursor must stand just
    // after it.
    EXPECT_EQ(case_console.screen().row_text(1).substr(0, prompt.size()), prompt) << entry;
    EXPECT_EQ(case_console.screen().column(), static_cast<int>(prompt.size()) + 1) << entry;
  }
  test_support::ScriptedKeys range_keys;
  dos::Console range_console{range_keys};
  // Entry 6 with a first answer of 1, to reach the second question of a range.
  range_keys.type("61\r");
  EXPECT_THROW(run(range_console), dos::EndOfInput);
  EXPECT_EQ(range_console.screen().row_text_trimmed(1), "Starting MRIN? 1");
  EXPECT_EQ(range_console.screen().row_text_trimmed(2), "Ending MRIN?");
}

TEST_F(ZebMenu, KeysThatAreNoDigitDoNothing) {
  keys.type("a");
  keys.press("\r");
  keys.press(std::string(1, '\x1b'));
  keys.press(dos::extended_key(dos::scan::kF1));
  keys.press(dos::extended_key(dos::scan::kDown));
  keys.press(dos::ignored_key());
  keys.type(" ");
  keys.type("5");  // entry 5 at once, without Enter
  // An empty list prints nothing and returns to the menu.
  keys.type("\r");
  keys.type("0");
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(printed.empty());
  // Eight waits at the menu, then the list question, then the menu again.
  ASSERT_EQ(waits.size(), 10u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(waits[i], kMenuWait) << i;
  EXPECT_EQ(waits[8], "Enter MRINs to print (separate MRINs by spaces)?|");
  EXPECT_EQ(waits[9], kMenuWait);
}

// An extended key such as Up counts as any key too. The waits alternate between menu and screen:
// menu, 8, menu, 9, menu.
TEST_F(ZebMenu, InformationScreensReturnAfterAnyKey) {
  keys.type("8");
  keys.press(dos::extended_key(dos::scan::kUp));
  keys.type("9");
  keys.type("x");
  keys.type("0");
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(waits.size(), 5u);
  EXPECT_EQ(waits[0], kMenuWait);
  EXPECT_EQ(waits[1], "|");  // distribution terms: row 1 empty, row 3 empty
  EXPECT_EQ(waits[2], kMenuWait);
  EXPECT_EQ(waits[3], "|");
  EXPECT_EQ(waits[4], kMenuWait);
  EXPECT_TRUE(printer.bytes().empty());
}

TEST_F(ZebMenu, AlignmentCardGoesToThePrinter) {
  // Enter answers the question whether the printer is ready, and 0 quits afterwards.
  keys.type("7\r0");
  EXPECT_EQ(run(), 0);
  const std::string& bytes = printer.bytes();
  std::string first_line = "," + std::string(95, '-') + ",\r\n";
  EXPECT_EQ(bytes.substr(0, first_line.size()), first_line);
  std::size_t lines = 0;
  // The search goes on two bytes after each find, past the CR LF just counted.
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
       at = bytes.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 32u);
}

TEST_F(ZebMenu, QuitSendsTheResetFileAndClearsTheScreen) {
  // The file's bytes must reach the printer unchanged, with nothing before or after them.
  zeb_test::write_file(dir.path() / "RESET.ZEB", "\x1b@");
  keys.type("0");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(printer.bytes(), "\x1b@");
  for (int r = 1; r <= dos::kScreenRows; ++r) {
    EXPECT_EQ(console.screen().row_text_trimmed(r), "") << r;
  }
  // Blank text alone would not show the colour the screen was cleared to, so one cell is checked
  // for it.
  EXPECT_EQ(console.screen().cell(10, 10).background, dos::kBlue);
}

TEST_F(ZebMenu, QuitWithoutResetFileStillEnds) {
  keys.type("0");
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(printer.bytes().empty());
}

// The letters are passed over, and the end of the script must then come out as an exception
// instead of an endless wait.
TEST_F(ZebMenu, EndOfKeyboardInputAtTheMenuStops) {
  keys.type("xyz");
  EXPECT_THROW(run(), dos::EndOfInput);
}

}  // namespace
