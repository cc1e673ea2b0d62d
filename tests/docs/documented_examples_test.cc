// Every shell example of README.md, ZEB.DOC and the manual pages runs when pasted. The examples
// are read out of the documents (the manual pages as groff lays them out, so that an example
// whose backslash scdoc dropped fails here as it does for a reader) and run with bash against the
// programs of this build, in a scratch directory set up as a reader's would be: the source's build/
// and demo family, a GEDCOM file family.ged, a database data/ with ZEB.CFG naming it, a printer
// file LPT1.PRN, and $HOME/paf and "$HOME/My Family". zeb and escgen get the keys a reader would
// type. The examples of one README block share one shell, as pasted together; those of ZEB.DOC and
// of a page run one after another in one directory, so an example that trips over the files an
// earlier one made is found. An example that needs a printer, root or this project's own build
// is skipped, for the reason the table below gives.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/docs/manual_text.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Example {
  std::string text;   // as pasted: lines continued with \ keep their line break
  std::string where;  // "ZEB.DOC line 312"
};

// Examples pasted together: one fenced block of README.md, or a single example elsewhere.
using Block = std::vector<Example>;

struct KnownSkip {
  const char* pattern;  // a regular expression found in the example
  const char* reason;
};

const std::vector<KnownSkip>& known_skips() {
  static const std::vector<KnownSkip> kSkips = {
      {R"(^\s*make(\s|$))", "builds or installs this project; the test runs what it built"},
      {R"(apt-get)", "installs Debian packages, as root"},
      {R"(git clone)", "needs the address of the repository"},
      {R"(/dev/(usb/)?lp0)", "writes to a printer device"},
      {R"(\blp -)", "prints on a CUPS queue"},
      {R"(\blp(admin|info)\b)", "sets up a CUPS queue, as root"},
      {R"(C:\\PAF\\DATA)", "reads /PAF/DATA (a DOS path from the root directory), made as root"},
      {R"(\[)", "a synopsis ([...] marks what may be left out), not a command"},
  };
  return kSkips;
}

// The reason an example is skipped; empty when it runs.
std::string skip_reason(const std::string& example) {
  for (const KnownSkip& skip : known_skips()) {
    if (std::regex_search(example, std::regex(skip.pattern))) return skip.reason;
  }
  return {};
}

bool continues(const std::string& line) {
  const std::string text = docs_test::trim_right(line);
  return !text.empty() && text.back() == '\\';
}

// The ```sh blocks of README.md; comment lines and empty lines are no examples.
std::vector<Block> readme_blocks() {
  const std::vector<std::string> lines =
      docs_test::split_lines(docs_test::read_file(std::string(ZEB_SOURCE_DIR) + "/README.md"));
  std::vector<Block> blocks;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!inside) {
      if (lines[i] == "```sh") {
        inside = true;
        blocks.emplace_back();
      }
      continue;
    }
    if (lines[i] == "```") {
      inside = false;
      continue;
    }
    const std::size_t first = lines[i].find_first_not_of(' ');
    if (first == std::string::npos || lines[i][first] == '#') continue;
    Example example{lines[i], "README.md line " + std::to_string(i + 1)};
    while (continues(lines[i]) && i + 1 < lines.size()) example.text += "\n" + lines[++i];
    blocks.back().push_back(example);
  }
  return blocks;
}

// Whether a line of ZEB.DOC is an example: indented, a command of the system (after any
// VAR=value), then one blank and its arguments, or the end of the line. A list of the programs
// has more blanks after the name; prose that wraps at a program's name goes on with a word
// ("zeb shows ..."), where an example has an argument (NEW, ?, --pdf, '<data>', LPT1.PRN) or a
// subcommand and then one.
bool is_manual_example(const std::string& line) {
  static const std::regex kCommandLine(
      R"(^  +([A-Z_0-9]+=('[^']*'|\S+) )*)"
      R"((zeb|escgen|zeb-preview|paf-gedcom|zeb-cards|make|cmake|printf|lp|lpadmin|lpinfo|export))"
      R"(( (\S+)( (\S+))?.*)?$)");
  static const std::regex kWord(R"([a-z]+[,.;:]?)");
  static const std::set<std::string> kSubcommands = {"import", "export", "index", "install",
                                                     "demo",   "test",   "bench", "fuzz"};
  std::smatch match;
  if (!std::regex_match(line, match, kCommandLine)) return false;
  const std::string first = match[5].str();
  const std::string second = match[7].str();
  if (!std::regex_match(first, kWord)) return true;
  return kSubcommands.count(first) && (second.empty() || !std::regex_match(second, kWord));
}

// The example lines of ZEB.DOC, each with the lines it continues on.
std::vector<Block> manual_examples() {
  const std::vector<std::string> lines =
      docs_test::split_lines(docs_test::read_file(docs_test::manual_path()));
  std::vector<Block> blocks;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!is_manual_example(lines[i])) continue;
    Example example{lines[i], "ZEB.DOC line " + std::to_string(i + 1)};
    while (continues(lines[i]) && i + 1 < lines.size()) example.text += "\n" + lines[++i];
    blocks.push_back({example});
  }
  return blocks;
}

