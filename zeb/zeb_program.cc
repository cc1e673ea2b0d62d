#include "zeb/zeb_program.h"

#include <optional>
#include <string>
#include <vector>

#include "basic/questions.h"
#include "card_printer/card_form.h"
#include "card_printer/option_file.h"
#include "card_printer/options.h"
#include "paf/open_database.h"
#include "platform/code_file_names.h"
#include "platform/copy_command.h"
#include "platform/dos_path.h"
#include "platform/error_stop.h"
#include "platform/files.h"
#include "zeb/config_dialogue.h"
#include "zeb/console_prompts.h"
#include "zeb/screens.h"

namespace zeb {
namespace {

// Reads ZEB.CFG into the option string and the replacement characters. Unless both lines
// are there, the file counts as "NEW" and the replacement characters stay as they are; a
// second line shorter than eight characters is not used either.
std::string read_options(const std::filesystem::path& option_file,
                         std::string& replacement_characters) {
  std::optional<card_printer::OptionFileContent> content =
      card_printer::read_option_file(option_file);
  if (!content) return "NEW";
  if (content->replacement_characters.size() >= 8) {
    replacement_characters = content->replacement_characters;
  }
  return content->option_string;
}

// What the data directory's lock and journal have to say, on the screen as it happens.
paf::OpenNotices screen_notices(dos::Console& console, std::vector<std::string>* recovered) {
  paf::OpenNotices notices;
  const auto show = [&console](const std::string& text) {
    dos::Screen& screen = console.screen();
    if (screen.column() != 1) screen.new_line();
    screen.print_line(text);
    console.show();
  };
  notices.waiting = show;
  notices.warning = show;
  notices.recovered = [show, recovered](const std::string& text) {
    show(text);
    if (recovered) recovered->push_back(text);
  };
  return notices;
}

// The data path names the directory as DOS appends "\\indiv2.dat" to it: an empty path is
// the root directory.
std::filesystem::path data_directory(const std::string& data_path,
                                     const std::filesystem::path& current_dir) {
  return platform::resolve_dos_path(data_path + "\\", current_dir);
}

paf::Database open_data(const std::string& data_path, const std::filesystem::path& current_dir,
                        dos::Console& console, const ZebEnvironment& env) {
  const std::filesystem::path dir = data_directory(data_path, current_dir);
  // A replacement of the files that a stopped program left half done is ended first; the
  // screen says so, and the user reads it before the menu.
  std::vector<std::string> recovered;
  try {
    paf::Database db = env.open_data(dir, screen_notices(console, &recovered));
    if (!recovered.empty()) {
      console.screen().print("Hit any key to continue");
      basic::wait_any_key(console);
      console.screen().clear();
    }
    return db;
  } catch (const paf::DatabaseError& error) {
    if (error.fault() == paf::DatabaseFault::kNoDirectory ||
        error.fault() == paf::DatabaseFault::kNotADirectory) {
      throw platform::ErrorStop("Path not found: " + data_path);
    }
    throw platform::ErrorStop(error.what());
  }
}

void send_setup_codes(dos::Screen& screen, platform::PrinterChannel& printer,
                      const std::filesystem::path& current_dir) {
  screen.clear();
  screen.locate(12, 13);
  screen.print("Printer must be turned on for the program to continue.");
  platform::copy_file_to_printer(platform::kSetupCodeFile, current_dir, printer, screen);
  // The codes go out now, with the message on the screen: a printer that is switched off
  // keeps the program here, saying why. (A printer file gets them with the first cards.)
  printer.flush_before_wait();
  screen.clear();
}

}  // namespace

int run_zeb(std::string command_line, dos::Console& console, const ZebEnvironment& env) {
  dos::Screen& screen = console.screen();
  std::string replacement_characters = card_printer::kInitialReplacementCharacters;
  screen.set_colors(dos::kYellow, dos::kBlue);
  screen.clear();

  const std::string line = card_printer::normalise_command_line(command_line);
  std::string option_string = line;
  if (!option_string.empty() && option_string[0] == '?') {
    show_command_line_help(screen);
    return 0;
  }

  const std::filesystem::path option_file =
      platform::find_in_directory(env.current_dir, card_printer::kOptionFileName);
  if (!card_printer::asks_for_new_options(option_string)) {
    option_string =
        card_printer::merge_option_string(line, read_options(option_file, replacement_characters));
  }
  if (card_printer::asks_for_new_options(option_string)) {
    option_string = run_config_dialogue(console, replacement_characters, option_file);
  }

  const card_printer::CardSettings settings = card_printer::parse_option_string(option_string);
  const card_printer::CardForm form = card_printer::resolve_card_form(settings);
  const card_printer::BoxCharacters box = choose_box_characters(form, replacement_characters);

  const paf::Database db = open_data(settings.data_path, env.current_dir, console, env);
  platform::PrinterChannel& printer =
      env.open_printer(platform::printer_device_for_port(settings.port));

  send_setup_codes(screen, printer, env.current_dir);

  ConsolePrompts prompts(console);
  card_printer::CardEnvironment card_env{form, box, db, printer, prompts};
  const std::filesystem::path data_dir = data_directory(settings.data_path, env.current_dir);
  const DataLock lock_data = [&] {
    try {
      return env.lock_data(data_dir, screen_notices(console, nullptr));
    } catch (const paf::DatabaseError& error) {
      throw platform::ErrorStop(error.what());
    }
  };
  return run_main_menu(card_env, console, env.current_dir, env.cards, lock_data);
}

}  // namespace zeb
