// build/zeb-cards against build/zeb and build/zeb-preview: the printer stream of a range of
// cards is byte for byte the one zeb writes when its menu prints the same range with piped
// keys (every overflow answered C), for the demo database and a damaged one and several option
// sets; the PDF is the one zeb-preview draws from that stream; bad input stops with a message
// and a status, and leaves no file behind.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "paf/database_builder.h"
#include "tests/support/family_line_family.h"
#include "tests/support/private_device.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"
#include "tests/support/worked_example_family.h"
#include "tools/demo_family.h"

namespace {

namespace fs = std::filesystem;

using Outcome = test_support::ShellOutcome;
using test_support::quoted;

class ZebCards : public testing::Test {
 protected:
  // Runs a shell command in the test's directory; its output goes to files outside it.
  Outcome shell(const std::string& command) {
    return test_support::run_shell(dir_, command, temp_.path());
  }
  Outcome cards(const std::string& arguments) {
    return shell(quoted(ZEB_CARDS_BINARY) + " " + arguments);
  }
  // zeb's menu: a range of people, a range of marriages, C for every overflow prompt (the
  // menu passes over the C keys left), then quit.
  std::string zeb_stream(const std::string& options, int last_rin, int last_mrin) {
    const std::string answers(400, 'C');
    test_support::write_file(temp_ / "keys", "31\r" + std::to_string(last_rin) + "\r" + answers +
                                                 "61\r" + std::to_string(last_mrin) + "\r" +
                                                 answers + "0");
    fs::remove(dir_ / "LPT1.PRN");
    const Outcome zeb =
        shell("ZEB_LPT1=LPT1.PRN " + quoted(ZEB_BINARY) + " " + quoted("<data> WN " + options) +
              " <" + quoted((temp_ / "keys").string()));
    EXPECT_EQ(zeb.status, 0) << zeb.out;
    return test_support::read_file(dir_ / "LPT1.PRN");
  }
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  test_support::TempDir temp_;
  const fs::path dir_ = temp_ / "work";

  void SetUp() override { fs::create_directories(dir_); }
};

// The worked-example family with the damage of old floppy disks: a looping child chain, a
// parents' marriage of 65535, a name pointer past the end of the name file, an individual file
// cut in the middle of its last record and a marriage file cut inside MRIN 7.
void write_damaged_database(const fs::path& dir) {
  paf::DatabaseBuilder b = worked_example::family();
  auto set_u16 = [](unsigned char* p, std::uint16_t v) { paf::write_u16(p, v); };
  set_u16(
      &b.individual_record(worked_example::kRuthRin).bytes[paf::individual_offset::kNextSibling],
      worked_example::kPaulRin);
  set_u16(
      &b.individual_record(worked_example::kPaulRin).bytes[paf::individual_offset::kNextSibling],
      worked_example::kRuthRin);
  set_u16(&b.individual_record(worked_example::kPeterRin)
               .bytes[paf::individual_offset::kParentsMarriage],
          65535);
  set_u16(&b.individual_record(worked_example::kAnnRin).bytes[paf::individual_offset::kSurname],
          60000);
  std::string individuals = b.individual_bytes();
  individuals.resize(individuals.size() - 30);
  std::string marriages = b.marriage_bytes();
  marriages.resize((worked_example::kMarriageMrin)*paf::kMarriageRecordLength + 12);
  test_support::write_file(dir / "INDIV2.DAT", individuals);
  test_support::write_file(dir / "Name2.dat", b.name_bytes());
  test_support::write_file(dir / "marr2.dat", marriages);
}

void write_demo_database(const fs::path& dir) {
  paf::DatabaseBuilder b;
  demo::build_demo_family(b);
  b.write(dir);
}

const char* const kOptionSets[] = {"FY", "GN", "L20", "O3", "A02", "FN GY L16 A3 O5", "WY FY A1"};

TEST_F(ZebCards, TheDemoRangeIsByteForByteWhatZebPrints) {
  write_demo_database(dir_ / "data");
  test_support::write_file(dir_ / "ESCGEN.ZEB", "\x1b\x0f\x1b\x30");
  test_support::write_file(dir_ / "reset.zeb", "\x1b@");
  for (const char* options : kOptionSets) {
    SCOPED_TRACE(options);
    const std::string expected = zeb_stream(options, 33, 9);
    ASSERT_GT(expected.size(), 1000u);
    const Outcome run =
        cards("--people 1-33 --marriages 1-9 --force --output cards.prn --options " +
              quoted(options) + " data");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(test_support::read_file(dir_ / "cards.prn") == expected);
  }
}

TEST_F(ZebCards, ADamagedDatabaseGivesTheBytesZebPrints) {
  write_damaged_database(dir_ / "data");
  for (const char* options : kOptionSets) {
    SCOPED_TRACE(options);
    const std::string expected = zeb_stream(options, 30, 7);
    // Without ESCGEN.ZEB and RESET.ZEB zeb copies nothing, and neither does zeb-cards.
    const Outcome run =
        cards("--people 1-30 --marriages 1-7 --output - --options " + quoted(options) + " DATA");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == expected);
  }
}