// The lines of the EXAMPLES section of a manual page as laid out for the reader.
std::vector<Block> man_page_examples(const std::string& page, const std::string& rendered) {
  const std::vector<std::string> lines = docs_test::split_lines(rendered);
  std::vector<Block> blocks;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const bool heading = !line.empty() && line[0] != ' ';
    if (heading) {
      inside = line == "EXAMPLES";
      continue;
    }
    if (!inside || line.find_first_not_of(' ') == std::string::npos) continue;
    Example example{line, page + "(1) line " + std::to_string(i + 1)};
    while (continues(lines[i]) && i + 1 < lines.size()) example.text += "\n" + lines[++i];
    blocks.push_back({example});
  }
  return blocks;
}

// What a reader types at the program the example starts.
std::string keys_for(const std::string& example, const fs::path& home) {
  static const std::regex kEscgen(R"((^|[\s/])escgen(\s|$))");
  static const std::regex kZeb(R"((^|[\s/])zeb(\s|$))");
  if (std::regex_search(example, kEscgen)) return "27 15 27 48\r27 64\r";
  if (!std::regex_search(example, kZeb)) return "";
  // Menu 1 with RIN 1, Enter at the pause when it is on, C at each overflow prompt, then quit.
  const std::string a_card_then_quit = "11\r\rCCCCCC0";
  if (example.find("NEW") == std::string::npos) return a_card_then_quit;
  // The dialogue: data path, no pause, no form feeds, line-drawing characters, LPT1, 32
  // lines, no autofeed, column 1.
  return (home / "paf").string() + "\rNNN132\rN1\r" + a_card_then_quit;
}

fs::path build_dir() { return fs::path(ZEB_BINARY).parent_path(); }

int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// " > LOG 2>&1" for a command whose output only matters when it fails.
std::string into(const fs::path& log) {
  return " > " + test_support::quoted(log.string()) + " 2>&1";
}

// A GEDCOM file of 400 invented people (the examples pick RINs up to 305), made once.
const fs::path& family_gedcom() {
  static test_support::TempDir dir;
  static const fs::path file = [] {
    const fs::path database = dir / "database";
    const fs::path gedcom = dir / "family.ged";
    const int made =
        run(test_support::quoted(MAKE_SYNTHETIC_DATABASE_BINARY) + " " +
            test_support::quoted(database.string()) + " 400 1" + into(dir / "make.log"));
    const int exported = run(test_support::quoted(PAF_GEDCOM_BINARY) + " export " +
                             test_support::quoted(database.string()) + " " +
                             test_support::quoted(gedcom.string()) + into(dir / "export.log"));
    EXPECT_EQ(made, 0) << "make_synthetic_database failed";
    EXPECT_EQ(exported, 0) << "paf-gedcom export failed";
    return gedcom;
  }();
  return file;
}

// A reader's directory, as the header says; the logs of setting it up go to `work`.
void set_up_reader_directory(const fs::path& top, const fs::path& work) {
  const fs::path source = ZEB_SOURCE_DIR;
  fs::create_directory_symlink(build_dir(), top / "build");
  fs::create_directories(top / "tools/demo");
  fs::copy_file(source / "tools/demo/demo_family.ged", top / "tools/demo/demo_family.ged");
  fs::copy_file(family_gedcom(), top / "family.ged");
  const std::string import = test_support::quoted(PAF_GEDCOM_BINARY) + " import " +
                             test_support::quoted((source / "tools/demo/demo_family.ged").string());
  for (const fs::path& database : {top / "data", top / "home/paf", top / "home/My Family"}) {
    ASSERT_EQ(
        run(import + " " + test_support::quoted(database.string()) + into(work / "import.log")), 0);
  }
  test_support::write_file(top / "ZEB.CFG", "<data> WNFNGNP1L32O 0AN\r\n,,'''-, \r\n");
  ASSERT_EQ(run("cd " + test_support::quoted(top.string()) + " && " +
                test_support::quoted(ZEB_CARDS_BINARY) + " --people all --output LPT1.PRN data" +
                into(work / "printer.log")),
            0);
}

struct Outcome {
  Example example;
  std::string skipped;  // the reason, or empty when it ran
  int status = -1;
  std::string output;
};

