#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "card_printer/option_file.h"
#include "paf/database_builder.h"
#include "platform/error_stop.h"
#include "platform/file_journal.h"
#include "tests/card_printer/settings_print.h"
#include "tests/support/failing_writes.h"
#include "tests/support/file_step_control.h"
#include "tests/support/recording_printer.h"
#include "tests/support/worked_example_family.h"
#include "tests/zeb/zeb_test_rig.h"
#include "tools/demo_family.h"

namespace {

namespace fs = std::filesystem;

// Answers for the whole dialogue: path "data", pause N, form feed Y, alternate N, port 2,
// 20 lines, autoload N, column 4.
constexpr std::string_view kDialogueKeys = "data\rNYN220\rN4\r";
constexpr std::string_view kDialogueLine = "<DATA> WNFYGNP2L20O 3AN";

// The form and box characters a card was printed with.
struct SeenCard {
  card_printer::CardForm form;
  card_printer::BoxCharacters box;
};

class ZebProgram : public testing::Test {
 protected:
  ZebProgram() {
    rig.env.cards.individual = [this](card_printer::CardEnvironment& env, float,
                                      const paf::IndividualRecord&) {
      seen.push_back({env.form, env.box});
    };
  }

  // Runs the program, prints the card of RIN 1 and quits; the form the card saw.
  SeenCard form_for(const std::string& command_line, std::string_view dialogue_keys = {}) {
    rig.keys.type(dialogue_keys);
    rig.keys.type("11\r0");
    EXPECT_EQ(rig.run(command_line), 0);
    EXPECT_EQ(rig.keys.remaining(), 0u);
    if (seen.size() != 1) {
      ADD_FAILURE() << "cards printed: " << seen.size();
      return {};
    }
    return seen[0];
  }

  std::string stop_message(const std::string& command_line) {
    try {
      rig.run(command_line);
    } catch (const platform::ErrorStop& stop) {
      return stop.what();
    }
    ADD_FAILURE() << command_line << " did not stop";
    return {};
  }

