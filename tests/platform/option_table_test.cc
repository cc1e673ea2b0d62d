// The one reading of the programs' command lines: values after a blank or "=", "--", "-" as an
// operand, -h/--help/--version ending the reading, and the three ways a command line is
// refused; and the DOS command lines of zeb and escgen, where nothing that begins with "-"
// passes.

#include "platform/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Args = std::vector<std::string>;

// What a reading gave: the info request, then "name=value" for every option taken and
// "operand:X" for every operand, in order; or "refused: MESSAGE".
std::string reading(const Args& arguments) {
  std::string log;
  // A single blank goes between entries and none before the first, so one string comparison checks
  // both which entries came and in what order.
  const auto note = [&log](std::string entry) {
    if (!log.empty()) log += ' ';
    log += entry;
  };
  // The second field tells whether the option needs a value: "--pdf" at the end of the line is
  // refused, while "--force" stands alone and its taker gets an empty string, noted as "force=".
  // The takers hold references to locals of this function, so they may run only while it does.
  const std::vector<Option> options = {
      {"--pdf", true, [&](const std::string& v) { note("pdf=" + v); }},
      {"--force", false, [&](const std::string& v) { note("force=" + v); }},
  };
  try {
    const InfoRequest info =
        read_options(arguments, options, [&](const std::string& x) { note("operand:" + x); });
    // Noted after the takers have run, so "--force --help --bogus" gives "force= HELP". A line
    // with no info option adds nothing here.
    if (info == InfoRequest::kHelp) note("HELP");
    if (info == InfoRequest::kVersion) note("VERSION");
  } catch (const UsageError& error) {
    // Entries noted before the refusal are discarded: for "in --pdf" the result is only the
    // message, whether or not "in" was taken first.
    return std::string("refused: ") + error.what();
  }
  return log;
}

// The name becomes part of the test's name, so it must be unique within the list and hold only
// letters, digits and underscores.
struct ReadingCase {
  const char* name;
  Args arguments;
  std::string expected;
};

// GoogleTest finds this by the argument's type, so it must stay in the type's namespace; without
// it a failure would print the case as raw bytes.
void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

class OptionTable : public testing::TestWithParam<ReadingCase> {};

TEST_P(OptionTable, ReadsTheCommandLine) {
  EXPECT_EQ(reading(GetParam().arguments), GetParam().expected);
}

// Only the first "=" of a long option divides it: "--pdf=a=b.pdf" gives the value "a=b.pdf". A
// short option is not divided, so "-h=1" is unknown as a whole. An option that needs a value takes
// the next argument whatever it looks like, and the first info option or refusal decides the
// outcome.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionTable,
    testing::Values(
        ReadingCase{"value_after_a_blank", {"--pdf", "a.pdf", "in"}, "pdf=a.pdf operand:in"},
        ReadingCase{"value_after_equals", {"in", "--pdf=a=b.pdf"}, "operand:in pdf=a=b.pdf"},
        ReadingCase{"empty_value_after_equals", {"--pdf="}, "pdf="},
        ReadingCase{"value_that_looks_like_an_option", {"--pdf", "--force"}, "pdf=--force"},
        ReadingCase{"flag", {"--force", "x"}, "force= operand:x"},
        ReadingCase{"dash_alone_is_an_operand", {"-", "--force"}, "operand:- force="},
        ReadingCase{"double_dash_ends_the_options",
                    {"--", "--force", "-h", "--pdf=x"},
                    "operand:--force operand:-h operand:--pdf=x"},
        ReadingCase{"short_help", {"-h"}, "HELP"},
        ReadingCase{"help_ends_the_reading", {"--force", "--help", "--bogus"}, "force= HELP"},
        ReadingCase{"version", {"--version", "--help"}, "VERSION"},
        ReadingCase{"unknown_long_option", {"--hlep"}, "refused: unknown option --hlep"},
        ReadingCase{
            "unknown_option_with_value", {"--colour=red"}, "refused: unknown option --colour"},
        ReadingCase{"unknown_short_option", {"-x", "in"}, "refused: unknown option -x"},
        ReadingCase{"short_option_keeps_its_equals", {"-h=1"}, "refused: unknown option -h=1"},
        ReadingCase{"missing_value", {"in", "--pdf"}, "refused: --pdf needs a value"},
        ReadingCase{"value_for_a_flag", {"--force=yes"}, "refused: --force takes no value"},
        ReadingCase{"value_for_version", {"--version=2"}, "refused: --version takes no value"},
        ReadingCase{"unknown_option_before_help",
                    {"--bogus", "--help"},
                    "refused: unknown option --bogus"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a taker throws must pass through read_options to the caller. The refused value comes after
// a blank and the accepted one after "=", so both forms reach the taker.
TEST(OptionTable, ATakerRefusingItsValueRefusesTheCommandLine) {
  const std::vector<Option> options = {{"--order", true, [](const std::string& v) {
                                          if (v != "rin")
                                            throw UsageError("--order takes rin, not " + v);
                                        }}};
  EXPECT_THROW(read_options({"--order", "age"}, options, [](const std::string&) {}), UsageError);
  EXPECT_NO_THROW(read_options({"--order=rin"}, options, [](const std::string&) {}));
}

struct DosCase {
  const char* name;
  Args arguments;
  std::string expected;  // "none", "help", "version" or the refusal
};

void PrintTo(const DosCase& c, std::ostream* os) { *os << c.name; }

class DosCommandLine : public testing::TestWithParam<DosCase> {};

TEST_P(DosCommandLine, TakesOnlyInfoOptions) {
  std::string outcome;
  try {
    const InfoRequest info = read_info_options(GetParam().arguments);
    // Arguments that ask for nothing and are not refused end as "none"; their contents are not
    // looked at here.
    outcome = info == InfoRequest::kHelp      ? "help"
              : info == InfoRequest::kVersion ? "version"
                                              : "none";
  } catch (const UsageError& error) {
    outcome = error.what();
  }
  EXPECT_EQ(outcome, GetParam().expected);
}

// An info option counts only as the first argument: "--help x" is help, but "<paf> --help" is
// refused. Unlike the table reading above, "-" alone is refused, and "--help=1" is named whole in
// the message because it is not divided at "=".
INSTANTIATE_TEST_SUITE_P(
    Cases, DosCommandLine,
    testing::Values(DosCase{"nothing", {}, "none"},
                    DosCase{"option_string", {"<C:\\PAF>", "WN", "O-3"}, "none"},
                    DosCase{"question_mark", {"?"}, "none"}, DosCase{"short_help", {"-h"}, "help"},
                    DosCase{"help", {"--help", "x"}, "help"},
                    DosCase{"version", {"--version"}, "version"},
                    DosCase{"misspelt", {"--hlep"}, "unknown option --hlep"},
                    DosCase{"help_with_a_value", {"--help=1"}, "unknown option --help=1"},
                    DosCase{"dash_after_the_data", {"<paf>", "-x"}, "unknown option -x"},
                    DosCase{"help_not_first", {"<paf>", "--help"}, "unknown option --help"},
                    DosCase{"dash_alone", {"-"}, "unknown option -"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
