/*
 * Checks the fixed-width place text that card_texts::place_text makes from four level pointers
 * into a name file. Each case describes its levels; a helper stores the text fields in a fresh
 * database, collects the pointers in a PlaceField and returns the joined text, which is compared
 * in full, trailing blanks included. Levels are given from 1 to 4 but appear in the text from 4 to
 * 1. One test walks the case table, the other pins the lengths of the shortest texts.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "card_texts/place_text.h"
#include "paf/database_builder.h"

namespace {

using namespace std::string_view_literals;

// One level of a place: absent (pointer 0), a stored 17-byte text field, or a pointer past
// the end of the name file.
struct Level {
  enum Kind { kAbsent, kField, kPastEnd } kind = kAbsent;
  std::string_view bytes;  // up to 17 bytes; the rest of the field is NUL
};

constexpr Level kAbsent{};
// A pointer past the end counts as a stored empty text, not as an absent level: at level 1 it
// gives ",," where an absent level gives ",,,".
constexpr Level kPastEnd{Level::kPastEnd, {}};
// A plain literal ends at its first NUL when it becomes a string_view, so bytes with a NUL inside
// need the sv suffix. The view does not own its bytes, which must outlive the Level.
constexpr Level field(std::string_view bytes) { return {Level::kField, bytes}; }

// The place text of four levels, level 1 first.
std::string place_text_of(const std::array<Level, 4>& levels) {
  paf::DatabaseBuilder builder;
  paf::PlaceField place;
  for (std::size_t i = 0; i < 4; ++i) {
    const Level& level = levels[i];
    if (level.kind == Level::kPastEnd) place.levels[i] = 60000;
    if (level.kind != Level::kField) continue;
    // Zero-filled first, so a shorter text is followed by NULs; a text of 17 bytes fills the field
    // and leaves no NUL to stop at.
    std::array<unsigned char, paf::kNameTextLength> text{};
    EXPECT_LE(level.bytes.size(), text.size());
    std::copy(level.bytes.begin(), level.bytes.end(), text.begin());
    place.levels[i] = builder.raw_text(text);
  }
  return card_texts::place_text(builder.database(), place);
}

struct PlaceCase {
  const char* what;
  // Levels left out of an initializer are absent, so {kUsa} is level 1 alone.
  std::array<Level, 4> levels;  // level 1 first
  std::string_view expected;
};

const Level kUsa = field("USA");
const Level kOregon = field("Oregon");
const Level kMarion = field("Marion");
const Level kSalem = field("Salem");

// Columns:                                                 12345678901234567890123456789012345
const std::vector<PlaceCase> kPlaceCases = {
    {"no levels", {}, ",,,                               "sv},
    {"level 1 with an empty text", {field("\0"sv)}, ",,                               "sv},
    {"level 1 only", {kUsa}, ",,USA                              "sv},
    {"all four levels", {kUsa, kOregon, kMarion, kSalem}, "Salem,Marion,Oregon,USA            "sv},
    {"levels 1 to 3", {kUsa, kOregon, kMarion}, "Marion,Oregon,USA                  "sv},
    {"levels 2 to 4", {kAbsent, kOregon, kMarion, kSalem}, "Salem,Marion,Oregon,,              "sv},
    {"levels 1 and 4", {kUsa, kAbsent, kAbsent, kSalem}, "Salem,,,USA                        "sv},
    {"level 4 only", {kAbsent, kAbsent, kAbsent, kSalem}, "Salem,,,,                          "sv},
    {"level 2 empty is like absent",
     {kUsa, field(""), kMarion, kSalem},
     "Salem,Marion,,USA                  "sv},
    {"level 2 absent", {kUsa, kAbsent, kMarion, kSalem}, "Salem,Marion,,USA                  "sv},
    {"level 3 empty is like absent",
     {kUsa, kOregon, field("\0Lane"sv), kSalem},
     "Salem,,Oregon,USA                  "sv},
    {"level 3 absent", {kUsa, kOregon, kAbsent, kSalem}, "Salem,,Oregon,USA                  "sv},
    {"level 4 empty adds a comma",
     {kAbsent, kAbsent, kAbsent, field("")},
     ",,,,                               "sv},
    {"four texts of 16 characters",
     {field("QRSTUVWXYZwxyz!?"), field("0123456789qrstuv"), field("ABCDEFGHIJKLMNOP"),
      field("abcdefghijklmnop")},
     "abcdefghijklmnop,ABCDEFGHIJKLMNOP,0"sv},
    {"NUL at position 17 only",
     {field("abcdefghijklmnop\0"sv)},
     ",,abcdefghijklmnop                 "sv},
    {"no NUL in the field takes all 17",
     {field("abcdefghijklmnopq")},
     ",,abcdefghijklmnopq                "sv},
    {"four texts of 17 characters",
     {field("QRSTUVWXYZwxyz!?+"), field("0123456789qrstuvw"), field("ABCDEFGHIJKLMNOPQ"),
      field("abcdefghijklmnopq")},
     "abcdefghijklmnopq,ABCDEFGHIJKLMNOPQ"sv},
    {"blanks inside and at the end kept",
     {field(" USA"), kAbsent, kAbsent, field("New York  ")},
     "New York  ,,, USA                  "sv},
    {"text after the first NUL dropped",
     {field("USA\0junk"sv)},
     ",,USA                              "sv},
    {"letter case and code 129 kept",
     {field("M\x81nchen")},
     ",,M\x81nchen                          "sv},
    {"level 1 past the end of the name file", {kPastEnd}, ",,                               "sv},
    {"level 2 past the end", {kUsa, kPastEnd}, ",,USA                              "sv},
    {"level 4 past the end",
     {kUsa, kAbsent, kAbsent, kPastEnd},
     ",,,USA                             "sv},
};

// The longest cases show the cut at 35 characters. With four texts of 16, levels 4 and 3 and their
// commas take 34, so one character of level 2 still fits; with texts of 17, 17 + 1 + 17 fills the
// width and even the next comma is lost.
TEST(PlaceText, JoinsTheLevelsFromFourDownToOne) {
  for (const PlaceCase& c : kPlaceCases) {
    EXPECT_EQ(place_text_of(c.levels), c.expected) << c.what;
  }
}

// These lengths fit 31 blanks added to the joined text and a cut at 35: ",," gives 33, ",,," and
// ",,A" give 34, ",,AB" gives 35, and "A,,,," would give 36 but is cut.
TEST(PlaceText, LengthIs33Or34OnlyForTheShortestPlaces) {
  EXPECT_EQ(place_text_of({field("")}).size(), 33u);
  EXPECT_EQ(place_text_of({}).size(), 34u);
  EXPECT_EQ(place_text_of({field("A")}).size(), 34u);
  EXPECT_EQ(place_text_of({field("AB")}).size(), 35u);
  EXPECT_EQ(place_text_of({kAbsent, kAbsent, kAbsent, field("A")}).size(), 35u);
}

}  // namespace
