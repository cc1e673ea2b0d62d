// The pipeline that lays out the next records on other threads prints exactly what one card
// after another prints, every prompt in its place, whatever the answers; a layout played back
// gives the bytes of printing the card directly.
#include "card_printer/card_pipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_printer/card_layout.h"
#include "card_printer/card_output.h"
#include "card_printer/individual_card.h"
#include "card_printer/marriage_card.h"
#include "tests/card_printer/card_test_rig.h"
#include "tools/synthetic_database.h"
#include "zeb/console_prompts.h"

namespace {

using card_printer::CardLayout;

// Keys repeated from a pattern, for as many prompts as the cards ask.
class CyclingKeys : public dos::KeySource {
 public:
  explicit CyclingKeys(std::vector<dos::Key> pattern) : pattern_(std::move(pattern)) {}
  std::optional<dos::Key> next_key() override { return pattern_[given_++ % pattern_.size()]; }
  std::size_t given() const { return given_; }

 private:
  std::vector<dos::Key> pattern_;
  std::size_t given_ = 0;
};

// A synthetic database, and a family so large that its cards pass the bound of a layout made
// ahead (they are laid out again while printed).
paf::DatabaseBuilder mixed_database() {
  paf::DatabaseBuilder builder;
  synthetic::build_synthetic_database(builder, {1500, 7});
  std::vector<std::uint16_t> children;
  for (std::uint16_t rin = 2000; rin < 14000; ++rin) {
    builder.person(rin, paf::Person{"Many", {"Child"}, 'F', {}, {}, {}, {}});
    children.push_back(rin);
  }
  builder.person(1600, paf::Person{"Large", {"Father"}, 'M', {}, {}, {}, {}});
  builder.marriage(900, 1600, 0, {}, children);
  return builder;
}

struct Output {
  std::string bytes;
  std::size_t keys = 0;
  std::string screen;
};

Output print(const paf::Database& db, const card_printer::CardSettings& settings,
             card_printer::CardKind kind, const std::vector<float>& values,
             const std::vector<dos::Key>& keys, int workers) {
  CyclingKeys source(keys);
  dos::Console console(source);
  zeb::ConsolePrompts prompts(console);
  test_support::RecordingPrinter printer;
  const card_printer::CardForm form = card_printer::resolve_card_form(settings);
  const card_printer::BoxCharacters box = card_test::replacement_box();
  card_printer::CardEnvironment env{form, box, db, printer, prompts};
  card_printer::ListValues selection(values);
  card_printer::print_cards_in_order(env, kind, selection, workers);
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += console.screen().row_text(row) + "\n";
  return {printer.bytes(), source.given(), screen};
}

TEST(CardPipeline, PrintsWhatOneCardAfterAnotherPrints) {
  const paf::DatabaseBuilder builder = mixed_database();
  const paf::Database db = builder.database();
  std::vector<float> people;
  for (int rin = -2; rin <= 1700; ++rin) people.push_back(static_cast<float>(rin));
  people.push_back(1600);
  people.push_back(0.5f);
  people.push_back(1e12f);  // a record far past the end
  std::vector<float> marriages;
  for (int mrin = 0; mrin <= 950; ++mrin) marriages.push_back(static_cast<float>(mrin));

  struct Case {
    const char* name;
    char pause, form_feed, autofeed;
    float length, offset;
    std::vector<dos::Key> keys;
  };
  const std::vector<Case> cases = {
      {"continue always", 'N', 'N', 'N', 32, 0, {"C"}},
      {"ignore sometimes", 'N', 'N', 'Y', 20, 3, {"C", "c", "I", "x", "i"}},
      {"pause and form feeds", 'Y', 'Y', 'N', 32, 1, {"x", "\r", "C", "I", "\r"}},
  };
  for (const Case& c : cases) {
    card_printer::CardSettings settings = card_test::quiet_settings();
    settings.pause = c.pause;
    settings.form_feed = c.form_feed;
    settings.autofeed = c.autofeed;
    settings.autofeed_count = 2;
    settings.card_length = c.length;
    settings.left_offset = c.offset;
    for (auto [kind, values] : {std::pair{card_printer::CardKind::kIndividual, people},
                                std::pair{card_printer::CardKind::kMarriage, marriages}}) {
      const Output one_by_one = print(db, settings, kind, values, c.keys, 0);
      const Output ahead = print(db, settings, kind, values, c.keys, 3);
      EXPECT_EQ(ahead.bytes.size(), one_by_one.bytes.size()) << c.name;
      EXPECT_TRUE(ahead.bytes == one_by_one.bytes) << c.name;
      EXPECT_EQ(ahead.keys, one_by_one.keys) << c.name;
      EXPECT_EQ(ahead.screen, one_by_one.screen) << c.name;
    }
  }
}

// A single card printed as it is laid out gives the bytes of its layout played afterwards.
TEST(CardPipeline, ALayoutPlayedLaterGivesTheCardsBytes) {
  const paf::DatabaseBuilder builder = mixed_database();
  card_test::CardRig rig(builder);
  for (const std::uint16_t rin : std::initializer_list<std::uint16_t>{1, 17, 1600}) {
    rig.printer.clear();
    rig.keys.press("C");
    card_printer::CardEnvironment env = rig.env();
    card_printer::print_individual_card(env, rin, rig.db.individual(rin));
    const std::string direct = rig.bytes();

    rig.printer.clear();
    card_printer::LayoutContext context = env.layout_context();
    CardLayout layout(context.left_offset);
    card_printer::lay_out_individual_card(context, layout, rin, rig.db.individual(rin));
    card_printer::CardPlayer player(env);
    for (int i = 0; i < 2000; ++i) rig.keys.press("C");
    player.play(layout);
    EXPECT_TRUE(rig.bytes() == direct) << rin;
  }
}

}  // namespace
