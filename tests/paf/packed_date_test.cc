// Packed dates: the bit fields of the first three bytes, both ways.

#include "paf/packed_date.h"

#include <gtest/gtest.h>

namespace paf {
namespace {

bool operator==(const Date& a, const Date& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.qualifier == b.qualifier;
}

// Bytes as PAF stores them, and the fields they hold.
TEST(PackedDate, BytesAndFieldsBothWays) {
  const struct {
    PackedDate bytes;
    Date date;
  } cases[] = {
      {{115, 160, 150, 0}, {1850, 1, 5, Qualifier::kExact}},
      {{115, 160, 2, 0}, {1850, 0, 0, Qualifier::kExact}},
      {{62, 118, 62, 0}, {999, 12, 15, Qualifier::kExact}},
      {{0, 83, 38, 0}, {5, 6, 9, Qualifier::kExact}},
      {{115, 166, 150, 0}, {1850, 13, 5, Qualifier::kExact}},  // stored as it is, past 12
      {{0, 1, 129, 0}, {0, 3, 0, Qualifier::kAbout}},
      {{0, 0, 0, 0}, {0, 0, 0, Qualifier::kBefore}},  // an absent event: all zero
      {{0xFF, 0xFF, 0xFF, 0}, {4095, 31, 31, Qualifier::kAfter}},
      {{0x7D, 0x01, 0x7F, 0}, {2000, 2, 31, Qualifier::kAfter}},  // no such day, kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date.year);
    EXPECT_TRUE(unpack_date(c.bytes) == c.date);
    EXPECT_EQ(pack_date(c.date), c.bytes);
  }
}

// The fourth byte is no part of the date, and fields wider than theirs do not spill over.
TEST(PackedDate, OnlyTheFieldsOwnBitsAreUsed) {
  EXPECT_TRUE(unpack_date({115, 160, 150, 0xFF}) == unpack_date({115, 160, 150, 0}));
  EXPECT_EQ(pack_date({4096 + 1850, 32 + 1, 32 + 5, Qualifier::kExact}),
            pack_date({1850, 1, 5, Qualifier::kExact}));
}

// The two low bits of the third byte: 0 before, 1 about, 2 exact, 3 after.
TEST(PackedDate, TheQualifierBitsGiveTheirTexts) {
  const char* const texts[] = {"BEF", "ABT", "", "AFT"};
  for (unsigned char bits = 0; bits < 4; ++bits) {
    EXPECT_EQ(qualifier_text(
                  unpack_date({115, 160, static_cast<unsigned char>(148 + bits), 0}).qualifier),
              texts[bits]);
  }
}

}  // namespace
}  // namespace paf