  zeb_test::ZebRig rig;
  std::vector<SeenCard> seen;
};

TEST_F(ZebProgram, QuestionMarkShowsHelpAndDoesNothingElse) {
  for (std::string command_line : {"?", "?WN <data>", "   ?x", "?NEW"}) {
    SCOPED_TRACE(command_line);
    zeb_test::ZebRig help;
    help.file("ZEB.CFG", "<nowhere> PX\r\nabc\r\n");  // would stop the program if it were read
    EXPECT_EQ(help.run(command_line), 0);
    EXPECT_TRUE(help.opened_devices.empty());
    EXPECT_TRUE(help.printer.bytes().empty());
    EXPECT_EQ(help.row(3), "The command line options are as follows:");
    EXPECT_EQ(help.console.screen().row(), 24);
    EXPECT_EQ(help.console.screen().foreground(), dos::kYellow);
    EXPECT_EQ(help.console.screen().background(), dos::kBlue);
    EXPECT_EQ(help.file("ZEB.CFG"), "<nowhere> PX\r\nabc\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(help.dir.path()), fs::directory_iterator()), 1);
  }
}

TEST_F(ZebProgram, NewInAnyLetterCaseRunsTheDialogueWithoutReadingTheFile) {
  for (std::string command_line : {"NEW", "new", "nEw", "news", "NEW <other> WY"}) {
    SCOPED_TRACE(command_line);
    zeb_test::ZebRig run;
    run.make_data_dir();
    run.file("ZEB.CFG", "<nowhere> PX\r\nabcdefgh\r\n");
    run.keys.type(kDialogueKeys);
    run.keys.type("0");
    EXPECT_EQ(run.run(command_line), 0);
    EXPECT_EQ(run.keys.remaining(), 0u);
    EXPECT_EQ(run.file("ZEB.CFG"), std::string(kDialogueLine) + "\r\n,,'''-, \r\n");
    EXPECT_EQ(run.opened_devices, std::vector<std::string>{"LPT2"});
  }
}

TEST_F(ZebProgram, UnusableOptionFileWithEmptyCommandLineRunsTheDialogue) {
  for (std::optional<std::string> content :
       {std::optional<std::string>{}, std::optional<std::string>{""},
        std::optional<std::string>{"<data> WN\r\n"}, std::optional<std::string>{"<data> WN"}}) {
    SCOPED_TRACE(content ? *content : "(no file)");
    zeb_test::ZebRig run;
    run.make_data_dir();
    if (content) run.file("ZEB.CFG", *content);
    run.keys.type(kDialogueKeys);
    run.keys.type("0");
    EXPECT_EQ(run.run(""), 0);
    EXPECT_EQ(run.file("ZEB.CFG"), std::string(kDialogueLine) + "\r\n,,'''-, \r\n");
  }
}

struct StartCase {
  const char* name;
  std::string command_line;
  std::string option_file;    // "" for none
  std::string dialogue_keys;  // "" when no dialogue runs
  card_printer::CardForm form;
  card_printer::BoxCharacters box;
  std::string device;
  std::string option_file_after;  // "" when there is none
};

// Each form setting not named is the default.
TEST(ZebStartUp, TheCardsGetThisFormTheseBoxCharactersAndThisPrinter) {
  using Form = card_printer::CardForm;
  const card_printer::BoxCharacters replacement = {",", ",", "'", "'", "'", "-", ",", " "};
  const card_printer::BoxCharacters line_drawing = {"\xDA", "\xBF", "\xC0", "\xD9",
                                                    "\xB3", "\xC4", "\xC2", " "};
  const card_printer::BoxCharacters letters = {"a", "b", "c", "d", "e", "f", "g", "h"};
  const std::vector<StartCase> cases = {
      // The small letters of the answers count as capitals; the card length of 99 stays.
      {"dialogue answers",
       "",
       "",
       "data\ryny#|/\\!=+.399\ry5\r1\r",
       Form{.card_length = 99, .autofeed = true, .autofeed_lines = 5},
       {"#", "|", "/", "\\", "!", "=", "+", "."},
       "LPT3",
       "<DATA> WYFNGYP3L99O 0A 5\r\n#|/\\!=+.\r\n"},
      {"command line without option file", "<data> FN", "", "", Form{}, replacement, "LPT1", ""},
      {"command line codes before the option file's", "<data> wn",
       "<elsewhere> WYFYGNP2L20O 3A10\r\nabcdefgh\r\n", "",
       Form{.pause = false,
            .form_feed = true,
            .line_drawing = true,
            .card_length = 20,
            .autofeed = true,
            .autofeed_lines = 10,
            .left_offset = 3},
       line_drawing, "LPT2", "<elsewhere> WYFYGNP2L20O 3A10\r\nabcdefgh\r\n"},
      {"option file alone", "", "<data> WNFYP3L 8O11AN\r\nabcdefgh\r\n", "",
       Form{.pause = false, .form_feed = true, .card_length = 8, .left_offset = 11}, letters,
       "LPT3", "<data> WNFYP3L 8O11AN\r\nabcdefgh\r\n"},
      {"short replacement line not used", "", "<data> WN\r\nab#\r\n", "", Form{.pause = false},
       replacement, "LPT1", "<data> WN\r\nab#\r\n"},
      // Edited on Linux: lines that end with a line feed alone are read, and the file the user
      // wrote stays as it is instead of being replaced by the dialogue.
      {"option file with Linux line ends", "", "<data> WNFYP3L 8O11AN\nabcdefgh\n", "",
       Form{.pause = false, .form_feed = true, .card_length = 8, .left_offset = 11}, letters,
       "LPT3", "<data> WNFYP3L 8O11AN\nabcdefgh\n"},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    zeb_test::ZebRig rig;
    std::vector<SeenCard> seen;
    rig.env.cards.individual = [&](card_printer::CardEnvironment& env, float,
                                   const paf::IndividualRecord&) {
      seen.push_back({env.form, env.box});
    };
    rig.make_data_dir();
    if (!c.option_file.empty()) rig.file("ZEB.CFG", c.option_file);
    rig.keys.type(c.dialogue_keys);
    rig.keys.type("11\r0");
    EXPECT_EQ(rig.run(c.command_line), 0);
    EXPECT_EQ(rig.keys.remaining(), 0u);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].form, c.form);
    EXPECT_EQ(seen[0].box, c.box);
    EXPECT_EQ(rig.opened_devices, std::vector<std::string>{c.device});
    if (c.option_file_after.empty()) {
      EXPECT_FALSE(fs::exists(rig.dir.path() / "ZEB.CFG"));
    } else {
      EXPECT_EQ(rig.file("ZEB.CFG"), c.option_file_after);
    }
  }
}

