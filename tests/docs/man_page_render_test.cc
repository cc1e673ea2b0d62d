// What a manual page shows is what its source means to show. In scdoc a backslash starts an
// escape, so a source that shows one writes two; one written alone is dropped from the page
// (C:\PAF\DATA came out as C:PAFDATA, and a command lost the \ that continues it on the next
// line). Each page is laid out by groff and read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/docs/manual_text.h"

namespace {

// A DOS path as a source writes it: a drive letter and components after one or more
// backslashes (C:\\PAF\\DATA).
const std::regex kDosPathInSource(R"re([A-Za-z]:(\\+[A-Za-z0-9_.]+)+)re");

// The path the source means: each run of backslashes is one backslash on the page.
std::string shown_path(const std::string& written) {
  return std::regex_replace(written, std::regex(R"(\\+)"), "\\");
}

std::vector<std::string> dos_paths_of(const std::string& source) {
  std::vector<std::string> paths;
  for (std::sregex_iterator it(source.begin(), source.end(), kDosPathInSource), end; it != end;
       ++it) {
    paths.push_back(shown_path(it->str()));
  }
  return paths;
}

std::string source_of(const std::string& page) {
  return docs_test::read_file(std::string(ZEB_SOURCE_DIR) + "/docs/" + page + ".1.scd");
}

TEST(ManPageRender, TheScanFindsDosPaths) {
  const std::vector<std::string> paths = dos_paths_of(source_of("zeb"));
  EXPECT_NE(std::find(paths.begin(), paths.end(), "C:\\PAF\\DATA"), paths.end());
}

class ManPageRender : public testing::TestWithParam<std::string> {};

TEST_P(ManPageRender, ShowsEveryDosPathWithItsBackslashes) {
  const std::string page = docs_test::rendered_man_page(GetParam());
  if (page.empty()) GTEST_SKIP() << "groff is not installed, or the page does not render";
  for (const std::string& path : dos_paths_of(source_of(GetParam()))) {
    EXPECT_NE(page.find(path), std::string::npos)
        << GetParam() << "(1) does not show " << path << " (write \\\\ for each \\ in scdoc)";
  }
}

TEST_P(ManPageRender, ShowsEveryBackslashOfTheSource) {
  const std::string source = source_of(GetParam());
  ASSERT_FALSE(source.empty()) << GetParam();
  const std::string page = docs_test::rendered_man_page(GetParam());
  if (page.empty()) GTEST_SKIP() << "groff is not installed, or the page does not render";
  const std::vector<std::string> lines = docs_test::split_lines(source);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Every backslash a page holds is shown, so the source writes them in pairs.
    const std::string single_backslashes =
        std::regex_replace(lines[i], std::regex(R"(\\\\)"), std::string());
    EXPECT_EQ(single_backslashes.find('\\'), std::string::npos)
        << GetParam() << ".1.scd line " << i + 1 << " has a \\ that scdoc drops: " << lines[i];
  }
  const auto count = [](const std::string& text) {
    return std::count(text.begin(), text.end(), '\\');
  };
  EXPECT_EQ(count(page), count(source) / 2) << GetParam() << "(1)";
}

// The manual is named where this build installs it, which follows the configured prefix.
TEST_P(ManPageRender, NamesTheManualWhereItIsInstalled) {
  const std::string page = docs_test::rendered_man_page(GetParam());
  if (page.empty()) GTEST_SKIP() << "groff is not installed, or the page does not render";
  EXPECT_NE(page.find(ZEB_MANUAL_PATH), std::string::npos)
      << GetParam() << "(1) does not name " << ZEB_MANUAL_PATH;
}

INSTANTIATE_TEST_SUITE_P(AllPages, ManPageRender, testing::ValuesIn(docs_test::man_page_names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

}  // namespace