TEST_F(ZebCards, TheOptionFileIsReadAsZebReadsIt) {
  write_demo_database(dir_ / "data");
  // A data path and codes in line 1, line-drawing replacement characters in line 2.
  test_support::write_file(dir_ / "zeb.cfg", "<elsewhere> WN FY O2\r\n+-++|=T.\r\n");
  const Outcome run =
      cards("--config --options L20 --people 1-5 --marriages 2 --output z.prn data");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string answers(40, 'C');
  test_support::write_file(temp_ / "keys", "31\r5\r" + answers + "42\r" + answers + "0");
  const Outcome zeb = shell("ZEB_LPT1=LPT1.PRN " + quoted(ZEB_BINARY) + " '<data> L20' <" +
                            quoted((temp_ / "keys").string()));
  ASSERT_EQ(zeb.status, 0);
  EXPECT_TRUE(test_support::read_file(dir_ / "z.prn") ==
              test_support::read_file(dir_ / "LPT1.PRN"));
}

TEST_F(ZebCards, TheGedcomFileGivesTheCardsOfItsImport) {
  const std::string ged = std::string(ZEB_SOURCE_DIR) + "/tools/demo/demo_family.ged";
  const Outcome import = shell(quoted(PAF_GEDCOM_BINARY) + " import " + quoted(ged) + " data");
  ASSERT_EQ(import.status, 0) << import.err;
  const std::string expected = zeb_stream("GN", 33, 9);
  const Outcome run = cards("--people 1-33 --marriages 1-9 --options GN --output - " + quoted(ged));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out == expected);
  // The import report goes to standard error, before the summary.
  EXPECT_NE(run.err.find("Imported "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("zeb-cards: 43 cards (1 continuation card)"), std::string::npos)
      << run.err;
}

