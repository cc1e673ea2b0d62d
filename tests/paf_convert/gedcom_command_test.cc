// The paf-gedcom command: files on disk, and the errors a user can run into.

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "paf_convert/conversion_report.h"
#include "paf_convert/paf_gedcom_command.h"
#include "paf_convert_test_support.h"
#include "tests/support/family_line_family.h"

namespace {

using namespace paf_convert_test;
namespace fs = std::filesystem;

// What one run of the command leaves behind, as a shell would see it. The tests expect status 0
// for success, 1 where a file or directory stops the work, and 2 for a command line that can't be
// used.
struct Outcome {
  int status;
  std::string out, err;
};

// Runs the command inside the test process with string streams in place of the standard ones. The
// arguments start with the command word; there is no program name in front.
Outcome run_command(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = paf_convert::run_paf_gedcom(args, out, err);
  return {status, out.str(), err.str()};
}

// Entries of `dir` left behind by an interrupted write.
int temporary_entries(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    // Matches the mark anywhere in the name, but looks only at direct entries of the directory. A
    // target directory therefore needs a call of its own.
    if (e.path().filename().string().find(".tmp-") != std::string::npos) ++n;
  }
  return n;
}

// Gives each test a scratch directory under the test's own name, so files of one test can't be
// taken for those of another.
class Command : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test info exists only while a test runs, which includes SetUp; a constructor of a global
    // object could not ask for it.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = scratch_directory(info->name());
  }
  // GoogleTest calls this after a fatal assertion in the body too, so a test that stops halfway
  // still removes its files.
  void TearDown() override { fs::remove_all(scratch_); }
  fs::path scratch_;
};

