// The configuration dialogue answered with arbitrary keys: whatever the user types, the
// dialogue either waits for more keys or writes a ZEB.CFG that reads back as the option string
// and replacement characters it returned, and that option string parses into the settings the
// dialogue filled.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "card_printer/card_settings.h"
#include "card_printer/option_file.h"
#include "card_printer/options.h"
#include "dos/console.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_keys.h"
#include "tests/support/scripted_keys.h"
#include "zeb/config_dialogue.h"

namespace {

using fuzz::check;
namespace fs = std::filesystem;

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each byte is a key; a NUL and the byte after it are one extended key.
  test_support::ScriptedKeys keys;
  fuzz::press_keys(keys, std::string_view(reinterpret_cast<const char*>(data), size));
  // The same keys once more, to see the answers the dialogue read from them.
  test_support::ScriptedKeys replayed = keys;
  dos::Console console(keys);
  const fs::path file = fuzz::scratch_dir() / "ZEB.CFG";
  std::error_code ignored;
  fs::remove(file, ignored);

  std::string replacement = card_printer::kInitialReplacementCharacters;
  std::string option_string;
  try {
    option_string = zeb::run_config_dialogue(console, replacement, file);
  } catch (const dos::EndOfInput&) {
    check(keys.remaining() == 0, "the dialogue stopped with keys left");
    check(!fs::exists(file), "ZEB.CFG written before the dialogue ended");
    return 0;
  }

  // The file holds exactly what the dialogue returned, and reads back unchanged.
  const std::optional<card_printer::OptionFileContent> content =
      card_printer::read_option_file(file);
  check(content.has_value(), "the written ZEB.CFG cannot be read");
  check(content->option_string == option_string, "ZEB.CFG line 1 is not the option string");
  check(content->replacement_characters == replacement,
        "ZEB.CFG line 2 is not the replacement characters");
  check(replacement.size() == 8, "replacement characters are not eight");

  // Parsed as start-up parses it, the option string gives the settings that were asked.
  dos::Console replay_console(replayed);
  const card_printer::CardSettings settings = zeb::ask_configuration(replay_console).settings;
  const card_printer::CardSettings parsed = card_printer::parse_option_string(option_string);
  for (char flag : {settings.pause, settings.form_feed, settings.alternate, settings.autofeed}) {
    check(flag == 'Y' || flag == 'N', "a flag of the dialogue is no capital Y or N");
  }
  std::string path = settings.data_path;
  for (char& c : path) c = upper(c);
  if (path.find('>') != std::string::npos) return 0;  // a typed ">" ends the path early
  check(parsed.data_path == path, "data path reads back differently");
  check(parsed.pause == upper(settings.pause), "pause flag reads back differently");
  check(parsed.form_feed == upper(settings.form_feed), "form-feed flag reads back differently");
  check(parsed.alternate == upper(settings.alternate), "alternate flag reads back differently");
  check(parsed.port == std::string(1, upper(settings.port.empty() ? '1' : settings.port[0])),
        "printer port reads back differently");
  check(parsed.card_length == settings.card_length, "card length reads back differently");
  check(parsed.autofeed == upper(settings.autofeed), "autofeed flag reads back differently");
  if (upper(settings.autofeed) == 'Y') {
    check(parsed.autofeed_count == settings.autofeed_count,
          "autofeed count reads back differently");
  }
  check(parsed.left_offset == settings.left_offset, "left offset reads back differently");
  return 0;
}