// Runs the blocks one after another in `top`, each in a shell of its own that starts there.
std::vector<Outcome> run_blocks(const std::vector<Block>& blocks, const fs::path& top,
                                const fs::path& work) {
  std::vector<Outcome> outcomes;
  const std::string path = build_dir().string() + ":/usr/local/bin:/usr/bin:/bin";
  test_support::write_file(work / "no.keys", "");
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    std::string script = "cd " + test_support::quoted(top.string()) + "\n";
    std::vector<std::size_t> ran;
    for (const Example& example : blocks[b]) {
      Outcome outcome{example, skip_reason(example.text), -1, {}};
      if (outcome.skipped.empty()) {
        const std::string name = std::to_string(outcomes.size());
        test_support::write_file(work / (name + ".keys"), keys_for(example.text, top / "home"));
        script += "{ " + example.text + "\n} < " + test_support::quoted((work / name).string()) +
                  ".keys > " + test_support::quoted((work / name).string()) + ".out 2>&1\n" +
                  "echo $? > " + test_support::quoted((work / name).string()) + ".status\n";
        ran.push_back(outcomes.size());
      }
      outcomes.push_back(outcome);
    }
    if (ran.empty()) continue;
    const fs::path script_file = work / ("block" + std::to_string(b) + ".sh");
    test_support::write_file(script_file, script);
    run("timeout 120 env -i PATH=" + test_support::quoted(path) +
        " HOME=" + test_support::quoted((top / "home").string()) + " LANG=C.UTF-8 bash " +
        test_support::quoted(script_file.string()) + " < " +
        test_support::quoted((work / "no.keys").string()) + into(work / "shell.log"));
    for (std::size_t i : ran) {
      const std::string name = (work / std::to_string(i)).string();
      const std::string status = test_support::read_file(name + ".status");
      outcomes[i].status = status.empty() ? -1 : std::stoi(status);
      outcomes[i].output = test_support::read_file(name + ".out").substr(0, 2000);
    }
  }
  return outcomes;
}

std::vector<Block> page_examples(const std::string& page) {
  return man_page_examples(page, docs_test::rendered_man_page(page));
}

// Each document with its examples; a manual page that cannot be laid out has none.
std::map<std::string, std::vector<Block>> documents() {
  std::map<std::string, std::vector<Block>> docs = {{"README.md", readme_blocks()},
                                                    {"ZEB.DOC", manual_examples()}};
  for (const std::string& page : docs_test::man_page_names()) {
    docs[page + "(1)"] = page_examples(page);
  }
  return docs;
}

std::size_t count_examples(const std::vector<Block>& blocks) {
  std::size_t n = 0;
  for (const Block& block : blocks) n += block.size();
  return n;
}

TEST(DocumentedExamples, AreFoundInEachDocument) {
  const auto docs = documents();
  EXPECT_GE(count_examples(docs.at("README.md")), 20u);
  EXPECT_GE(count_examples(docs.at("ZEB.DOC")), 40u);
  if (docs_test::rendered_man_page("zeb").empty()) GTEST_SKIP() << "groff is not installed";
  for (const char* page : {"zeb(1)", "zeb-preview(1)", "paf-gedcom(1)", "zeb-cards(1)"}) {
    EXPECT_GE(count_examples(docs.at(page)), 3u) << page;
  }
}

TEST(DocumentedExamples, EverySkipIsStillNeeded) {
  std::set<std::string> used;
  for (const auto& [name, blocks] : documents()) {
    for (const Block& block : blocks) {
      for (const Example& example : block) used.insert(skip_reason(example.text));
    }
  }
  for (const KnownSkip& skip : known_skips()) {
    EXPECT_TRUE(used.count(skip.reason)) << "no example is skipped for: " << skip.reason;
  }
}

// An example that goes on on the next line ends in a backslash; without it the shell takes the
// next line ("--output ...") for a command of its own.
TEST(DocumentedExamples, ThoseThatGoOnEndInABackslash) {
  const std::vector<std::string> lines =
      docs_test::split_lines(docs_test::read_file(docs_test::manual_path()));
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!is_manual_example(lines[i]) || continues(lines[i])) continue;
    const std::size_t indent = lines[i].find_first_not_of(' ');
    const std::size_t next_indent = lines[i + 1].find_first_not_of(' ');
    if (next_indent != std::string::npos && next_indent > indent &&
        lines[i + 1][next_indent] == '-') {
      ADD_FAILURE() << "ZEB.DOC line " << i + 1 << " goes on on the next line without a \\:\n"
                    << lines[i] << "\n"
                    << lines[i + 1];
    }
  }
}

class DocumentedExamples : public testing::TestWithParam<std::string> {};

TEST_P(DocumentedExamples, RunWhenPasted) {
  const std::vector<Block> blocks = documents().at(GetParam());
  if (blocks.empty()) GTEST_SKIP() << GetParam() << " shows no examples here (groff missing?)";
  test_support::TempDir scratch;
  const fs::path top = scratch / "reader";
  const fs::path work = scratch / "outcomes";
  fs::create_directories(work);
  fs::create_directories(top);
  set_up_reader_directory(top, work);
  std::size_t ran = 0;
  for (const Outcome& outcome : run_blocks(blocks, top, work)) {
    if (!outcome.skipped.empty()) continue;
    ++ran;
    EXPECT_EQ(outcome.status, 0) << outcome.example.where << ":\n"
                                 << outcome.example.text << "\n"
                                 << "printed:\n"
                                 << outcome.output;
  }
  EXPECT_GT(ran, 0u) << "every example of " << GetParam() << " was skipped";
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentedExamples,
                         testing::Values("README.md", "ZEB.DOC", "zeb(1)", "zeb-preview(1)",
                                         "paf-gedcom(1)", "zeb-cards(1)"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

}  // namespace
