/*
 * Checks number reading and writing, mostly through tables of cases that a loop runs one by one.
 * Reading comes in three degrees of strictness: text_value takes the number a text begins with or
 * gives 0, read_number_prefix also tells whether it found one, and parse_number_answer gives no
 * value unless the whole text is acceptable. number_text goes the other way and keeps a sign
 * position before the digits. Rounding of halves is tested apart from both.
 */
#include "basic/basic_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct TextValueCase {
  const char* text;
  float value;
};

TEST(TextValue, ReadsTheNumberATextBeginsWith) {
  const TextValueCase cases[] = {
      {" 5", 5},     {"05", 5},    {"5X", 5},   {"XY", 0},    {"", 0},
      {"  ", 0},     {"-12", -12}, {"+3", 3},   {".5", 0.5f}, {"2.5", 2.5f},
      {"1E1", 10},   {"1e2", 100}, {"1D1", 10}, {"1E", 1},    {"1E+", 1},
      {"12abc", 12}, {"3.", 3},    {".", 0},    {"-", 0},     {"-.5", -0.5f},
      {"00", 0},     {" -1", -1},  {"1 2", 1},  {"&H1B", 0},  {"32", 32},
  };
  for (const auto& c : cases) {
    // Exact comparison works because each expected value, such as 2.5 or -0.5, has an exact float
    // form. An exponent letter without digits is dropped, so "1E+" gives 1.
    EXPECT_EQ(basic::text_value(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(TextValue, NumbersBeyondTheFloatRangeBecomeInfinite) {
  // The largest float is about 3.4E38, so 1E39 overflows. The next check makes sure that the sign
  // outlives the overflow.
  EXPECT_TRUE(std::isinf(basic::text_value("1E39")));
  EXPECT_LT(basic::text_value("-1E39"), 0);
}

TEST(ReadNumberPrefix, RadixPrefixesWhenAsked) {
  const struct {
    const char* text;
    double value;
    bool found;
  } cases[] = {
      {"&H1B", 27, true}, {"&h1b", 27, true}, {"&O17", 15, true},
      {"&17", 15, true},  {"&18", 1, true},   {"&HG", 0, true},
      {"&", 0, true},     {"27", 27, true},   {"ESC", 0, false},
  };
  for (const auto& c : cases) {
    // The true turns radix prefixes on. A bare & means octal, so "&17" is 1*8+7 = 15 and "&18"
    // stops before the 8 with value 1. "&" alone counts as found, with value 0.
    basic::NumberPrefix n = basic::read_number_prefix(c.text, true);
    EXPECT_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.found, c.found) << c.text;
  }
}

TEST(ParseNumberAnswer, AcceptsExactlyOneNumber) {
  const struct {
    const char* text;
    bool accepted;
    float value;
  } cases[] = {
      {"5", true, 5},      {"  5  ", true, 5}, {"", true, 0},     {"   ", true, 0},
      {"2.5", true, 2.5f}, {"-1", true, -1},   {"1E1", true, 10}, {"&H10", true, 16},
      {"5X", false, 0},    {"1 2", false, 0},  {"1,2", false, 0}, {"abc", false, 0},
      {"1E39", false, 0},  {"--1", false, 0},
  };
  for (const auto& c : cases) {
    std::optional<float> v = basic::parse_number_answer(c.text);
    EXPECT_EQ(v.has_value(), c.accepted) << '"' << c.text << '"';
    // Reading an empty optional is undefined, and a wrong acceptance has already been reported by
    // the line above.
    if (v && c.accepted) {
      EXPECT_EQ(*v, c.value) << c.text;
    }
  }
}

TEST(NumberText, SignPositionThenDigits) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0, " 0"},
      {5, " 5"},
      {32, " 32"},
      {100, " 100"},
      {-1, "-1"},
      {-12, "-12"},
      {2.5f, " 2.5"},
      {0.5f, " 0.5"},
      {-0.5f, "-0.5"},
      {0.1f, " 0.1"},
      {65535, " 65535"},
      {123456, " 123456"},
      {1.5f, " 1.5"},
      {3.14159f, " 3.14159"},
      {1e10f, " 10000000000"},
      {16777216, " 16777216"},
      {1.0f / 3, " 0.3333333"},
      {-0.0f, " 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(basic::number_text(c.value), c.text) << c.value;
  }
}

TEST(NumberText, LastTwoCharactersAsTheOptionFileKeepsThem) {
  const struct {
    float value;
    const char* last_two;
  } cases[] = {{0, " 0"},  {5, " 5"},   {32, "32"},  {100, "00"},
               {-1, "-1"}, {-12, "12"}, {2.5f, ".5"}};
  for (const auto& c : cases) {
    std::string text = basic::number_text(c.value);
    // The sign position and at least one digit give two characters even for 0; a shorter text
    // would make size() - 2 wrap round and substr throw.
    EXPECT_EQ(text.substr(text.size() - 2), c.last_two) << c.value;
  }
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const struct {
    double value, rounded;
  } cases[] = {{2.5, 2},   {3.5, 4},   {1.5, 2}, {0.5, 0}, {-0.5, 0}, {-1.5, -2},
               {27.5, 28}, {26.5, 26}, {2.4, 2}, {2.6, 3}, {0, 0},    {65536.5, 65536}};
  for (const auto& c : cases) {
    // 26.5 goes down to 26 and 27.5 up to 28. A result of -0.0 for -0.5 would pass too, since it
    // compares equal to 0.
    EXPECT_EQ(basic::round_half_even(c.value), c.rounded) << c.value;
  }
}

}  // namespace
