#pragma once
// A card printer in a box for the card tests: settings, box characters, an in-memory database,
// a recording printer and zeb's prompts on a console fed by scripted keys.

#include <string>
#include <vector>

#include "card_printer/card_form.h"
#include "card_printer/card_output.h"
#include "card_printer/card_settings.h"
#include "dos/console.h"
#include "paf/database_builder.h"
#include "platform/printer.h"
#include "tests/support/recording_printer.h"
#include "tests/support/scripted_keys.h"
#include "zeb/console_prompts.h"

namespace card_test {

// The box characters of the initial replacement characters ",,'''-, ".
inline card_printer::BoxCharacters replacement_box() {
  return {",", ",", "'", "'", "'", "-", ",", " "};
}

// The line-drawing characters of code page 437.
inline card_printer::BoxCharacters line_drawing_box() {
  return {"\xDA", "\xBF", "\xC0", "\xD9", "\xB3", "\xC4", "\xC2", " "};
}

// Settings with no pause, so that a card needs no keys unless it overflows.
inline card_printer::CardSettings quiet_settings() {
  card_printer::CardSettings settings;
  settings.pause = 'N';
  settings.form_feed = 'N';
  settings.card_length = 32;
  settings.autofeed = 'N';
  settings.autofeed_count = 0;
  settings.left_offset = 0;
  return settings;
}

// Counts the printer writes as well as keeping the bytes.
class CountingPrinter : public test_support::RecordingPrinter {
 public:
  void write(std::string_view bytes) override {
    ++writes_;
    RecordingPrinter::write(bytes);
  }
  int writes() const { return writes_; }

 private:
  int writes_ = 0;
};

struct CardRig {
  card_printer::CardSettings settings = quiet_settings();
  card_printer::BoxCharacters box = replacement_box();
  paf::Database db;
  CountingPrinter printer;
  test_support::ScriptedKeys keys;
  dos::Console console{keys};
  zeb::ConsolePrompts prompts{console};
  card_printer::CardForm form;  // resolved from `settings` by env()

  CardRig() = default;
  explicit CardRig(const paf::DatabaseBuilder& builder) : db(builder.database()) {}

  // The cards' environment for the settings as they are now.
  card_printer::CardEnvironment env() {
    form = card_printer::resolve_card_form(settings);
    return {form, box, db, printer, prompts};
  }
  const std::string& bytes() const { return printer.bytes(); }
};

// The printer bytes cut at each CR LF; a form feed or other bytes after the last CR LF come
// back as the last element (empty when the bytes end with CR LF).
inline std::vector<std::string> split_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  lines.push_back(bytes.substr(start));
  return lines;
}

// `count` CR LF pairs.
inline std::string blank_lines(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += "\r\n";
  return bytes;
}

}  // namespace card_test
