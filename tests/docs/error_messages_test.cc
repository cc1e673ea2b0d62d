// Every message that stops one of the programs, and every other message they show, has an
// entry in the message list of ZEB.DOC; and every entry there is still a message of the
// program it is listed under.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/docs/manual_text.h"
#include "tests/docs/stop_message_scan.h"

namespace {

namespace fs = std::filesystem;

struct SharedFile {
  std::string path;  // from the repository top
  std::vector<std::string> calls;
};

struct ProgramMessages {
  const char* name;
  std::vector<std::string> folders;  // the folders whose code runs in the program
  std::vector<std::string> calls;    // the exception types its messages are thrown as
  const char* section;               // its part of the message list in ZEB.DOC
  const char* next_section;
  // Messages not built inside one of the calls: texts of questions, of the copy command and
  // of the way out, and error names that a helper puts in front of a message. Each must stand
  // in the program's sources and inside an entry of its part of the list.
  std::vector<std::string> other_messages;
  // One message the scan must find, so that a scan that finds nothing cannot pass.
  const char* known_outline;
  // Files outside the folders whose messages the program shows too (the command line rules
  // and standard output of every program), each with the calls its messages are thrown as.
  std::vector<SharedFile> shared_files = {};
};

// Names the program in test output, in place of a dump of its bytes.
void PrintTo(const ProgramMessages& program, std::ostream* out) { *out << program.name; }

const std::vector<ProgramMessages>& programs() {
  const SharedFile kCommandLineRules{"platform/option_table.cc", {"UsageError"}};
  const SharedFile kStandardOutput{"platform/standard_output.cc", {"ErrorStop"}};
  const SharedFile kLineOptions{"paf_convert/line_options.cc", {"UsageError"}};
  // The notices of a database directory's lock and journal, said rather than thrown.
  const SharedFile kDirectoryLock{"platform/directory_lock.cc", {}};
  const SharedFile kFileJournal{"platform/file_journal.cc", {}};
  static const std::vector<ProgramMessages> kPrograms = {
      {"zeb_and_escgen",
       {"card_printer", "zeb", "card_texts", "paf", "basic", "dos", "platform", "escape_codes"},
       {"ErrorStop", "RecordFileError"},
       "13. MESSAGES AND WHAT TO DO",
       "13.5 ",
       {"Redo from start",
        "File not found - ",
        "        0 file(s) copied",
        "        1 file(s) copied",
        "Hit any key to return to system",
        "End of keyboard input: the program stops.",
        "Unknown fault while ending the program",
        "Waiting for the printer command to finish: ",
        "Waiting for a program to read printer ",
        " needs a terminal of ",
        "Illegal function call",
        "Overflow",
        "unknown option ",
        "unexpected argument ",
        "cannot write standard output: ",
        "waiting for another program that is ",
        "finished replacing the files of ",
        "undid an unfinished replacement of the files of ",
        "cannot lock ",
        "Hit any key to continue"},
       "Path not found: <...>"},
      {"zeb_preview",
       {"card_preview"},
       {"UsageError", "ErrorStop", "RenderError", "PaperError"},
       "13.5 ",
       "13.6 ",
       {"nothing is printed in ",
        "lines wider than the card: no condensed-print code at the start of the stream? see "
        "escgen",
        "cannot write standard output: "},
       "only one printer file, not also <...>",
       {kCommandLineRules, kStandardOutput}},
      {"paf_gedcom",
       {"paf_convert", "paf", "platform"},
       {"ConversionError", "UsageError"},
       "13.6 ",
       "13.7 ",
       {"cannot write standard output: ", "family line: ", "waiting for another program that is ",
        "finished replacing the files of ", "undid an unfinished replacement of the files of ",
        "cannot lock "},
       "unknown command <...>",
       {kCommandLineRules, kStandardOutput, kLineOptions, kDirectoryLock, kFileJournal}},
      {"zeb_cards",
       {"card_batch"},
       {"ErrorStop", "UsageError"},
       "13.7 ",
       "14. ",
       {"stopped; no output was written", "no printer codes (no ESCGEN.ZEB here, no --setup)",
        "cannot write standard output: ", "family line: ", "waiting for another program that is ",
        "finished replacing the files of ", "undid an unfinished replacement of the files of ",
        "cannot lock "},
       "<...> <...> is beyond the database (its last <...> is <...>)",
       // The checks of the PDF's paper are zeb-preview's.
       {kCommandLineRules,
        kStandardOutput,
        kLineOptions,
        kDirectoryLock,
        kFileJournal,
        {"card_preview/output_file.cc", {"ErrorStop"}},
        {"card_preview/sheet_layout.cc", {"PaperError"}},
        {"card_preview/preview_command_line.cc", {"PaperError"}}}},
  };
  return kPrograms;
}

struct SourceFile {
  std::string name;  // path from the repository top
  std::string text;
  std::vector<std::string> calls;  // the calls its messages are thrown as
};

std::vector<SourceFile> sources(const ProgramMessages& program) {
  std::vector<SourceFile> files;
  for (const std::string& folder : program.folders) {
    const fs::path dir = fs::path(ZEB_SOURCE_DIR) / folder;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".cc" && extension != ".h")) continue;
      files.push_back({fs::relative(entry.path(), ZEB_SOURCE_DIR).string(),
                       docs_test::read_file(entry.path().string()), program.calls});
    }
  }
  for (const SharedFile& file : program.shared_files) {
    files.push_back({file.path,
                     docs_test::read_file((fs::path(ZEB_SOURCE_DIR) / file.path).string()),
                     file.calls});
  }
  return files;
}

