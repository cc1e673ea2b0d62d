// build/zeb-cards over a varied database (names and places that rarely repeat, damaged
// records, long chains), its layouts made on worker threads and its stream written on a thread
// of its own: it ends cleanly (in the ThreadSanitizer build: with no report) and its printer
// stream is the one the cards give printed one record after another on one thread; its PNG
// images, drawn on several threads, are each there and whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_batch/card_list.h"
#include "card_printer/card_form.h"
#include "card_printer/card_pipeline.h"
#include "card_printer/options.h"
#include "tests/support/recording_printer.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"
#include "tools/varied_database.h"

namespace {

namespace fs = std::filesystem;

// The cards of `numbers` one after another on this thread.
void print_one_by_one(card_printer::CardEnvironment& env, card_printer::CardKind kind,
                      const std::vector<std::uint32_t>& numbers) {
  std::vector<float> values(numbers.begin(), numbers.end());
  card_printer::ListValues list(std::move(values));
  card_printer::print_cards_in_order(env, kind, list, 0);
}

TEST(ZebCardsThreads, AVariedDatabasePrintsAsOneCardAfterAnother) {
  test_support::TempDir temp;
  const fs::path dir = temp / "work";
  fs::create_directories(dir);
  paf::DatabaseBuilder builder;
  varied::build_varied_database(builder, {3000, 5});
  builder.write(dir / "data");

  for (const std::string codes : {"FN GN L20 A2 O3", "FY L32 AN"}) {
    SCOPED_TRACE(codes);
    const test_support::ShellOutcome run = test_support::run_shell(
        dir,
        test_support::quoted(ZEB_CARDS_BINARY) + " --people all --marriages all --options " +
            test_support::quoted(codes) + " --output cards.prn --force --quiet data",
        temp.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");  // no report of a sanitizer either

    const paf::Database db = builder.database();
    card_batch::CardChoice choice;
    choice.people = card_batch::RecordSelection{true, {}};
    choice.marriages = card_batch::RecordSelection{true, {}};
    const card_batch::CardList cards = card_batch::choose_cards(db, choice);
    ASSERT_GT(cards.people.size(), 2000u);
    ASSERT_GT(cards.marriages.size(), 500u);
    const card_printer::CardForm form = card_printer::resolve_card_form(
        card_printer::parse_option_string(card_printer::normalise_command_line("<> " + codes)));
    const card_printer::BoxCharacters box =
        card_printer::choose_box_characters(form, card_printer::kInitialReplacementCharacters);
    test_support::RecordingPrinter printer;
    card_printer::AlwaysContinue prompts;
    card_printer::CardEnvironment env{form, box, db, printer, prompts};
    print_one_by_one(env, card_printer::CardKind::kIndividual, cards.people);
    print_one_by_one(env, card_printer::CardKind::kMarriage, cards.marriages);

    const std::string printed = test_support::read_file(dir / "cards.prn");
    EXPECT_EQ(printed.size(), printer.bytes().size());
    EXPECT_TRUE(printed == printer.bytes());
  }
}

TEST(ZebCardsThreads, PngImagesDrawnOnSeveralThreadsAreAllThere) {
  test_support::TempDir temp;
  const fs::path dir = temp / "work";
  fs::create_directories(dir);
  paf::DatabaseBuilder builder;
  varied::build_varied_database(builder, {300, 6});
  builder.write(dir / "data");
  const test_support::ShellOutcome run = test_support::run_shell(
      dir, test_support::quoted(ZEB_CARDS_BINARY) + " --people 1-40 --png card --quiet data",
      temp.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::size_t images = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "data") continue;
    EXPECT_EQ(name.rfind("card-", 0), 0u) << name;  // no temporary left
    EXPECT_EQ(test_support::read_file(entry.path()).substr(1, 3), "PNG") << name;
    ++images;
  }
  EXPECT_GE(images, 40u);
}

}  // namespace
