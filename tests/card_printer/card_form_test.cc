// The form the cards take, resolved from the settings: a flag is yes only as Y, the numbers
// are rounded halves to even, an autofeed count or left offset below zero counts as none.
#include "card_printer/card_form.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/card_printer/settings_print.h"

namespace {

using Form = card_printer::CardForm;
using Settings = card_printer::CardSettings;

struct FormCase {
  Settings settings;
  Form form;
};

TEST(CardForm, ResolvedOnceFromTheSettings) {
  const std::vector<FormCase> cases = {
      {Settings{}, Form{}},
      {Settings{.pause = 'N', .form_feed = 'Y', .alternate = 'N', .autofeed = 'Y'},
       Form{.pause = false, .form_feed = true, .line_drawing = true, .autofeed = true}},
      // Only a capital Y is yes; any other alternate-character flag draws lines.
      {Settings{.pause = 'y', .form_feed = 'y', .alternate = 'y', .autofeed = 'y'},
       Form{.pause = false, .line_drawing = true}},
      {Settings{.pause = 0, .alternate = 0}, Form{.pause = false, .line_drawing = true}},
      // Halves to even.
      {Settings{.card_length = 32.5f, .autofeed = 'Y', .autofeed_count = 2.5f, .left_offset = 3.5f},
       Form{.card_length = 32, .autofeed = true, .autofeed_lines = 2, .left_offset = 4}},
      {Settings{.card_length = 33.5f, .autofeed_count = 0.5f, .left_offset = 2.5f},
       Form{.card_length = 34, .autofeed_lines = 0, .left_offset = 2}},
      // Below zero: no autofeed lines and no offset; the card length keeps its sign.
      {Settings{.card_length = -5, .autofeed_count = -4, .left_offset = -0.5f},
       Form{.card_length = -5}},
      {Settings{.card_length = 0, .left_offset = -3}, Form{.card_length = 0}},
      // Far beyond any card, still a number of lines.
      {Settings{.card_length = 1e30f, .autofeed_count = 1e30f, .left_offset = -1e30f},
       Form{.card_length = 1000000000, .autofeed_lines = 1000000000}},
      // The count is kept without autofeed; the cards use it only with autofeed.
      {Settings{.autofeed = 'N', .autofeed_count = 16}, Form{.autofeed_lines = 16}},
  };
  for (const FormCase& c : cases) {
    EXPECT_EQ(card_printer::resolve_card_form(c.settings), c.form)
        << testing::PrintToString(c.settings);
  }
}

TEST(CardForm, ACardTakesItsLengthAndTheAutofeedLinesBeforeIt) {
  EXPECT_EQ((Form{.card_length = 32}).lines_with_feed(), 32);
  EXPECT_EQ((Form{.card_length = 32, .autofeed = true, .autofeed_lines = 5}).lines_with_feed(), 37);
  EXPECT_EQ((Form{.card_length = 32, .autofeed = false, .autofeed_lines = 5}).lines_with_feed(),
            32);
}

}  // namespace