TEST_F(Command, ImportWritesTheThreeFilesAndAReport) {
  const fs::path db = scratch_ / "db";
  const Outcome r = run_command({"import", fixture_path("invented_family.ged"), db.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The expected bytes come from converting the same fixture in memory. The test thus checks what
  // the command writes and reports, not whether the conversion itself is right.
  const auto expected = import_text(read_file(fixture_path("invented_family.ged")));
  EXPECT_EQ(read_file(db / "indiv2.dat"), expected.database.individual_bytes());
  EXPECT_EQ(read_file(db / "name2.dat"), expected.database.name_bytes());
  EXPECT_EQ(read_file(db / "marr2.dat"), expected.database.marriage_bytes());
  EXPECT_NE(r.out.find("individuals:  10"), std::string::npos);
  EXPECT_NE(r.out.find("families:     4"), std::string::npos);
  EXPECT_NE(r.out.find("texts stored: " + std::to_string(expected.texts)), std::string::npos);
  EXPECT_NE(r.out.find("notes:"), std::string::npos);
  // Searches beside db, the parent of the new directory, not inside it.
  EXPECT_EQ(temporary_entries(scratch_), 0);
}

TEST_F(Command, ExportAndIndexReadWhatImportWrote) {
  const fs::path db = scratch_ / "db";
  // Fatal, since the rename and both commands below need the database this writes.
  ASSERT_EQ(run_command({"import", fixture_path("ansel_names.ged"), db.string()}).status, 0);
  // Upper-case file names, as a DOS copy leaves them, are found too.
  fs::rename(db / "indiv2.dat", db / "INDIV2.DAT");
  const fs::path ged = scratch_ / "out.ged";
  const Outcome e = run_command({"export", db.string(), ged.string()});
  ASSERT_EQ(e.status, 0) << e.err;
  // \xC3\x85 is the letter Å in UTF-8, so the export is expected to write UTF-8.
  EXPECT_NE(read_file(ged).find("1 NAME \xC3\x85nund /Bjornstad/\n"), std::string::npos);
  const Outcome i = run_command({"index", db.string(), "--sort", "rin"});
  ASSERT_EQ(i.status, 0) << i.err;
  // The index puts the surname first and in capitals, while the given name keeps its spelling.
  EXPECT_NE(i.out.find("    1  BJORNSTAD, \xC3\x85nund"), std::string::npos);
}

// A GEDCOM file is indexed as the database its import would write, and nothing is written:
// the numbers are the ones zeb-cards prints from the same file.
TEST_F(Command, IndexOfAGedcomFileIsTheIndexOfItsImport) {
  for (const char* fixture : {"invented_family.ged", "cut_short.ged", "ansel_names.ged"}) {
    SCOPED_TRACE(fixture);
    const fs::path db = scratch_ / "db";
    const Outcome imported = run_command({"import", fixture_path(fixture), db.string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    for (const char* order : {"name", "rin"}) {
      const Outcome of_dir = run_command({"index", db.string(), "--sort", order});
      const fs::path copy = scratch_ / "copy.ged";
      // The copy lies in the scratch directory, so that anything the index wrote beside its input
      // would show up in the count below.
      fs::copy_file(fixture_path(fixture), copy);
      const Outcome of_file = run_command({"index", copy.string(), "--sort", order});
      EXPECT_EQ(of_file.status, 0) << of_file.err;
      EXPECT_EQ(of_file.out, of_dir.out);
      // The import's warnings, and only they, go to standard error.
      std::ostringstream warnings;
      // Built from a second import of the same bytes; comparing the whole text also catches a line
      // too many.
      paf_convert::print_warnings(warnings, import_text(read_file(copy)).report);
      EXPECT_EQ(of_file.err, warnings.str());
      // Removed before counting, so that db is the one entry that may remain.
      fs::remove(copy);
      EXPECT_EQ(std::distance(fs::directory_iterator(scratch_), fs::directory_iterator()), 1);
    }
    // The next fixture is imported into the same path, and an import without --force refuses a
    // directory that is not empty.
    fs::remove_all(db);
  }
  const Outcome cut = run_command({"index", fixture_path("cut_short.ged")});
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // the warning.
  EXPECT_EQ(cut.err.rfind("WARNING: The file ends without its trailer line", 0), 0u) << cut.err;
}

// The numbers in front of the index lines of the individuals and of the marriages.
std::pair<std::vector<std::uint16_t>, std::vector<std::uint16_t>> index_numbers(
    const std::string& index) {
  std::pair<std::vector<std::uint16_t>, std::vector<std::uint16_t>> numbers;
  std::istringstream lines(index);
  auto* part = &numbers.first;
  for (std::string line; std::getline(lines, line);) {
    // From this heading on, numbers belong to the marriages. The heading starts with a word, so
    // the extraction below fails on it and adds nothing.
    if (line.rfind("Marriages:", 0) == 0) part = &numbers.second;
    std::istringstream words(line);
    unsigned number = 0;
    // Leading blanks are skipped, so "    1  BJORNSTAD" gives 1. Headings and blank lines yield no
    // number and are passed over; a line that began with a number for another reason would be
    // counted as an entry.
    if (words >> number) part->push_back(static_cast<std::uint16_t>(number));
  }
  return numbers;
}

// Splits at white space only. Quotes have no meaning here, so an option value in the line cases
// can't contain a blank.
std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// The index of a family line lists the people and marriages zeb-cards prints for it, on a data
// directory and on a GEDCOM file, with the damage met on standard error.
TEST_F(Command, IndexListsTheLineTheOptionsName) {
  // The same family is laid down in both forms, as a data directory and as a GEDCOM file, so that
  // each line case can be run on either.
  family_line_family::family().write(scratch_ / "db");
  write_file(scratch_ / "family.ged", family_line_family::gedcom());
  for (const char* source : {"db", "family.ged"}) {
    for (const family_line_family::LineCase& c : family_line_family::line_cases()) {
      SCOPED_TRACE(std::string(source) + ": " + c.name);
      std::vector<std::string> args = {"index", (scratch_ / source).string(), "--sort", "rin"};
      for (const std::string& word : words_of(c.options)) args.push_back(word);
      const Outcome r = run_command(args);
      ASSERT_EQ(r.status, 0) << r.err;
      const auto [people, marriages] = index_numbers(r.out);
      const bool gedcom = std::string(source) == "family.ged";
      // A case may name a separate list of people for the GEDCOM file; without one, both sources
      // must give the same list. The marriages have no such exception.
      EXPECT_EQ(people, gedcom ? c.gedcom_people.value_or(c.people) : c.people);
      EXPECT_EQ(marriages, c.marriages);
      // The expected error text is put together in the order of the damage list and compared
      // whole, so a case without damage also demands a silent standard error.
      std::string told;
      for (const std::string& damage : c.damage)
        told += "paf-gedcom: family line: " + damage + "\n";
      EXPECT_EQ(r.err, told);
    }
  }
  const struct {
    std::vector<std::string> options;
    const char* message;
  } refused[] = {
      {{"--ancestors", "19"}, "--ancestors: RIN 19 is beyond the database (its last RIN is 18)"},
      {{"--descendants", "x"}, "--descendants: cannot use \"x\" (give a number from 1)"},
      {{"--generations", "1"}, "--generations needs --descendants or --ancestors"},
      {{"--spouses"}, "--spouses needs --descendants or --ancestors"},
  };
  // These runs use the data directory only. Each must end with status 2, exactly two lines on
  // standard error and no part of an index on standard output.
  for (const auto& c : refused) {
    std::vector<std::string> args = {"index", (scratch_ / "db").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome r = run_command(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "paf-gedcom: " + std::string(c.message) + "\nTry 'paf-gedcom --help'.\n");
    EXPECT_TRUE(r.out.empty());
  }
}

TEST_F(Command, MalformedLinesAreReportedWithTheirLineNumber) {
  const fs::path ged = scratch_ / "broken.ged";
  // Lines count from 1: the header is 1, the individual 2, and "broken", which has no level
  // number, 3. The import skips that line, goes on and still ends with status 0.
  write_file(ged, "0 HEAD\n0 @I1@ INDI\nbroken\n1 NAME A /B/\n0 TRLR\n");
  const Outcome r = run_command({"import", ged.string(), (scratch_ / "db").string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("line 3: malformed line skipped"), std::string::npos) << r.out;
}

TEST_F(Command, ErrorsStopWithAMessageAndWriteNothing) {
  // This directory serves several rows: as an import target that is not empty, as an export source
  // without a database, and through keep.txt as proof that a refused command left the user's files
  // alone.
  const fs::path full = scratch_ / "full";
  fs::create_directories(full);
  write_file(full / "keep.txt", "mine");
  write_file(scratch_ / "a_file", "x");
  std::string many = "0 HEAD\n";
  // One individual more than the 65,535 the error message allows.
  for (int i = 0; i < 65536; ++i) many += "0 INDI\n";
  write_file(scratch_ / "many.ged", many);
  write_file(scratch_ / "ok.ged", "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n");

  struct Case {
    std::string name;
    std::vector<std::string> args;
    // 1 where the files or directories stop the command, 2 where the command line does. The row
    // with a bad --sort names a directory without a database and still expects 2, so the option
    // has to be judged before the directory is read.
    int status;
    // A part of the error text, searched for anywhere in it, so a row need not spell out the paths
    // in the message.
    std::string message;
  };
  const std::string ok = (scratch_ / "ok.ged").string();
  const std::vector<Case> cases = {
      {"missing input",
       {"import", (scratch_ / "none.ged").string(), (scratch_ / "d1").string()},
       1,
       "cannot read"},
      {"input is a directory",
       {"import", scratch_.string(), (scratch_ / "d2").string()},
       1,
       "cannot read"},
      {"non-empty target", {"import", ok, full.string()}, 1, "is not empty; give --force"},
      {"target is a file", {"import", ok, (scratch_ / "a_file").string()}, 1, "not a directory"},
      {"target under a file", {"import", ok, (scratch_ / "a_file" / "db").string()}, 1, "cannot"},
      {"too many individuals",
       {"import", (scratch_ / "many.ged").string(), (scratch_ / "d3").string()},
       1,
       "at most 65,535"},
      {"export of no database",
       {"export", full.string(), (scratch_ / "x.ged").string()},
       1,
       "holds no PAF database"},
      {"export into a missing directory",
       {"export", full.string(), "/nonexistent/dir/x.ged"},
       1,
       ""},
      {"index of a missing directory",
       {"index", (scratch_ / "nowhere").string()},
       1,
       "nowhere does not exist"},
      {"index of a file that is no GEDCOM file",
       {"index", (scratch_ / "a_file").string()},
       1,
       "not a GEDCOM file"},
      {"bad sort", {"index", full.string(), "--sort", "age"}, 2, "--sort takes name or rin"},
      {"unknown command", {"convert"}, 2, "unknown command"},
      {"no arguments", {}, 2, "Usage: paf-gedcom import FILE.ged DIR"},
      {"import without a directory", {"import", ok}, 2, "Try 'paf-gedcom --help'."},
      {"an option in place of the file",
       {"import", "-x", (scratch_ / "d1").string()},
       2,
       "paf-gedcom: unknown option -x\nTry 'paf-gedcom --help'.\n"},
      {"an option of export", {"export", "-q", full.string(), "x.ged"}, 2, "unknown option -q"},
      {"an option of index", {"index", "-s", full.string()}, 2, "unknown option -s"},
      {"an option in place of the command", {"-x"}, 2, "unknown option -x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = run_command(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Checked after the last row, so one pass covers the targets of all the refused imports and the
  // export file.
  for (const char* absent : {"d1", "d2", "d3", "x.ged"})
    EXPECT_FALSE(fs::exists(scratch_ / absent)) << absent;
  EXPECT_EQ(read_file(full / "keep.txt"), "mine");
  // The refused import must not have added database files next to keep.txt either.
  EXPECT_FALSE(fs::exists(full / "indiv2.dat"));
  EXPECT_EQ(temporary_entries(scratch_), 0);
}

TEST_F(Command, ForceReplacesTheDatabaseFilesAndKeepsTheRest) {
  const fs::path db = scratch_ / "db";
  fs::create_directories(db);
  write_file(db / "keep.txt", "mine");
  // Part of the old database has upper-case names. Where the file system tells case apart, writing
  // indiv2.dat alone would leave INDIV2.DAT beside it, and a reader that accepts both spellings
  // would face two candidates.
  write_file(db / "INDIV2.DAT", "old");
  write_file(db / "name2.dat", "old");
  const Outcome r =
      run_command({"import", fixture_path("ansel_names.ged"), db.string(), "--force"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto expected = import_text(read_file(fixture_path("ansel_names.ged")));
  EXPECT_EQ(read_file(db / "indiv2.dat"), expected.database.individual_bytes());
  EXPECT_EQ(read_file(db / "name2.dat"), expected.database.name_bytes());
  EXPECT_EQ(read_file(db / "marr2.dat"), expected.database.marriage_bytes());
  // Replacing covers the old file under its other spelling; keep.txt, which is no database file,
  // has to survive.
  EXPECT_FALSE(fs::exists(db / "INDIV2.DAT"));
  EXPECT_EQ(read_file(db / "keep.txt"), "mine");
  EXPECT_EQ(temporary_entries(scratch_), 0);
}

TEST_F(Command, AnEmptyOrNewTargetDirectoryIsUsedWithOrWithoutATrailingSlash) {
  // The four targets lie side by side in one scratch directory under different names, so none of
  // them meets the files of an earlier round.
  for (const std::string name : {"empty", "empty_slash/", "new", "new_slash/"}) {
    SCOPED_TRACE(name);
    const fs::path db = scratch_ / name;
    // Only the names that begin with "empty" are made beforehand; the others are left for the
    // import to create.
    if (name.rfind("empty", 0) == 0) fs::create_directories(db);
    ASSERT_EQ(run_command({"import", fixture_path("ansel_names.ged"), db.string()}).status, 0);
    EXPECT_TRUE(fs::exists(db / "marr2.dat"));
    EXPECT_EQ(temporary_entries(scratch_), 0);
    // With a trailing slash, parent_path() is the directory itself, so a temporary entry meant to
    // go beside the target could end up inside it. Hence both places are searched.
    EXPECT_EQ(temporary_entries(db), 0);
  }
}

// --report FILE holds the whole report, every message with its line; the report on the screen
// shows the first 50 and says where the rest are.
TEST_F(Command, ReportWritesEveryMessageWithItsLine) {
  std::string ged = "0 HEAD\n";
  for (int i = 1; i <= 60; ++i) ged += "0 @I" + std::to_string(i) + "@ INDI\n1 DEAT Y\n";
  write_file(scratch_ / "many.ged", ged + "0 TRLR\n");
  const std::string many = (scratch_ / "many.ged").string();
  const fs::path report = scratch_ / "report.txt";
  // Counts the lines that begin with "  line ". Stepping one character past each match keeps find
  // from returning the same one for ever. The closing "... and 10 more" line does not match.
  const auto message_lines = [](const std::string& text) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find("\n  line ", at)) != std::string::npos; ++at) ++n;
    return n;
  };

  const Outcome shortened = run_command({"import", many, (scratch_ / "db1").string()});
  ASSERT_EQ(shortened.status, 0) << shortened.err;
  // 50 of the 60 messages are shown, which leaves the 10 named in the next check.
  EXPECT_EQ(message_lines(shortened.out), 50);
  EXPECT_NE(shortened.out.find("  ... and 10 more messages (--report FILE writes them all)\n"),
            std::string::npos)
      << shortened.out;

  const Outcome full =
      run_command({"import", many, (scratch_ / "db2").string(), "--report", report.string()});
  ASSERT_EQ(full.status, 0) << full.err;
  EXPECT_NE(full.out.find("  ... and 10 more messages, all of them in " + report.string() + "\n"),
            std::string::npos)
      << full.out;
  const std::string written = read_file(report);
  EXPECT_EQ(written.rfind("Imported " + many, 0), 0u) << written;
  EXPECT_EQ(message_lines(written), 60);
  EXPECT_NE(written.find("  line 121: DEAT Y: the event is known"), std::string::npos) << written;
  EXPECT_NE(written.find("events known without a date or place (not stored):"), std::string::npos);
  EXPECT_EQ(written.find("more messages"), std::string::npos);

  // An existing report is replaced only with --force, and refused before anything is written.
  const Outcome refused =
      run_command({"import", many, (scratch_ / "db3").string(), "--report=" + report.string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find(report.string() + " exists; give --force to replace it"),
            std::string::npos)
      << refused.err;
  // The missing directory proves the order: the report path is refused before the database is
  // written.
  EXPECT_FALSE(fs::exists(scratch_ / "db3"));
  // --force replaces a file but never a directory, here the scratch directory itself.
  const Outcome dir = run_command(
      {"import", many, (scratch_ / "db3").string(), "--report", scratch_.string(), "--force"});
  EXPECT_EQ(dir.status, 1);
  EXPECT_NE(dir.err.find(" is a directory"), std::string::npos) << dir.err;
  EXPECT_FALSE(fs::exists(scratch_ / "db3"));
  write_file(report, "old");
  // Here --force is needed twice over: db1 is filled from the first run, and the report file
  // exists.
  ASSERT_EQ(run_command({"import", many, (scratch_ / "db1").string(), "--force", "--report",
                         report.string()})
                .status,
            0);
  EXPECT_EQ(message_lines(read_file(report)), 60);

  // The export's report too, also when the GEDCOM goes to the standard output.
  const fs::path export_report = scratch_ / "export.txt";
  // "-" sends the GEDCOM to standard output, which must then begin with its header line and not
  // with report text.
  const Outcome exported =
      run_command({"export", (scratch_ / "db1").string(), "-", "--report", export_report.string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out.rfind("0 HEAD\n", 0), 0u);
  EXPECT_EQ(read_file(export_report).rfind("Exported " + (scratch_ / "db1").string() + " into -\n"),
            0u);
  // An option without its value is a usage error in both spellings, with the value as the next
  // word or after the equals sign.
  EXPECT_EQ(run_command({"import", many, (scratch_ / "db4").string(), "--report"}).status, 2);
  EXPECT_EQ(run_command({"import", many, (scratch_ / "db4").string(), "--report="}).status, 2);
  EXPECT_EQ(temporary_entries(scratch_), 0);
}

// --help (also -h and the command help) and --version answer on standard output with status 0;
// "help" is not taken for a GEDCOM file.
TEST_F(Command, HelpAndVersionGoToStandardOutput) {
  for (const char* help : {"--help", "-h", "help"}) {
    SCOPED_TRACE(help);
    const Outcome r = run_command({help});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: paf-gedcom import FILE.ged DIR [--force] [--report FILE]\n", 0),
              0u)
        << r.out;
    // Words the help has to contain somewhere; their order and the text around them are left free.
    for (const char* described : {"--force", "--sort", "--version", "ZEB.DOC"}) {
      EXPECT_NE(r.out.find(described), std::string::npos) << described;
    }
  }
  const Outcome v = run_command({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.err, "");
  // Only the beginning is fixed, through the end of the first line, so more text may follow the
  // version.
  EXPECT_EQ(
      v.out.rfind("paf-gedcom (KIN-TOOLS index cards) " + std::string(ZEB_EXPECTED_VERSION) + "\n",
                  0),
      0u)
      << v.out;
}

}  // namespace
