// Every long option that zeb-preview, paf-gedcom and zeb-cards accept is described in its manual
// page, so a new option cannot go undocumented.

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/docs/manual_text.h"

namespace {

struct OptionSource {
  const char* page;                       // the manual page's scdoc source in docs/
  std::vector<const char*> command_line;  // the source files that read the command line
  std::set<std::string> also;             // commands (not options) the page must name too
};

// Names the page in test output, in place of a dump of its bytes.
void PrintTo(const OptionSource& source, std::ostream* out) { *out << source.page; }

// The string literals "--name" of a source file.
std::set<std::string> long_options(const std::string& source) {
  std::set<std::string> options;
  const std::regex option_literal(R"re("(--[a-z][a-z-]*)")re");
  for (std::sregex_iterator it(source.begin(), source.end(), option_literal), end; it != end;
       ++it) {
    options.insert((*it)[1].str());
  }
  return options;
}

class ManPageOptions : public testing::TestWithParam<OptionSource> {};

TEST_P(ManPageOptions, EveryOptionIsDescribed) {
  const std::string top = ZEB_SOURCE_DIR;
  const std::string page = docs_test::read_file(top + "/docs/" + GetParam().page);
  ASSERT_FALSE(page.empty()) << GetParam().page;
  std::set<std::string> names;
  for (const char* file : GetParam().command_line) {
    const std::set<std::string> options = long_options(docs_test::read_file(top + "/" + file));
    EXPECT_FALSE(options.empty()) << "no options found in " << file;
    names.insert(options.begin(), options.end());
  }
  names.insert(GetParam().also.begin(), GetParam().also.end());
  for (const std::string& name : names) {
    // In the page an option stands in bold: *--name*.
    EXPECT_NE(page.find("*" + name), std::string::npos)
        << GetParam().page << " does not describe " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ManPageOptions,
    testing::Values(
        OptionSource{"zeb-preview.1.scd", {"card_preview/preview_command_line.cc"}, {}},
        OptionSource{"paf-gedcom.1.scd",
                     {"paf_convert/paf_gedcom_command.cc", "paf_convert/line_options.cc"},
                     {"import", "export", "index"}},
        OptionSource{"zeb-cards.1.scd",
                     {"card_batch/batch_command_line.cc", "paf_convert/line_options.cc"},
                     {}}),
    [](const testing::TestParamInfo<OptionSource>& info) {
      std::string name = info.param.page;
      name = name.substr(0, name.find('.'));
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

}  // namespace
