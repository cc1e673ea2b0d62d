// A GEDCOM file is told from a printer stream by its first bytes, in every encoding a GEDCOM
// file comes in, and as soon as the bytes decide it (a pipe may bring them one by one).

#include "card_preview/gedcom_start.h"

#include <gtest/gtest.h>

#include <string>

namespace card_preview {
namespace {

struct StartCase {
  const char* name;
  std::string bytes;
  StreamStart whole;  // the verdict on all of `bytes` at the end of the stream
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StreamStarts : public testing::TestWithParam<StartCase> {};

std::string utf16_little(std::string_view ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

std::string utf16_big(std::string_view ascii) {
  std::string out;
  for (char c : ascii) out += std::string{'\0', c};
  return out;
}

TEST_P(StreamStarts, AreToldApart) {
  const StartCase& c = GetParam();
  EXPECT_EQ(classify_stream_start(c.bytes, true), c.whole);
  // Byte by byte, the verdict never changes once it is given, and at the end it is the same.
  StreamStart seen = StreamStart::kUndecided;
  for (std::size_t n = 0; n <= c.bytes.size(); ++n) {
    const StreamStart now = classify_stream_start(c.bytes.substr(0, n), false);
    if (seen != StreamStart::kUndecided) {
      EXPECT_EQ(now, seen) << n << " bytes";
    }
    seen = now;
  }
  if (seen != StreamStart::kUndecided) {
    EXPECT_EQ(seen, c.whole);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamStarts,
    testing::Values(
        StartCase{"gedcom_5", "0 HEAD\r\n1 SOUR PAF\r\n", StreamStart::kGedcom},
        StartCase{"gedcom_with_bom",
                  "\xEF\xBB\xBF"
                  "0 HEAD\n1 GEDC\n",
                  StreamStart::kGedcom},
        StartCase{"lower_case_tag_and_blanks", "\r\n  0  head\n", StreamStart::kGedcom},
        StartCase{"header_alone", "0 HEAD", StreamStart::kGedcom},
        StartCase{"utf16_little_with_bom", "\xFF\xFE" + utf16_little("0 HEAD\r\n"),
                  StreamStart::kGedcom},
        StartCase{"utf16_big_with_bom", "\xFE\xFF" + utf16_big("0 HEAD\n"), StreamStart::kGedcom},
        StartCase{"utf16_little_without_bom", utf16_little("0 HEAD\n"), StreamStart::kGedcom},
        StartCase{"utf16_big_without_bom", utf16_big("0 HEAD\n"), StreamStart::kGedcom},
        StartCase{"printer_codes_first",
                  "\x1b\x0f\x1b"
                  "0"
                  "0 HEAD\n",
                  StreamStart::kPrinterBytes},
        StartCase{"card_text", "  INDIVIDUAL CARD: RIN= 1\r\n", StreamStart::kPrinterBytes},
        StartCase{"a_zero_that_starts_no_header", "0 HEADING\n", StreamStart::kPrinterBytes},
        StartCase{"another_record_first", "0 @I1@ INDI\n", StreamStart::kPrinterBytes},
        StartCase{"zero_without_blank", "0HEAD\n", StreamStart::kPrinterBytes},
        StartCase{"empty", "", StreamStart::kPrinterBytes},
        StartCase{"blanks_only", "   \r\n", StreamStart::kPrinterBytes},
        StartCase{"cut_header", "0 HE", StreamStart::kPrinterBytes},
        StartCase{"half_a_byte_order_mark", "\xEF\xBB", StreamStart::kPrinterBytes}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamStart, PrinterBytesAreKnownFromTheFirstByte) {
  EXPECT_EQ(classify_stream_start("\x1b", false), StreamStart::kPrinterBytes);
  EXPECT_EQ(classify_stream_start("I", false), StreamStart::kPrinterBytes);
}

TEST(StreamStart, ALongRunOfBlanksIsDecidedAtTheLimit) {
  EXPECT_EQ(classify_stream_start(std::string(kStreamStartLimit - 1, ' '), false),
            StreamStart::kUndecided);
  EXPECT_EQ(classify_stream_start(std::string(kStreamStartLimit, ' '), false),
            StreamStart::kPrinterBytes);
}

}  // namespace
}  // namespace card_preview
