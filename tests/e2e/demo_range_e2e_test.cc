// Whole ranges of the demo database through build/zeb with "WN": every individual and every
// marriage prints without any prompt but the overflow prompts, and the printer file holds
// exactly the cards the card functions print for the same records. An overflow answered I
// drops the rest of that record only.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "card_printer/card_form.h"
#include "card_printer/individual_card.h"
#include "card_printer/marriage_card.h"
#include "card_printer/options.h"
#include "tests/support/pty_session.h"
#include "tests/support/recording_printer.h"
#include "tests/support/scripted_keys.h"
#include "tests/support/temp_dir.h"
#include "tools/demo_family.h"
#include "zeb/console_prompts.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr std::string_view kOptions = "<data> WN FN GN P1 L32 AN O 0";
constexpr std::string_view kOverflowPrompt = "'C'ontinue or 'I'gnore rest of card:";

class DemoRange : public testing::Test {
 protected:
  void SetUp() override {
    paf::DatabaseBuilder builder;
    demo::build_demo_family(builder);
    builder.write(dir_ / "data");
    db_ = builder.database();
    individuals_ = static_cast<int>(db_.individual_file().record_count()) - 1;
    marriages_ = static_cast<int>(db_.marriage_file().record_count()) - 1;
  }

  std::string printed() const {
    std::ifstream in(dir_ / "lpt1.out", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The bytes the card functions print for RINs (or MRINs) first..last, answering every
  // overflow prompt with the next of `answers` (C when they run out).
  std::string expected(bool marriages, int first, int last, std::string answers) {
    const card_printer::CardForm form =
        card_printer::resolve_card_form(card_printer::parse_option_string(kOptions));
    const card_printer::BoxCharacters box = card_printer::choose_box_characters(form, "");
    test_support::ScriptedKeys keys;
    answers += std::string(200, 'C');
    keys.type(answers);
    dos::Console console(keys);
    zeb::ConsolePrompts prompts(console);
    test_support::RecordingPrinter printer;
    card_printer::CardEnvironment env{form, box, db_, printer, prompts};
    for (int n = first; n <= last; ++n) {
      if (marriages) {
        card_printer::print_marriage_card(env, static_cast<float>(n), db_.marriage(n));
      } else {
        card_printer::print_individual_card(env, static_cast<float>(n), db_.individual(n));
      }
    }
    return printer.bytes();
  }

  // Types the range entry, then answers each overflow prompt from `answers` (C after them)
  // until the menu is back. Returns how many prompts there were; fails on any other prompt.
  int print_range(PtySession& s, char entry, int first, int last, std::string_view answers) {
    s.type(std::string(1, entry));
    EXPECT_TRUE(s.wait_for_text_at(1, 1, entry == '3' ? "Starting RIN? " : "Starting MRIN? "));
    s.type(std::to_string(first) + "\r");
    EXPECT_TRUE(s.wait_for_text_at(2, 1, entry == '3' ? "Ending RIN? " : "Ending MRIN? "));
    s.type(std::to_string(last) + "\r");
    int prompts = 0;
    for (;;) {
      // Either a fresh overflow prompt (nothing echoed after it yet) or the menu again.
      EXPECT_TRUE(s.wait_until(
          [&] {
            return s.row_text(1) == kOverflowPrompt ||
                   s.row_text(3).find("K I N") != std::string::npos;
          },
          "an overflow prompt or the menu", milliseconds(5000)));
      if (s.row_text(1) != kOverflowPrompt) break;
      const char answer = prompts < static_cast<int>(answers.size()) ? answers[prompts] : 'C';
      ++prompts;
      s.type(std::string(1, answer));
      EXPECT_TRUE(s.wait_until([&] { return s.row_text(1) != kOverflowPrompt; }, "the echo"));
      if (prompts > 500) break;
    }
    EXPECT_EQ(s.cursor().row, 23) << s.screen_dump();
    return prompts;
  }

  std::unique_ptr<PtySession> start() {
    LaunchOptions options;
    options.arguments = {std::string(kOptions)};
    options.working_directory = dir_;
    options.environment["ZEB_LPT1"] = (dir_ / "lpt1.out").string();
    return std::make_unique<PtySession>(ZEB_BINARY, options);
  }

  test_support::TempDir temp_;
  const fs::path dir_ = temp_.path();
  paf::Database db_;
  int individuals_ = 0;
  int marriages_ = 0;
};

TEST_F(DemoRange, EveryIndividualAndEveryMarriageWithOnlyOverflowPrompts) {
  ASSERT_GT(individuals_, 20);
  ASSERT_GT(marriages_, 5);
  auto s = start();
  ASSERT_TRUE(s->wait_for_text_at(3, 32, "K I N - T O O L S"));
  const int people_prompts = print_range(*s, '3', 1, individuals_, "");
  const int marriage_prompts = print_range(*s, '6', 1, marriages_, "");
  s->type("0");
  ASSERT_TRUE(s->wait_for_exit_code(0));

  const std::string people = expected(false, 1, individuals_, "");
  const std::string marriages = expected(true, 1, marriages_, "");
  const std::string bytes = printed();
  EXPECT_EQ(bytes, people + marriages);
  // The demo's largest family needs a continuation card on its marriage card; no individual
  // card of the demo is that long.
  EXPECT_EQ(people_prompts, 0);
  EXPECT_GT(marriage_prompts, 0);
  // FN: every card, continuation cards included, is exactly 32 lines.
  std::size_t lines = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
       at = bytes.find("\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines % 32, 0u);
}

TEST_F(DemoRange, AnIgnoreAnswerDropsOnlyTheRestOfThatRecord) {
  auto s = start();
  ASSERT_TRUE(s->wait_for_text_at(3, 32, "K I N - T O O L S"));
  // The first overflow prompt of the marriages is answered I; the later ones C.
  const int prompts = print_range(*s, '6', 1, marriages_, "I");
  s->type("0");
  ASSERT_TRUE(s->wait_for_exit_code(0));
  ASSERT_GT(prompts, 0);
  const std::string bytes = printed();
  EXPECT_EQ(bytes, expected(true, 1, marriages_, "I"));
  // The demo's first marriage to overflow is MRIN 4 (fourteen children): answered I, it gets
  // no continuation card, and the marriages after it still print.
  EXPECT_EQ(bytes.find("MARRIAGE CARD:  MRIN= 4       Page:"), std::string::npos);
  EXPECT_NE(bytes.find("MARRIAGE CARD:  MRIN= 5 \r\n"), std::string::npos);
}

}  // namespace
}  // namespace e2e
