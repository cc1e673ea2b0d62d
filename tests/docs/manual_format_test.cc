// ZEB.DOC is plain ASCII text that fits a printed page and any editor, and every manual page
// renders without a warning from groff.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/docs/manual_text.h"

namespace {

constexpr std::size_t kWidestLine = 79;

TEST(ManualFormat, ZebDocIsAsciiWithShortLines) {
  const std::string text = docs_test::read_file(docs_test::manual_path());
  ASSERT_FALSE(text.empty()) << "cannot read " << docs_test::manual_path();
  const std::vector<std::string> lines = docs_test::split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_LE(line.size(), kWidestLine) << "line " << i + 1 << " is too long: " << line;
    for (unsigned char c : line) {
      // Reading the line as unsigned char keeps bytes above 127 positive, so a UTF-8 letter fails
      // as 128 or more instead of turning negative. A tab (9) fails too. The loop stops at the
      // first bad byte, so a line gives one such failure however many it holds.
      if (c < 32 || c > 126) {
        ADD_FAILURE() << "line " << i + 1 << " holds the byte " << int(c) << ": " << line;
        break;
      }
    }
    // split_lines has already taken off a CR before the LF, so CR LF line ends pass both this
    // check and the byte check above.
    EXPECT_EQ(line, docs_test::trim_right(line)) << "line " << i + 1 << " ends in blanks";
  }
  // This has to look at the raw text, because split_lines returns the same lines with or without a
  // final LF. The ASSERT_FALSE at the top keeps back() from being called on an empty string.
  EXPECT_EQ(text.back(), '\n') << "the last line has no line end";
}

// groff's messages about a page; empty when it renders cleanly.
std::string groff_messages(const std::string& page) {
  // -z suppresses the formatted page and 2>&1 sends the messages into the pipe, so whatever is
  // read back is a complaint.
  const std::string command = std::string(ZEB_GROFF) + " -ww -z -man '" + page + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "cannot run " + command;
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pclose(pipe);
  // A failure without any message still has to give a non-empty result, since the test takes an
  // empty string as success.
  if (status != 0) output += "(groff exit status " + std::to_string(status) + ")";
  return output;
}

class ManPage : public testing::TestWithParam<const char*> {};

TEST_P(ManPage, RendersWithoutWarnings) {
  if (std::string(ZEB_GROFF).empty()) GTEST_SKIP() << "groff is not installed";
  const std::string page = std::string(ZEB_MAN_PAGE_DIR) + "/" + GetParam() + ".1";
  ASSERT_FALSE(docs_test::read_file(page).empty()) << "no manual page " << page;
  EXPECT_EQ(groff_messages(page), "") << page;
}

INSTANTIATE_TEST_SUITE_P(AllPages, ManPage,
                         testing::Values("zeb", "escgen", "zeb-preview", "paf-gedcom", "zeb-cards"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, so "zeb-preview" becomes "zeb_preview".
                           std::string name = info.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

}  // namespace