TEST_F(ZebProgram, SetupCodesFirstThenCardsThenResetCodes) {
  paf::DatabaseBuilder builder;
  demo::build_demo_family(builder);
  builder.write(rig.dir.path() / "data");
  rig.file("ESCGEN.ZEB", std::string("\x1b\x0f\x1b"
                                     "0"));
  rig.file("RESET.ZEB", "\x1b@");
  rig.env.cards = zeb::real_card_printers();

  // The screen while the setup codes go to the printer.
  struct SnapshotPrinter : test_support::RecordingPrinter {
    const dos::Screen* screen = nullptr;
    std::string row12_at_first_write;
    std::string row12_at_first_flush;
    void write(std::string_view bytes) override {
      if (this->bytes().empty()) row12_at_first_write = screen->row_text_trimmed(12);
      RecordingPrinter::write(bytes);
    }
    void flush() override {
      if (flushes() == 0) row12_at_first_flush = screen->row_text_trimmed(12);
      RecordingPrinter::flush();
    }
  } printer;
  printer.screen = &rig.console.screen();
  rig.env.open_printer = [&](const platform::PrinterDevice&) -> platform::PrinterChannel& {
    return printer;
  };

  rig.keys.type("11\r0");
  EXPECT_EQ(rig.run("<data> WN FN GN P1 L32 AN O 0"), 0);
  EXPECT_EQ(rig.keys.remaining(), 0u);
  EXPECT_EQ(printer.row12_at_first_write,
            "            Printer must be turned on for the program to continue.");
  // The codes are sent while the message shows, not after the menu has replaced it.
  EXPECT_EQ(printer.row12_at_first_flush,
            "            Printer must be turned on for the program to continue.");
  const std::string& bytes = printer.bytes();
  ASSERT_GT(bytes.size(), 6u);
  EXPECT_EQ(bytes.substr(0, 4),
            "\x1b\x0f\x1b"
            "0");
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x1b@");
  EXPECT_NE(bytes.find("H\x94GLUND"), std::string::npos);  // the card of RIN 1
  // Its children stand oldest first, as the demo GEDCOM lists them: Karl (1845), Greta (1848).
  ASSERT_NE(bytes.find("Karl Anders"), std::string::npos);
  EXPECT_LT(bytes.find("Karl Anders"), bytes.find("Greta"));
  // The screen is left cleared in the program's colours.
  for (int r = 1; r <= dos::kScreenRows; ++r) EXPECT_EQ(rig.row(r), "");
  EXPECT_EQ(rig.console.screen().cell(1, 1).background, dos::kBlue);
}

TEST_F(ZebProgram, MissingSetupFileOnlyShowsTheCopyMessages) {
  rig.make_data_dir();
  std::vector<std::string> screens;
  rig.console.add_before_wait([&] { screens.push_back(rig.row(3)); });
  rig.keys.type("0");
  EXPECT_EQ(rig.run("<data>"), 0);
  EXPECT_TRUE(rig.printer.bytes().empty());
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens[0], "                               K I N - T O O L S");  // the menu
}

TEST_F(ZebProgram, MissingDataFilesAreCreatedEmpty) {
  rig.make_data_dir();
  form_for("<DATA>");
  for (const char* name : {"indiv2.dat", "name2.dat", "marr2.dat"}) {
    EXPECT_TRUE(fs::exists(rig.dir.path() / "data" / name)) << name;
    EXPECT_EQ(fs::file_size(rig.dir.path() / "data" / name), 0u) << name;
  }
}

struct StopCase {
  std::string command_line;
  std::string option_file;  // "" for none
  std::string message;      // the message the stop must hold
};

TEST_F(ZebProgram, FaultsStopNamingTheFault) {
  const std::vector<StopCase> cases = {
      {"<nodir> WN", "", "Path not found: NODIR"},
      {"<data\\sub> WN", "", "Path not found: DATA\\SUB"},
      {"<afile>", "", "Path not found: AFILE"},
      {"<data WN", "", "Missing > after the data path"},
      {"", "<data WN\r\n,,'''-, \r\n", "Missing > after the data path"},
      {"<data> PX", "", "X"},
      {"<data> P0", "", "0"},
      {"<data>", "<x> PX\r\n,,'''-, \r\n", "Printer port X"},       // the file's port
      {"", "<nodir> WN\r\n,,'''-, \r\n", "Path not found: nodir"},  // as the file spells it
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.command_line);
    zeb_test::ZebRig stop;
    stop.make_data_dir();
    stop.file("AFILE", "not a directory");
    if (!c.option_file.empty()) stop.file("ZEB.CFG", c.option_file);
    try {
      stop.run(c.command_line);
      ADD_FAILURE() << "no stop";
    } catch (const platform::ErrorStop& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    EXPECT_TRUE(stop.printer.bytes().empty());
  }
}