TEST_F(ZebCards, ThePdfIsWhatZebPreviewDrawsFromTheStream) {
  write_demo_database(dir_ / "data");
  test_support::write_file(dir_ / "epson-setup", "\x1b\x0f\x1b\x30");
  test_support::write_file(dir_ / "epson-reset", "\x1b@");
  const std::string codes = "--people all --marriages all --setup epson-setup --reset epson-reset ";
  // With G among the codes, the PDF has the stream's frames.
  const Outcome run = cards(codes + "--output s.prn --pdf a.pdf --options 'L20 GY' data");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(shell(quoted(ZEB_PREVIEW_BINARY) + " --card-length 20 --pdf b.pdf s.prn").status, 0);
  const Outcome a = shell(quoted(PDFTOTEXT_PROGRAM) + " -layout a.pdf -");
  const Outcome b = shell(quoted(PDFTOTEXT_PROGRAM) + " -layout b.pdf -");
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(a.out, b.out);
  // At 20 lines a card, two records need a continuation card; the first lines of a marriage
  // card (both spouses) take more than 20 lines, so the stream holds 45 pages of 20 lines.
  const Outcome info = shell(quoted(PDFINFO_PROGRAM) + " a.pdf");
  EXPECT_NE(info.out.find(" 45\n"), std::string::npos) << info.out;
  EXPECT_NE(run.err.find("44 cards (2 continuation cards)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("45 pages to a.pdf"), std::string::npos) << run.err;

  // Without G the stream keeps zeb's frames, and the PDF has those of G N: line drawing.
  const Outcome plain = cards(codes + "--output t.prn --pdf c.pdf --options L20 data");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_TRUE(test_support::read_file(dir_ / "t.prn") == test_support::read_file(dir_ / "s.prn"));
  EXPECT_NE(plain.err.find("44 cards (2 continuation cards)"), std::string::npos) << plain.err;
  EXPECT_NE(plain.err.find("45 pages to c.pdf"), std::string::npos) << plain.err;
  ASSERT_EQ(cards(codes + "--output g.prn --options 'L20 GN' data").status, 0);
  ASSERT_EQ(shell(quoted(ZEB_PREVIEW_BINARY) + " --card-length 20 --pdf d.pdf g.prn").status, 0);
  const Outcome c = shell(quoted(PDFTOTEXT_PROGRAM) + " -layout c.pdf -");
  const Outcome d = shell(quoted(PDFTOTEXT_PROGRAM) + " -layout d.pdf -");
  EXPECT_EQ(c.out, d.out);
  EXPECT_NE(a.out.find("SPOUSE-----"), std::string::npos);
  EXPECT_EQ(c.out.find("SPOUSE-----"), std::string::npos) << c.out;
}

TEST_F(ZebCards, ThePdfsFramesAreLineDrawingUnlessTheCodesSetG) {
  write_demo_database(dir_ / "data");
  const struct {
    const char* name;
    const char* arguments;
    const char* option_file;  // ZEB.CFG, read with --config
    bool hyphens;             // frames of replacement characters, as the stream has them
  } cases[] = {
      {"no codes", "", nullptr, false},
      {"other codes", "--options FN", nullptr, false},
      {"G Y given", "--options GY", nullptr, true},
      {"G N given", "--options GN", nullptr, false},
      {"G Y in ZEB.CFG", "--config", "<elsewhere> GY FN\r\n,,'''-, \r\n", true},
      {"no G in ZEB.CFG", "--config", "<elsewhere> FN\r\n,,'''-, \r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "zeb.cfg");
    if (c.option_file) test_support::write_file(dir_ / "zeb.cfg", c.option_file);
    const Outcome run = cards("--people 1 --force --quiet --pdf c.pdf --margin 0 " +
                              std::string(c.arguments) + " data");
    ASSERT_EQ(run.status, 0) << run.err;
    const Outcome text = shell(quoted(PDFTOTEXT_PROGRAM) + " -layout c.pdf -");
    ASSERT_NE(text.out.find("SPOUSE"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("SPOUSE-----") != std::string::npos, c.hyphens) << text.out;
  }
}

TEST_F(ZebCards, APdfWithoutPrinterCodesIsInCondensedPrint) {
  const std::string ged = std::string(ZEB_SOURCE_DIR) + "/tools/demo/demo_family.ged";
  // Frames of hyphens, on the edge-to-edge page: the text reaches the card's last column.
  const Outcome run =
      cards("--people 1 --pdf cards.pdf --margin 0 --options GY --quiet " + quoted(ged));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "--quiet: no import report, no summary";
  const Outcome text = shell(quoted(PDFTOTEXT_PROGRAM) + " -layout cards.pdf -");
  // The end of the card's widest lines is on the page.
  EXPECT_NE(text.out.find("24JUN1844     Uppsala,Uppsala,Uppland,Sweden"), std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("MARR PLACE------------------------"), std::string::npos) << text.out;
}

TEST_F(ZebCards, CardsGoTwoASheetOnLetterPaper) {
  write_demo_database(dir_ / "data");
  const Outcome run =
      cards("--people all --marriages all --paper letter --pdf s.pdf --png card data");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("43 cards (1 continuation card)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("; 22 pages to s.pdf; 43 images card-NNN.png"), std::string::npos)
      << run.err;
  const Outcome info = shell(quoted(PDFINFO_PROGRAM) + " s.pdf");
  EXPECT_NE(info.out.find("Pages:           22\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("612 x 792 pts (letter)"), std::string::npos) << info.out;
  EXPECT_TRUE(fs::exists(dir_ / "card-043.png"));
}

TEST_F(ZebCards, AStreamWithoutPrinterCodesIsWarnedOfOnce) {
  write_demo_database(dir_ / "data");
  test_support::write_file(dir_ / "codes", "\x1b\x0f\x1b\x30");
  const std::string warning =
      "zeb-cards: no printer codes (no ESCGEN.ZEB here, no --setup): a dot-matrix printer prints "
      "the cards in its normal width and cuts them off; write the codes with escgen (for an "
      "Epson 27 15 27 48, then 27 64)\n";
  const struct {
    const char* name;
    std::string arguments;
    bool warned;
  } cases[] = {
      {"file", "--output c.prn", true},
      {"command", "--output '|cat > c.prn'", true},
      {"standard output", "--output -", true},
      {"with a preview", "--output c.prn --pdf c.pdf", true},
      {"setup file", "--setup codes --output c.prn", false},
      {"preview only", "--pdf c.pdf", false},
      {"quiet", "--quiet --output c.prn", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = cards("--people 1-3 --force " + c.arguments + " data");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::size_t at = run.err.find(warning);
    EXPECT_EQ(at != std::string::npos, c.warned) << run.err;
    if (at != std::string::npos) {
      EXPECT_EQ(run.err.find(warning, at + 1), std::string::npos);
    }
  }
  // ESCGEN.ZEB where zeb-cards runs is the printer codes, as for zeb.
  test_support::write_file(dir_ / "escgen.zeb", "\x1b\x0f\x1b\x30");
  const Outcome with_codes = cards("--people 1-3 --force --output c.prn data");
  EXPECT_EQ(with_codes.err.find("no printer codes"), std::string::npos) << with_codes.err;
}

TEST_F(ZebCards, CardsAreFiledByName) {
  write_demo_database(dir_ / "data");
  const Outcome by_name =
      cards("--people all --order name --surname höglund --output - --quiet data");
  ASSERT_EQ(by_name.status, 0) << by_name.err;
  // Every card of the surname, first lines in the order of their given names.
  std::vector<std::string> heads;
  for (std::size_t at = by_name.out.find("H\x94GLUND, "); at != std::string::npos;
       at = by_name.out.find("H\x94GLUND, ", at + 1)) {
    if (at == 0 || by_name.out[at - 1] == '\n') heads.push_back(by_name.out.substr(at, 37));
  }
  ASSERT_GE(heads.size(), 2u);
  EXPECT_TRUE(std::is_sorted(heads.begin(), heads.end()));
  EXPECT_TRUE(by_name.err.empty()) << by_name.err;
}

TEST_F(ZebCards, BadInputStopsWithAMessageAndLeavesNoFile) {
  write_demo_database(dir_ / "data");
  test_support::write_file(dir_ / "old.prn", "old cards");
  test_support::write_file(dir_ / "not.ged", "this is no GEDCOM file\n");
  // Beside the working directory, so that its entries stay as they are.
  const fs::path full = test_support::private_full_device(temp_.path());
  const struct {
    const char* name;
    std::string command;
    int status;
    std::string message;
  } cases[] = {
      {"unknown option", "--people all --colour --output c.prn data", 2, "unknown option --colour"},
      {"selection", "--people 1-x --output c.prn data", 2, "--people: cannot use \"1-x\""},
      {"RIN beyond", "--people 1-40 --output c.prn data", 1,
       "RIN 34 is beyond the database (its last RIN is 33)"},
      {"MRIN beyond", "--marriages 12 --output c.prn data", 1,
       "MRIN 12 is beyond the database (its last MRIN is 9)"},
      {"GEDCOM", "--people all --output c.prn not.ged", 1, "not.ged does not import"},
      {"no source", "--people all --output c.prn nothing", 1,
       "nothing: no such data directory or GEDCOM file"},
      {"existing output", "--people all --output old.prn data", 1,
       "old.prn exists: give --force to replace it"},
      {"existing PDF", "--people all --pdf old.prn data", 1,
       "old.prn exists: give --force to replace it"},
      {"full device", "--people all --output " + quoted(full.string()) + " data", 1,
       "cannot write " + full.string() + ": No space left on device"},
      {"file size limit", "--people all --output c.prn data", 1,
       "cannot write c.prn: File too large"},
      {"missing codes", "--people all --setup none.zeb --output c.prn data", 1,
       "cannot read the printer codes none.zeb: No such file or directory"},
      {"no ZEB.CFG", "--people all --config --output c.prn data", 1, "--config: "},
      {"printer command", "--people all --output '|exit 3' data", 1, "output (|exit 3)"},
      {"paper of a raw stream", "--people all --paper letter --output c.prn data", 2,
       "--paper and --margin are for the PDF"},
      {"unknown paper", "--people all --paper legal --pdf c.pdf data", 2,
       "--paper takes card, letter or a4, not legal"},
      {"margin without unit", "--people all --margin 3 --pdf c.pdf data", 2,
       "--margin takes a length such as 0.2in, 5mm or 14pt, not 3"},
      {"margin on a sheet", "--people all --paper a4 --margin 1mm --pdf c.pdf data", 2,
       "--margin is for --paper card"},
      {"report of a directory", "--people all --output c.prn --report r.txt data", 1,
       "--report: data is a PAF 2 data directory; only a GEDCOM file has a conversion report"},
      {"existing report", "--people all --output c.prn --report old.prn not.ged", 1,
       "old.prn exists: give --force to replace it"},
  };
  const std::set<std::string> before = entries();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The size limit stands in for a full disk: writes past it fail with EFBIG.
    const std::string prefix = std::string(c.name) == "file size limit" ? "ulimit -f 16; " : "";
    const Outcome run = shell(prefix + quoted(ZEB_CARDS_BINARY) + " " + c.command);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(test_support::read_file(dir_ / "old.prn"), "old cards");
  }
  EXPECT_TRUE(fs::is_character_file(full));
}

// --report FILE holds the import's whole report, every message with its line; standard error
// shows the first 50 and says where the rest are.
TEST_F(ZebCards, TheReportFileHoldsEveryMessageOfTheImport) {
  std::string ged = "0 HEAD\n";
  for (int i = 1; i <= 60; ++i) {
    ged += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Ann /Hale/\n1 DEAT Y\n";
  }
  test_support::write_file(dir_ / "many.ged", ged + "0 TRLR\n");
  const Outcome run = cards("--people 1 --output c.prn --report r.txt many.ged");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("  ... and 10 more messages, all of them in r.txt\n"), std::string::npos)
      << run.err;
  const std::string report = test_support::read_file(dir_ / "r.txt");
  EXPECT_EQ(report.rfind("Imported ", 0), 0u) << report;
  EXPECT_NE(report.find("  line 181: DEAT Y: the event is known"), std::string::npos) << report;
  EXPECT_EQ(report.find("more messages"), std::string::npos);
  const Outcome without = cards("--people 1 --output d.prn many.ged");
  EXPECT_NE(without.err.find("  ... and 10 more messages (--report FILE writes them all)\n"),
            std::string::npos)
      << without.err;
}

// The family line options pick the cards a list of numbers picks, byte for byte, from a data
// directory and from a GEDCOM file; every spelling of a surname picks the same cards.
TEST_F(ZebCards, AFamilyLinePrintsTheCardsOfItsPeopleAndMarriages) {
  family_line_family::family().write(dir_ / "data");
  test_support::write_file(dir_ / "family.ged", family_line_family::gedcom());
  const struct {
    const char* line;
    const char* numbers;
  } cases[] = {
      {"--descendants 1 --generations 1", "--people 1,4,5,6 --marriages 1-4"},
      {"--ancestors 9 --spouses", "--people 1-4,7,9,13,14 --marriages 1-3,5"},
      {"--ancestors=9 --generations=1 --order name", "--order name --people 4,7,9 --marriages 3"},
  };
  for (const char* source : {"data", "family.ged"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(source) + " " + c.line);
      const Outcome line =
          cards("--people all --marriages all " + std::string(c.line) + " --output - " + source);
      ASSERT_EQ(line.status, 0) << line.err;
      const Outcome numbers = cards(std::string(c.numbers) + " --output - " + source);
      ASSERT_EQ(numbers.status, 0) << numbers.err;
      EXPECT_TRUE(line.out == numbers.out);
      EXPECT_EQ(line.err.find("family line"), std::string::npos) << line.err;
    }
  }
  const std::string hoglund = cards("--people all --surname Höglund --output - data").out;
  EXPECT_GT(hoglund.size(), 1000u);
  for (const char* spelling : {"höglund", "HÖGLUND", "Hoglund", "HOGLUND"}) {
    EXPECT_TRUE(cards(std::string("--people all --surname ") + spelling + " --output - data").out ==
                hoglund)
        << spelling;
  }
}

TEST_F(ZebCards, ALoopInTheLineIsToldAndTheLineIsPrinted) {
  family_line_family::family().write(dir_ / "data");
  const Outcome run = cards("--people all --descendants 5 --output line.prn data");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("zeb-cards: family line: RIN 12 is their own descendant: the links run "
                         "in a loop; followed once\n"),
            std::string::npos)
      << run.err;
  // Dora, Karl, Lena and Moa.
  EXPECT_NE(run.err.find("zeb-cards: 4 cards"), std::string::npos) << run.err;
  const Outcome quiet = cards("--people all --descendants 5 --quiet --output - data");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_TRUE(quiet.err.empty()) << quiet.err;

  // Thirty people, each recorded as a child of their own marriage to the next: thirty loops,
  // of which the first twenty are told.
  paf::DatabaseBuilder loops;
  for (std::uint16_t rin = 1; rin <= 31; ++rin) {
    loops.person(rin, paf::Person{"Loop", {"P" + std::to_string(rin)}, 'M', {}, {}, {}, {}});
  }
  for (std::uint16_t rin = 1; rin <= 30; ++rin) loops.marriage(rin, rin + 1, rin, {}, {rin});
  loops.write(dir_ / "loops");
  const Outcome many = cards("--people all --ancestors 1 --output many.prn loops");
  EXPECT_EQ(many.status, 0) << many.err;
  EXPECT_NE(many.err.find("zeb-cards: family line: RIN 20 is their own ancestor"),
            std::string::npos)
      << many.err;
  EXPECT_EQ(many.err.find("RIN 21 is their own ancestor"), std::string::npos) << many.err;
  EXPECT_NE(many.err.find("zeb-cards: family line: ... and 10 more broken links\n"),
            std::string::npos)
      << many.err;
  EXPECT_NE(many.err.find("zeb-cards: 31 cards"), std::string::npos) << many.err;
}

// A selection that keeps no card is one failure whatever the output, and writes nothing.
TEST_F(ZebCards, ASelectionThatKeepsNoCardFailsAlikeForEveryOutput) {
  family_line_family::family().write(dir_ / "data");
  const std::set<std::string> before = entries();
  for (const char* output : {"--output c.prn", "--pdf c.pdf", "--png c", "--output -"}) {
    for (const char* selection : {"--people all --surname Nobody",
                                  "--marriages 5 --ancestors 9 "
                                  "--generations 1"}) {
      SCOPED_TRACE(std::string(output) + " " + selection);
      const Outcome run = cards(std::string(selection) + " " + output + " data");
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err,
                "zeb-cards: no cards to print: the selection keeps no record of the PAF 2 data "
                "in " +
                    (dir_ / "data").string() + "\n");
      EXPECT_TRUE(run.out.empty());
      EXPECT_EQ(entries(), before);
    }
  }
}

TEST_F(ZebCards, AFamilyLineThatCannotBeFollowedIsRefused) {
  family_line_family::family().write(dir_ / "data");
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--descendants 19", "--descendants: RIN 19 is beyond the database (its last RIN is 18)"},
      {"--ancestors 1 --descendants 99999",
       "--descendants: RIN 99999 is beyond the database (its last RIN is 18)"},
      {"--generations 2", "--generations needs --descendants or --ancestors"},
      {"--spouses", "--spouses needs --descendants or --ancestors"},
      {"--descendants 0", "--descendants: cannot use \"0\""},
      {"--descendants 1-3", "--descendants: cannot use \"1-3\""},
      {"--ancestors 1 --generations 0", "--generations: cannot use \"0\""},
      {"--ancestors 1 --generations x", "--generations: cannot use \"x\""},
  };
  const std::set<std::string> before = entries();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome run = cards("--people all " + c.arguments + " --output c.prn data");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("zeb-cards: " + c.message), std::string::npos) << run.err;
    EXPECT_EQ(entries(), before);
  }
}

