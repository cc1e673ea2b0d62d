// The PDF made card by card: its bytes leave while the cards are drawn, on card pages and on
// sheets alike, and a failing sink stops it with the sink's own error.

#include "card_preview/pdf_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "card_preview/card_renderer.h"
#include "card_preview/escp_interpreter.h"
#include "tests/card_preview/card_streams.h"

namespace card_preview {
namespace {

// Drawing fills the font caches of cairo and fontconfig: emptied at the end, for the leak checker.
class ReleaseDrawingCaches : public testing::Environment {
 public:
  void TearDown() override { release_drawing_caches(); }
};
testing::Environment* const kReleaseDrawingCaches =
    testing::AddGlobalTestEnvironment(new ReleaseDrawingCaches);

std::vector<Page> hundred_cards() {
  std::vector<preview_test::CardLines> cards(100, preview_test::individual_card());
  return interpret(preview_test::card_stream(cards, true), {});
}

TEST(PdfWriter, HandsOverTheBytesAsThePagesAreDrawn) {
  const std::vector<Page> pages = hundred_cards();
  ASSERT_EQ(pages.size(), 100u);
  const struct {
    Paper paper;
    std::size_t sheets;
  } cases[] = {{Paper::kCard, 100}, {Paper::kLetter, 50}, {Paper::kA4, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(paper_title(c.paper));
    std::string bytes;
    PdfWriter writer([&](std::string_view piece) { bytes.append(piece); }, {c.paper});
    std::size_t after_ten = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      writer.add_page(pages[i]);
      if (i == 9) after_ten = bytes.size();
    }
    const std::size_t before_finish = bytes.size();
    writer.finish();
    EXPECT_EQ(writer.cards(), 100u);
    EXPECT_EQ(writer.sheets(), c.sheets);
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
    EXPECT_NE(bytes.find("%%EOF", bytes.size() - 16), std::string::npos);
    // The pages' contents are out before the end: only the fonts and the index wait for it.
    EXPECT_GT(after_ten, 0u);
    EXPECT_GT(before_finish, 5 * after_ten);
  }
}

TEST(PdfWriter, AnOddCardEndsOnASheetOfItsOwn) {
  std::vector<Page> pages = hundred_cards();
  pages.resize(3);
  std::string bytes;
  PdfWriter writer([&](std::string_view piece) { bytes.append(piece); }, {Paper::kLetter});
  for (const Page& page : pages) writer.add_page(page);
  EXPECT_EQ(writer.sheets(), 1u);  // the second sheet waits for a card
  writer.finish();
  EXPECT_EQ(writer.sheets(), 2u);
}

TEST(PdfWriter, AFailingSinkStopsTheDocumentWithItsError) {
  const std::vector<Page> pages = hundred_cards();
  int calls_after_failure = 0;
  bool failed = false;
  try {
    PdfWriter writer(
        [&](std::string_view) {
          if (failed) ++calls_after_failure;
          failed = true;
          throw std::runtime_error("disk full");
        },
        {});
    for (const Page& page : pages) writer.add_page(page);
    writer.finish();
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "disk full");
  }
  EXPECT_EQ(calls_after_failure, 0);
}

TEST(PdfWriter, ADocumentWithoutPagesIsAnError) {
  PdfWriter writer([](std::string_view) {}, {});
  EXPECT_THROW(writer.finish(), RenderError);
  EXPECT_THROW(render_pdf({}, {}), RenderError);
}

TEST(PdfWriter, AnAbandonedDocumentWritesNothingMore) {
  std::size_t calls = 0;
  {
    PdfWriter writer([&](std::string_view) { ++calls; }, {});
    writer.add_page(hundred_cards()[0]);
    calls = 0;
  }
  EXPECT_EQ(calls, 0u);
}

}  // namespace
}  // namespace card_preview
