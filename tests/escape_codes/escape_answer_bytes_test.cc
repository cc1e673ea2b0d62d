// From a typed line to the bytes of a printer-code file: the answer rules (quotes, commas,
// dropped blanks) and the token rules (space-separated, numbers rounded halves to even,
// radix prefixes, range of a byte).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "escape_codes/code_bytes.h"
#include "escape_codes/escape_answer.h"
#include "platform/error_stop.h"

namespace escape_codes {
namespace {

enum class Outcome { kBytes, kRedo, kIllegalFunctionCall, kOverflow };

struct LineCase {
  std::string line;  // as typed, without Enter
  Outcome outcome;
  std::vector<int> bytes;  // for kBytes
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class TypedLineToBytes : public testing::TestWithParam<LineCase> {};

TEST_P(TypedLineToBytes, GivesTheExpectedBytesOrStop) {
  const LineCase& c = GetParam();
  const std::optional<std::string> answer = read_answer(c.line);
  if (c.outcome == Outcome::kRedo) {
    EXPECT_FALSE(answer.has_value()) << "answer: \"" << answer.value_or("") << '"';
    return;
  }
  ASSERT_TRUE(answer.has_value()) << "refused with Redo from start";

  if (c.outcome == Outcome::kBytes) {
    const std::string bytes = answer_bytes(*answer, "ESCGEN.ZEB");
    std::vector<int> got(bytes.begin(), bytes.end());
    for (int& b : got) b = static_cast<unsigned char>(b);
    EXPECT_EQ(got, c.bytes);
    return;
  }

  const std::string expected_error =
      c.outcome == Outcome::kOverflow ? "Overflow" : "Illegal function call";
  try {
    answer_bytes(*answer, "ESCGEN.ZEB");
    FAIL() << "no stop; expected " << expected_error;
  } catch (const platform::ErrorStop& stop) {
    const std::string message = stop.what();
    EXPECT_EQ(message.rfind(expected_error + ":", 0), 0u) << message;
    EXPECT_NE(message.find("ESCGEN.ZEB"), std::string::npos) << message;
  }
}

using O = Outcome;

INSTANTIATE_TEST_SUITE_P(
    Lines, TypedLineToBytes,
    testing::Values(
        // Plain codes, one byte per value in the order typed.
        LineCase{"27 15 27 48", O::kBytes, {27, 15, 27, 48}},
        LineCase{"27 64", O::kBytes, {27, 64}}, LineCase{"0", O::kBytes, {0}},
        LineCase{"255", O::kBytes, {255}}, LineCase{"26", O::kBytes, {26}},
        LineCase{"10 13 12 26", O::kBytes, {10, 13, 12, 26}},
        // Empty tokens give zero bytes; blanks around the answer give none.
        LineCase{"", O::kBytes, {0}}, LineCase{"     ", O::kBytes, {0}},
        LineCase{"27  15", O::kBytes, {27, 0, 15}}, LineCase{"27   15", O::kBytes, {27, 0, 0, 15}},
        LineCase{"   27 15", O::kBytes, {27, 15}}, LineCase{"27 15   ", O::kBytes, {27, 15}},
        LineCase{"\t\t27 15", O::kBytes, {27, 15}}, LineCase{" \t 27", O::kBytes, {27}},
        // Only the space separates: a tab belongs to its token.
        LineCase{"27\t15", O::kBytes, {27}}, LineCase{"27 \t15", O::kBytes, {27, 0}},
        // Values are rounded halves to even, after being held as 32-bit floats.
        LineCase{"27.5", O::kBytes, {28}}, LineCase{"26.5", O::kBytes, {26}},
        LineCase{"27.4 27.6", O::kBytes, {27, 28}}, LineCase{"254.5", O::kBytes, {254}},
        LineCase{"-0.5", O::kBytes, {0}}, LineCase{"-0.4", O::kBytes, {0}},
        LineCase{"0.50000000001", O::kBytes, {0}}, LineCase{".5 1.5", O::kBytes, {0, 2}},
        LineCase{"+27", O::kBytes, {27}},
        // Exponents with E or D, either case.
        LineCase{"1E1", O::kBytes, {10}}, LineCase{"1e2", O::kBytes, {100}},
        LineCase{"25D1", O::kBytes, {250}}, LineCase{"2.7E+1", O::kBytes, {27}},
        LineCase{"2700E-2", O::kBytes, {27}}, LineCase{"1E-400", O::kBytes, {0}},
        LineCase{"5E", O::kBytes, {5}},
        // Radix prefixes.
        LineCase{"&H1B", O::kBytes, {27}}, LineCase{"&h1b &HFF", O::kBytes, {27, 255}},
        LineCase{"&O33", O::kBytes, {27}}, LineCase{"&33", O::kBytes, {27}},
        LineCase{"&38", O::kBytes, {3}}, LineCase{"&H", O::kBytes, {0}},
        // Reading stops where the number stops; no number at all is 0.
        LineCase{"12abc", O::kBytes, {12}}, LineCase{"ESC", O::kBytes, {0}},
        LineCase{"ESC 27", O::kBytes, {0, 27}}, LineCase{"27;15", O::kBytes, {27}},
        LineCase{"-", O::kBytes, {0}}, LineCase{"1.2.3", O::kBytes, {1}},
        LineCase{"27\"15", O::kBytes, {27}},
        // Quotes keep the blanks and commas inside them.
        LineCase{"\"27 15\"", O::kBytes, {27, 15}}, LineCase{"\" 27 \"", O::kBytes, {0, 27, 0}},
        LineCase{"\"27,15\"", O::kBytes, {27}}, LineCase{"  \"27 15\"   ", O::kBytes, {27, 15}},
        LineCase{"\"27 15 ", O::kBytes, {27, 15, 0}}, LineCase{"\"\"", O::kBytes, {0}},
        // A comma outside quotes, or text after the closing quote: type it again.
        LineCase{"27,15", O::kRedo, {}}, LineCase{",", O::kRedo, {}},
        LineCase{"27 15,", O::kRedo, {}}, LineCase{"\"27\" 15", O::kRedo, {}},
        LineCase{"\"27\",", O::kRedo, {}}, LineCase{"\"27\"\t", O::kRedo, {}},
        // Values that are no byte.
        LineCase{"256", O::kIllegalFunctionCall, {}}, LineCase{"-1", O::kIllegalFunctionCall, {}},
        LineCase{"255.5", O::kIllegalFunctionCall, {}},
        LineCase{"-0.6", O::kIllegalFunctionCall, {}},
        LineCase{"32767", O::kIllegalFunctionCall, {}},
        LineCase{"-32768", O::kIllegalFunctionCall, {}},
        LineCase{"&H100", O::kIllegalFunctionCall, {}},
        LineCase{"27 15 300", O::kIllegalFunctionCall, {}}, LineCase{"40000", O::kOverflow, {}},
        LineCase{"32768", O::kOverflow, {}}, LineCase{"32767.5", O::kOverflow, {}},
        LineCase{"-32769", O::kOverflow, {}}, LineCase{"-40000", O::kOverflow, {}},
        LineCase{"1E39", O::kOverflow, {}}, LineCase{"1E400", O::kOverflow, {}},
        LineCase{"-1D400", O::kOverflow, {}}, LineCase{"&HFFFFFFFF", O::kOverflow, {}}));

TEST(AnswerBytes, StopsAtTheFirstBadTokenAndNamesIt) {
  try {
    answer_bytes("27 40000 256", "RESET.ZEB");
    FAIL() << "no stop";
  } catch (const platform::ErrorStop& stop) {
    EXPECT_STREQ(stop.what(), "Overflow: 40000 in the codes for RESET.ZEB");
  }
}

TEST(AnswerBytes, ShortensALongBadTokenInTheMessage) {
  const std::string token = "9" + std::string(200, '0');
  try {
    answer_bytes(token, "ESCGEN.ZEB");
    FAIL() << "no stop";
  } catch (const platform::ErrorStop& stop) {
    EXPECT_LE(std::string(stop.what()).size(), 80u) << stop.what();
  }
}

}  // namespace
}  // namespace escape_codes