TEST_F(ZebCards, HelpAndVersionTouchNoFile) {
  for (const char* option : {"--help", "--version"}) {
    const Outcome run = cards(std::string(option) + " --output x.prn data");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("zeb-cards"), std::string::npos);
    EXPECT_TRUE(run.err.empty());
    EXPECT_TRUE(entries().empty());
  }
  EXPECT_EQ(
      cards("--version")
          .out.rfind(std::string("zeb-cards (KIN-TOOLS index cards) ") + ZEB_VERSION + "\n", 0),
      0u);
}

TEST_F(ZebCards, ForceReplacesAnOutputFile) {
  write_demo_database(dir_ / "data");
  test_support::write_file(dir_ / "cards.prn", "old");
  const Outcome run = cards("--people 1 --force --output cards.prn data");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_GT(test_support::read_file(dir_ / "cards.prn").size(), 100u);
  EXPECT_EQ(entries(), (std::set<std::string>{"cards.prn", "data"}));
  // Standard error is no terminal: no progress bar; the warning of the missing printer codes,
  // then the summary line.
  EXPECT_EQ(run.err.find('\r'), std::string::npos);
  EXPECT_EQ(run.err.rfind("zeb-cards: no printer codes", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("\nzeb-cards: 1 card (0 continuation cards) from "), std::string::npos)
      << run.err;
}

}  // namespace
