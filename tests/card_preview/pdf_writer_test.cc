// The PDF made page by page: its bytes leave while the pages are drawn, and a failing sink
// stops it with the sink's own error.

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
  std::string bytes;
  PdfWriter writer([&](std::string_view piece) { bytes.append(piece); });
  std::size_t after_ten = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    writer.add_page(pages[i]);
    if (i == 9) after_ten = bytes.size();
  }
  const std::size_t before_finish = bytes.size();
  writer.finish();
  EXPECT_EQ(writer.pages(), 100u);
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
  EXPECT_NE(bytes.find("%%EOF", bytes.size() - 16), std::string::npos);
  // The pages' contents are out before the end: only the fonts and the index wait for it.
  EXPECT_GT(after_ten, 0u);
  EXPECT_GT(before_finish, 5 * after_ten);
}

TEST(PdfWriter, AFailingSinkStopsTheDocumentWithItsError) {
  const std::vector<Page> pages = hundred_cards();
  int calls_after_failure = 0;
  bool failed = false;
  try {
    PdfWriter writer([&](std::string_view) {
      if (failed) ++calls_after_failure;
      failed = true;
      throw std::runtime_error("disk full");
    });
    for (const Page& page : pages) writer.add_page(page);
    writer.finish();
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "disk full");
  }
  EXPECT_EQ(calls_after_failure, 0);
}

TEST(PdfWriter, ADocumentWithoutPagesIsAnError) {
  PdfWriter writer([](std::string_view) {});
  EXPECT_THROW(writer.finish(), RenderError);
  EXPECT_THROW(render_pdf({}), RenderError);
}

TEST(PdfWriter, AnAbandonedDocumentWritesNothingMore) {
  std::size_t calls = 0;
  {
    PdfWriter writer([&](std::string_view) { ++calls; });
    writer.add_page(hundred_cards()[0]);
    calls = 0;
  }
  EXPECT_EQ(calls, 0u);
}

}  // namespace
}  // namespace card_preview