TEST_F(ZebProgram, OptionFileThatCannotBeWrittenStopsAndTheOldOneStays) {
  rig.make_data_dir();
  rig.file("ZEB.CFG", "<data> WN\r\n,,'''-, \r\n");
  rig.keys.type(kDialogueKeys);
  std::string message;
  {
    const test_support::FailingWrites full_disk;
    message = stop_message("NEW");
  }
  EXPECT_NE(message.find("ZEB.CFG"), std::string::npos) << message;
  EXPECT_EQ(rig.file("ZEB.CFG"), "<data> WN\r\n,,'''-, \r\n");
  EXPECT_TRUE(rig.opened_devices.empty());
}

TEST_F(ZebProgram, AnOptionFileThatCannotBeReadStopsBeforeTheDialogue) {
  struct Case {
    const char* name;
    void (*make)(const fs::path&);
    const char* reason;
  };
  const Case cases[] = {
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
      // Judged on the open descriptor: reading a FIFO would wait for ever for a writer.
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "Not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zeb_test::ZebRig stopped;
    stopped.make_data_dir();
    c.make(stopped.dir.path() / "ZEB.CFG");
    stopped.keys.type(kDialogueKeys);
    try {
      stopped.run("");
      ADD_FAILURE() << "no stop";
    } catch (const platform::ErrorStop& stop) {
      EXPECT_EQ(std::string(stop.what()),
                "Cannot read " + (stopped.dir.path() / "ZEB.CFG").string() + ": " + c.reason);
    }
    EXPECT_EQ(stopped.keys.remaining(), kDialogueKeys.size()) << "no question was asked";
  }
}

// A form feed among the replacement characters would be sent in every frame line of a card:
// it is read as a blank, and only the card ends the form-feed option asks for remain.
TEST_F(ZebProgram, ControlBytesOfTheReplacementLineNeverReachThePrinter) {
  paf::DatabaseBuilder builder;
  demo::build_demo_family(builder);
  builder.write(rig.dir.path() / "data");
  rig.file("ZEB.CFG", "<data> WN FN GY P1 L32 AN O 0\r\n\f\f'\x1b'|\f\x7f\r\n");
  rig.env.cards = zeb::real_card_printers();
  rig.keys.type("41\r11\r0");
  EXPECT_EQ(rig.run(""), 0);
  const std::string& bytes = rig.printer.bytes();
  EXPECT_NE(bytes.find("MARRIAGE CARD"), std::string::npos);
  for (const char control : {'\f', '\x1b', '\x7f'}) {
    EXPECT_EQ(bytes.find(control), std::string::npos) << int(control);
  }
}

// Everything the screen showed while the program ran, row by row.
struct ShownRows {
  std::vector<std::string> rows;
  void watch(dos::Console& console) {
    console.add_display([this, &console] {
      for (int r = 1; r <= dos::kScreenRows; ++r) {
        rows.push_back(console.screen().row_text_trimmed(r));
      }
    });
  }
  bool any_begins_with(const std::string& text) const {
    for (const std::string& row : rows) {
      if (row.rfind(text, 0) == 0) return true;
    }
    return false;
  }
};