std::vector<docs_test::StopMessage> thrown_messages(const ProgramMessages& program) {
  std::vector<docs_test::StopMessage> messages;
  for (const SourceFile& file : sources(program)) {
    for (const std::string& call : file.calls) {
      for (docs_test::StopMessage& m : docs_test::scan_stop_messages(file.text, file.name, call)) {
        messages.push_back(std::move(m));
      }
    }
  }
  return messages;
}

std::vector<std::string> manual_entries(const ProgramMessages& program) {
  const std::vector<std::string> lines =
      docs_test::split_lines(docs_test::read_file(docs_test::manual_path()));
  return docs_test::quoted_entries(
      docs_test::section(lines, program.section, program.next_section));
}

class ErrorMessages : public testing::TestWithParam<ProgramMessages> {};

TEST_P(ErrorMessages, TheScanFindsTheProgramsMessages) {
  std::vector<std::string> outlines;
  for (const docs_test::StopMessage& m : thrown_messages(GetParam())) {
    outlines.push_back(docs_test::message_outline(m));
  }
  EXPECT_NE(std::find(outlines.begin(), outlines.end(), GetParam().known_outline), outlines.end())
      << GetParam().known_outline;
}

TEST_P(ErrorMessages, EveryThrownMessageIsInTheManual) {
  const std::vector<std::string> entries = manual_entries(GetParam());
  ASSERT_FALSE(entries.empty()) << "no entries under \"" << GetParam().section << "\" in "
                                << docs_test::manual_path();
  for (const docs_test::StopMessage& m : thrown_messages(GetParam())) {
    const std::regex pattern(docs_test::message_regex(m));
    const bool documented = std::any_of(entries.begin(), entries.end(), [&](const std::string& e) {
      return std::regex_match(e, pattern);
    });
    EXPECT_TRUE(documented) << m.where << ": the message \"" << docs_test::message_outline(m)
                            << "\" has no entry under \"" << GetParam().section
                            << "\" in ZEB.DOC (a line \"...\" with <...> for the values)";
  }
}

TEST_P(ErrorMessages, EveryOtherMessageIsInTheSourcesAndTheManual) {
  std::string all_sources;
  for (const SourceFile& file : sources(GetParam())) all_sources += file.text;
  const std::vector<std::string> entries = manual_entries(GetParam());
  for (const std::string& message : GetParam().other_messages) {
    EXPECT_NE(all_sources.find(message), std::string::npos)
        << "\"" << message << "\" is no longer a text of the program: update this list";
    const bool documented = std::any_of(entries.begin(), entries.end(), [&](const std::string& e) {
      return e.find(message) != std::string::npos;
    });
    EXPECT_TRUE(documented) << "\"" << message << "\" has no entry under \"" << GetParam().section
                            << "\" in ZEB.DOC";
  }
}

TEST_P(ErrorMessages, EveryEntryOfTheManualIsAMessageOfTheProgram) {
  std::vector<std::regex> patterns;
  for (const docs_test::StopMessage& m : thrown_messages(GetParam())) {
    patterns.emplace_back(docs_test::message_regex(m));
  }
  for (const std::string& entry : manual_entries(GetParam())) {
    bool known = std::any_of(patterns.begin(), patterns.end(),
                             [&](const std::regex& p) { return std::regex_match(entry, p); });
    for (const std::string& message : GetParam().other_messages) {
      known |= entry.find(message) != std::string::npos;
    }
    EXPECT_TRUE(known) << "ZEB.DOC lists \"" << entry << "\" under \"" << GetParam().section
                       << "\", which the program no longer shows";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ErrorMessages, testing::ValuesIn(programs()),
                         [](const testing::TestParamInfo<ProgramMessages>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
