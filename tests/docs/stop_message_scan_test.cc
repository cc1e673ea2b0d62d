// The scan that collects stop messages from the sources: the cases that decide whether a
// message is found at all and how its values are marked.

#include "tests/docs/stop_message_scan.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// One scan: the C++ text to search and the outlines expected from it, in source order. An empty
// list means the text must yield no message.
struct ScanCase {
  const char* name;
  const char* source;
  std::vector<std::string> outlines;
};

// In an outline, what is joined between literals becomes one <...>, however long its expression:
// in "Cannot open " + path.string() + ": " + std::strerror(errno), the two calls give two marks.
TEST(StopMessageScan, Cases) {
  const std::vector<ScanCase> cases = {
      {"literal only",
       R"src(throw ErrorStop("Missing > after the data path");)src",
       {"Missing > after the data path"}},
      {"values between and after",
       R"src(throw ErrorStop("Cannot open " + path.string() + ": " + std::strerror(errno));)src",
       {"Cannot open <...>: <...>"}},
      {"value in front, call spread over lines",
       "throw platform::ErrorStop(name(f) + \": \" + shown +\n    \" in the codes for \" +\n"
       "    std::string(label));",
       {"<...>: <...> in the codes for <...>"}},
      {"parentheses and quotes inside literals",
       R"src(throw ErrorStop("Printer port " + p + " has no device (use 1 to 9)");)src",
       {"Printer port <...> has no device (use 1 to 9)"}},
      {"escaped quote", R"src(throw ErrorStop("a \"b\" c");)src", {"a \"b\" c"}},
      {"adjacent literals join", R"src(throw ErrorStop("one " "two");)src", {"one two"}},
      {"no literal: the constructor, not a message",
       "explicit ErrorStop(const std::string& message) : std::runtime_error(message) {}",
       {}},
      {"comments are not code",
       "// throw ErrorStop(\"old\");\n/* ErrorStop(\"older\") */ int x = 0;",
       {}},
      {"a longer name is another function", R"src(MyErrorStop("not ours");)src", {}},
      {"two calls", R"src(ErrorStop("a"); ErrorStop("b " + x);)src", {"a", "b <...>"}},
  };
  for (const ScanCase& c : cases) {
    std::vector<std::string> outlines;
    for (const docs_test::StopMessage& m : docs_test::scan_stop_messages(c.source, "x.cc")) {
      outlines.push_back(docs_test::message_outline(m));
    }
    // Comparing the whole lists also catches an extra message, a missing one or a changed order.
    EXPECT_EQ(outlines, c.outlines) << c.name;
  }
}

TEST(StopMessageScan, RegexMatchesTheMessageWithValuesFilledIn) {
  const auto messages = docs_test::scan_stop_messages(
      R"src(ErrorStop("Printer " + d + " failed (" + r + ")");)src", "x.cc");
  // Stops here on any other count, because messages[0] below needs an element.
  ASSERT_EQ(messages.size(), 1u);
  const std::regex pattern(docs_test::message_regex(messages[0]));
  // The first value stands for "LPT1 (LPT1.PRN)", so a filled-in value may itself hold blanks and
  // parentheses.
  EXPECT_TRUE(std::regex_match("Printer LPT1 (LPT1.PRN) failed (exit status 1)", pattern));
  // The fixed text " (" and ")" after "failed" is absent here, and regex_match must cover the
  // whole string.
  EXPECT_FALSE(std::regex_match("Printer LPT1 failed", pattern));
}

}  // namespace