// A replacement of the data files that a stopped program left half done is finished when zeb
// opens the database, and the screen says so before the menu.
TEST_F(ZebProgram, AStoppedReplacementOfTheDataIsFinishedAndShownBeforeTheMenu) {
  const fs::path data = rig.dir.path() / "data";
  paf::DatabaseBuilder old_family;
  demo::build_demo_family(old_family);
  old_family.write(data);
  const paf::DatabaseBuilder new_family = worked_example::family();
  ASSERT_EQ(test_support::run_killed_at({platform::FileStepKind::kRename, 2},
                                        [&] {
                                          platform::replace_files_together(
                                              data, {{"indiv2.dat", new_family.individual_bytes()},
                                                     {"name2.dat", new_family.name_bytes()},
                                                     {"marr2.dat", new_family.marriage_bytes()}});
                                          return 0;
                                        }),
            128 + SIGKILL);
  ShownRows shown;
  shown.watch(rig.console);
  rig.keys.type(" 0");
  EXPECT_EQ(rig.run("<data> WN"), 0);
  EXPECT_EQ(rig.keys.remaining(), 0u);
  EXPECT_TRUE(shown.any_begins_with("finished replacing the files of " + data.string()));
  EXPECT_TRUE(shown.any_begins_with("Hit any key to continue"));
  EXPECT_EQ(rig.file("data/indiv2.dat"), new_family.individual_bytes());
  EXPECT_EQ(rig.file("data/marr2.dat"), new_family.marriage_bytes());
  EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 3);
}

// A menu entry's cards wait for an import at work on the data, say so, and are printed from
// the data the import leaves: never from a mixture of the old and the new files.
TEST_F(ZebProgram, ACardWaitsForAReplacementAtWorkAndPrintsTheNewData) {
  const fs::path data = rig.dir.path() / "data";
  paf::DatabaseBuilder old_family;
  demo::build_demo_family(old_family);
  old_family.write(data);
  paf::DatabaseBuilder new_family = worked_example::family();
  rig.env.cards = zeb::real_card_printers();
  ShownRows shown;
  shown.watch(rig.console);
  std::unique_ptr<test_support::PausedChild> writer;
  std::thread resumer;
  // The replacement starts while zeb waits at the menu, and goes on once zeb has waited.
  struct StartAtMenu : dos::KeySource {
    std::function<void()> at_menu;
    test_support::ScriptedKeys keys;
    std::optional<dos::Key> next_key() override {
      if (at_menu) std::exchange(at_menu, nullptr)();
      return keys.next_key();
    }
  } keys;
  dos::Console console{keys};
  shown.watch(console);
  keys.keys.type("11\r0");
  keys.at_menu = [&] {
    writer = std::make_unique<test_support::PausedChild>(
        test_support::StepTarget{platform::FileStepKind::kRename, 2}, [&] {
          // As a writer does: under the directory's exclusive lock.
          const platform::DirectoryLock lock =
              paf::lock_database(data, platform::LockMode::kExclusive);
          platform::replace_files_together(data, {{"indiv2.dat", new_family.individual_bytes()},
                                                  {"name2.dat", new_family.name_bytes()},
                                                  {"marr2.dat", new_family.marriage_bytes()}});
          return 0;
        });
    ASSERT_TRUE(writer->wait_until_paused());
    resumer = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      writer->resume();
    });
  };
  EXPECT_EQ(zeb::run_zeb("<data> WN", console, rig.env), 0);
  if (resumer.joinable()) resumer.join();
  ASSERT_TRUE(writer);
  EXPECT_EQ(writer->wait(), 0);
  EXPECT_TRUE(
      shown.any_begins_with("waiting for another program that is writing " + data.string()));
  // The card of RIN 1 of the worked-example family, not of the demo family.
  const std::string& bytes = rig.printer.bytes();
  EXPECT_EQ(bytes.find("H\x94GLUND"), std::string::npos);
  paf::Database expected = new_family.database();
  const std::string surname = expected.stored_text(expected.individual_record(1).surname(), 16);
  EXPECT_NE(bytes.find(surname), std::string::npos) << surname;
}

TEST_F(ZebProgram, OptionFileKeepsItsExistingNameSpelling) {
  rig.make_data_dir();
  rig.file("zeb.cfg", "old\r\nold\r\n");
  rig.keys.type(kDialogueKeys);
  rig.keys.type("0");
  EXPECT_EQ(rig.run("NEW"), 0);
  EXPECT_EQ(rig.file("zeb.cfg"), std::string(kDialogueLine) + "\r\n,,'''-, \r\n");
  EXPECT_FALSE(fs::exists(rig.dir.path() / "ZEB.CFG"));
}

TEST_F(ZebProgram, EndOfKeyboardInputInTheDialogueStops) {
  rig.keys.type("data\ry");
  EXPECT_THROW(rig.run(""), dos::EndOfInput);
  EXPECT_FALSE(fs::exists(rig.dir.path() / "ZEB.CFG"));
}

}  // namespace
