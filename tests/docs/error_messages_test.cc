// Every message that stops zeb or escgen, and every other message they show, has an entry in
// the message list of ZEB.DOC; and every entry there is still a message of the programs.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/docs/manual_text.h"
#include "tests/docs/stop_message_scan.h"

namespace {

namespace fs = std::filesystem;

// The folders whose code runs inside zeb and escgen.
constexpr const char* kProgramFolders[] = {"card_printer", "common", "platform", "escape_codes"};

// Messages that are not built inside ErrorStop(...): the texts of questions, of the copy
// command and of the program's way out, and the error names that a helper puts in front of a
// stop message. Each must stand as a string literal in the sources and inside an entry of
// the list.
constexpr const char* kOtherMessages[] = {
    "Redo from start",
    "File not found - ",
    "        0 file(s) copied",
    "        1 file(s) copied",
    "Hit any key to return to system",
    "End of keyboard input: the program stops.",
    "Unknown fault while ending the program",
    "Illegal function call",
    "Overflow",
};

struct SourceFile {
  std::string name;  // path from the repository top
  std::string text;
};

std::vector<SourceFile> program_sources() {
  std::vector<SourceFile> files;
  for (const char* folder : kProgramFolders) {
    const fs::path dir = fs::path(ZEB_SOURCE_DIR) / folder;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".cc" && extension != ".h")) continue;
      files.push_back({fs::relative(entry.path(), ZEB_SOURCE_DIR).string(),
                       docs_test::read_file(entry.path().string())});
    }
  }
  return files;
}

std::vector<docs_test::StopMessage> stop_messages() {
  std::vector<docs_test::StopMessage> messages;
  for (const SourceFile& file : program_sources()) {
    for (docs_test::StopMessage& m : docs_test::scan_stop_messages(file.text, file.name)) {
      messages.push_back(std::move(m));
    }
  }
  return messages;
}

std::vector<std::string> manual_entries() {
  const std::vector<std::string> lines =
      docs_test::split_lines(docs_test::read_file(docs_test::manual_path()));
  return docs_test::quoted_entries(
      docs_test::section(lines, "13. MESSAGES AND WHAT TO DO", "14. "));
}

bool matches_an_entry(const std::regex& pattern, const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    if (std::regex_match(entry, pattern)) return true;
  }
  return false;
}

TEST(ErrorMessages, TheScanFindsTheStopsOfBothPrograms) {
  // A scan that finds nothing would let every test below pass.
  std::vector<std::string> outlines;
  for (const docs_test::StopMessage& m : stop_messages()) {
    outlines.push_back(docs_test::message_outline(m));
  }
  for (const char* known : {"Missing > after the data path", "Path not found: <...>",
                            "Cannot write <...>: <...>", "<...>: <...> in the codes for <...>"}) {
    EXPECT_NE(std::find(outlines.begin(), outlines.end(), known), outlines.end()) << known;
  }
}

TEST(ErrorMessages, EveryStopMessageIsInTheManual) {
  const std::vector<std::string> entries = manual_entries();
  ASSERT_FALSE(entries.empty()) << "no message list in " << docs_test::manual_path();
  for (const docs_test::StopMessage& m : stop_messages()) {
    EXPECT_TRUE(matches_an_entry(std::regex(docs_test::message_regex(m)), entries))
        << m.where << ": the message \"" << docs_test::message_outline(m)
        << "\" has no entry in section 13 of ZEB.DOC (a line \"...\" with <...> for the values)";
  }
}

TEST(ErrorMessages, EveryOtherMessageIsInTheSourcesAndTheManual) {
  std::string all_sources;
  for (const SourceFile& file : program_sources()) all_sources += file.text;
  const std::vector<std::string> entries = manual_entries();
  for (const char* message : kOtherMessages) {
    EXPECT_NE(all_sources.find('"' + std::string(message) + '"'), std::string::npos)
        << "\"" << message << "\" is no longer a literal of the programs: update this list";
    bool documented = false;
    for (const std::string& entry : entries) documented |= entry.find(message) != std::string::npos;
    EXPECT_TRUE(documented) << "\"" << message << "\" has no entry in section 13 of ZEB.DOC";
  }
}

TEST(ErrorMessages, EveryEntryOfTheManualIsAMessageOfThePrograms) {
  std::vector<std::regex> patterns;
  for (const docs_test::StopMessage& m : stop_messages()) {
    patterns.emplace_back(docs_test::message_regex(m));
  }
  for (const std::string& entry : manual_entries()) {
    bool known = false;
    for (const std::regex& pattern : patterns) known |= std::regex_match(entry, pattern);
    for (const char* message : kOtherMessages) known |= entry.find(message) != std::string::npos;
    EXPECT_TRUE(known) << "ZEB.DOC lists \"" << entry << "\", which the programs no longer show";
  }
}

}  // namespace
