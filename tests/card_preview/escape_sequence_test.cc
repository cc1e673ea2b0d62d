/*
 * Checks that escape_sequence_length() gives the byte count of the sequence at the start of its
 * input, ESC included, and 0 as long as that sequence is incomplete. Every case holds one whole
 * sequence. The single test body measures it with two bytes of text behind it, which must not be
 * counted, and then measures each shorter beginning of it, the empty one included.
 */
#include "card_preview/escape_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace card_preview {
namespace {

using namespace std::string_literals;

struct LengthCase {
  const char* name;
  std::string bytes;  // a whole sequence followed by "XY"
  std::size_t length;
};

// GoogleTest calls this to print a case, so a failure shows its name and not raw control bytes.
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class EscpSequenceLength : public testing::TestWithParam<LengthCase> {};

TEST_P(EscpSequenceLength, CoversTheParametersAndData) {
  const LengthCase& c = GetParam();
  EXPECT_EQ(escape_sequence_length(c.bytes + "XY"), c.length);
  // Cut anywhere inside, the sequence is incomplete.
  for (std::size_t cut = 0; cut < c.length; ++cut) {
    EXPECT_EQ(escape_sequence_length(c.bytes.substr(0, cut)), 0u) << "cut after " << cut;
  }
}

// Some lengths worked out: ESC Z with 0 + 1 * 256 columns is 4 + 256 = 260, the 24-pin ESC * has 3
// bytes a column, so 5 + 2 * 3 = 11, and two user characters of 12 bytes give 5 + 24 = 29. A tab
// list ends at its NUL or after 32 stops. Literals with a NUL inside need the s suffix, as a plain
// one would end there.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscpSequenceLength,
    testing::Values(
        LengthCase{"reset", "\x1b@", 2}, LengthCase{"condensed", "\x1b\x0f", 2},
        LengthCase{"eighth_inch", "\x1b\x30", 2}, LengthCase{"unknown_command", "\x1b~", 2},
        LengthCase{"n_216ths", "\x1b\x33\x18", 3}, LengthCase{"n_72nds", "\x1b\x41\x09", 3},
        LengthCase{"character_table", "\x1bt\x01", 3},
        LengthCase{"page_length_lines", "\x1b\x43\x20", 3},
        LengthCase{"page_length_inches", "\x1b\x43\x00\x04"s, 4},
        LengthCase{"absolute_position", "\x1b$\x10\x00"s, 4},
        LengthCase{"copy_rom", "\x1b:\x00\x00\x00"s, 5},
        LengthCase{"bit_image_k",
                   "\x1bK\x03\x00"
                   "abc"s,
                   7},
        LengthCase{"bit_image_z_long", "\x1bZ\x00\x01"s + std::string(256, '\x1b'), 260},
        LengthCase{"bit_image_star_8_pin",
                   "\x1b*\x01\x02\x00"
                   "ab"s,
                   7},
        LengthCase{"bit_image_star_24_pin",
                   "\x1b*\x21\x02\x00"
                   "abcdef"s,
                   11},
        LengthCase{"nine_pin_image",
                   "\x1b^\x00\x02\x00"
                   "abcd"s,
                   9},
        LengthCase{"user_characters", "\x1b&\x00\x41\x42"s + std::string(24, '\x0c'), 29},
        LengthCase{"user_characters_empty_range", "\x1b&\x00\x42\x41"s, 5},
        LengthCase{"tab_list", "\x1b\x44\x08\x10\x18\x00"s, 6},
        LengthCase{"tab_list_full", "\x1b\x44"s + std::string(32, '\x01'), 34},
        LengthCase{"vertical_tab_list", "\x1b\x42\x02\x00"s, 4},
        LengthCase{"channel_tab_list", "\x1b\x62\x01\x02\x03\x00"s, 6},
        LengthCase{"extended_command", "\x1b(U\x01\x00\x0a"s, 6}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace card_preview
