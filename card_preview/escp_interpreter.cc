#include "card_preview/escp_interpreter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "card_preview/box_drawing.h"
#include "card_preview/code_page_437.h"
#include "card_preview/escape_sequence.h"

namespace card_preview {
namespace {

// Horizontal positions count in 1/720 inch, vertical ones in 1/216 inch (the line feed unit of
// a 9-pin printer); both units hold every pitch and spacing exactly.
constexpr double kHorizontalUnitsPerInch = 720;
constexpr double kVerticalUnitsPerInch = 216;
constexpr int kSpacingEighth = 27;           // ESC 0
constexpr int kSpacingSevenSeventyTwo = 21;  // ESC 1
constexpr int kSpacingSixth = 36;            // ESC 2, and after a reset
// A character may reach this far past the right edge before its line counts as too wide: the
// rounding of positions in inches.
constexpr double kEdgeSlackIn = 1e-9;

enum : unsigned char {
  kBS = 8,
  kHT = 9,
  kLF = 10,
  kVT = 11,
  kFF = 12,
  kCR = 13,
  kSO = 14,
  kSI = 15,
  kDC2 = 18,
  kDC4 = 20,
  kESC = 27,
};

// Everything a reset (ESC @) sets back.
struct Modes {
  int pitch_cpi = 10;  // 10, 12 or 15
  bool condensed = false;
  bool double_width = false;       // ESC W
  bool double_width_line = false;  // SO, up to the end of the line
  bool emphasized = false;
  bool double_strike = false;
  bool italic = false;
  bool underline = false;
  bool italic_table = false;              // ESC t 0: codes 128-255 are italic copies of 0-127
  bool upper_controls_printable = false;  // ESC 6
  int line_spacing = kSpacingSixth;
  std::optional<std::int64_t> page_length;  // in vertical units, once the stream sets one
  std::int64_t left_margin = 0;
  std::optional<std::vector<std::int64_t>> tab_stops;  // unset: every 8 characters
};

bool flag_parameter_on(unsigned char n) { return n == 1 || n == '1'; }
bool flag_parameter_off(unsigned char n) { return n == 0 || n == '0'; }

}  // namespace

// The printer's state between two bytes of the stream.
class Interpreter {
 public:
  Interpreter(const PreviewSettings& settings, PageSink sink)
      : settings_(settings),
        card_length_(std::max(1, settings.card_length)),
        sink_(std::move(sink)),
        page_(blank_page()) {}

  // Handles the bytes up to the end of `bytes` or to an escape sequence cut off by it; gives
  // the number of bytes used.
  std::size_t run(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const unsigned char byte = static_cast<unsigned char>(bytes[i]);
      if (byte == kESC || is_upper_control(byte)) {
        const std::size_t length = escape_or_control(bytes.substr(i), byte);
        if (length == 0) return i;
        i += length;
      } else {
        character(byte);
        ++i;
      }
    }
    return i;
  }

  void finish() {
    if (!page_.blank()) sink_(std::move(page_));
    page_ = blank_page();
  }

  const StreamReport& report() const { return report_; }

 private:
  Page blank_page() const {
    Page page;
    page.width_in = settings_.page_width_in;
    page.height_in = settings_.page_height_in;
    return page;
  }

  // With the italic table, codes 128-159 are the control codes 0-31 unless ESC 6 made them
  // printable.
  bool is_upper_control(unsigned char byte) const {
    return modes_.italic_table && !modes_.upper_controls_printable && byte >= 128 && byte < 160;
  }

  // Handles the control code or escape sequence at the start of `bytes`; gives the number of
  // bytes used, 0 when an escape sequence is cut off by the end of the stream.
  std::size_t escape_or_control(std::string_view bytes, unsigned char byte) {
    const unsigned char code = byte & 0x7F;
    if (code != kESC) {
      control(code);
      return 1;
    }
    const std::size_t length = escape_sequence_length(bytes);
    if (length != 0) escape(bytes.substr(0, length));
    return length;
  }

  void control(unsigned char code) {
    switch (code) {
      case kBS:
        x_ = std::max(modes_.left_margin, x_ - cell_width());
        break;
      case kHT:
        horizontal_tab();
        break;
      case kLF:
      case kVT:  // no vertical tabs are kept: a line feed
        line_feed();
        break;
      case kFF:
        new_page();
        break;
      case kCR:
        x_ = modes_.left_margin;
        break;
      case kSO:
        modes_.double_width_line = true;
        break;
      case kSI:
        modes_.condensed = true;
        break;
      case kDC2:
        modes_.condensed = false;
        break;
      case kDC4:
        modes_.double_width_line = false;
        break;
      default:  // NUL, BEL, DC1, DC3, CAN and the rest: nothing on paper
        break;
    }
  }

  void escape(std::string_view sequence) {
    auto parameter = [&](std::size_t n) { return static_cast<unsigned char>(sequence[1 + n]); };
    auto word = [&](std::size_t n) { return parameter(n) + 256 * parameter(n + 1); };
    const unsigned char command = static_cast<unsigned char>(sequence[1]);
    switch (command) {
      case '@':
        modes_ = Modes{};
        x_ = 0;
        break;
      case kSO:
        modes_.double_width_line = true;
        break;
      case kSI:
        modes_.condensed = true;
        break;
      case '0':
        modes_.line_spacing = kSpacingEighth;
        break;
      case '1':
        modes_.line_spacing = kSpacingSevenSeventyTwo;
        break;
      case '2':
        modes_.line_spacing = kSpacingSixth;
        break;
      case '3':
        modes_.line_spacing = parameter(1);
        break;
      case 'A':
        modes_.line_spacing = 3 * parameter(1);
        break;
      case 'C':
        set_page_length(sequence);
        break;
      case 'J':
        feed(parameter(1), false);
        break;
      case 'j':
        y_ = std::max<std::int64_t>(0, y_ - parameter(1));
        break;
      case 'P':
        modes_.pitch_cpi = 10;
        break;
      case 'M':
        modes_.pitch_cpi = 12;
        break;
      case 'g':
        modes_.pitch_cpi = 15;
        break;
      case 'E':
        modes_.emphasized = true;
        break;
      case 'F':
        modes_.emphasized = false;
        break;
      case 'G':
        modes_.double_strike = true;
        break;
      case 'H':
        modes_.double_strike = false;
        break;
      case '4':
        modes_.italic = true;
        break;
      case '5':
        modes_.italic = false;
        break;
      case '-':
        set_flag(modes_.underline, parameter(1));
        break;
      case 'W':
        set_flag(modes_.double_width, parameter(1));
        break;
      case '!':
        master_select(parameter(1));
        break;
      case 't':
        if (flag_parameter_off(parameter(1))) modes_.italic_table = true;
        if (flag_parameter_on(parameter(1))) modes_.italic_table = false;
        break;
      case '6':
        modes_.upper_controls_printable = true;
        break;
      case '7':
        modes_.upper_controls_printable = false;
        break;
      case 'l':
        modes_.left_margin = parameter(1) * single_cell_width();
        break;
      case '$':
        x_ = modes_.left_margin + 12 * std::int64_t{word(1)};  // 1/60 inch
        break;
      case '\\': {
        const auto steps = static_cast<std::int16_t>(static_cast<std::uint16_t>(word(1)));
        x_ = std::max(modes_.left_margin, x_ + 6 * std::int64_t{steps});  // 1/120 inch
        break;
      }
      case 'D':
        set_tab_stops(sequence.substr(2));
        break;
      case 'K':
      case 'L':
      case 'Y':
      case 'Z':
        x_ += std::int64_t{word(1)} * bit_image_column_width(command, 0);
        break;
      case '*':
      case '^':
        x_ += std::int64_t{word(2)} * bit_image_column_width(command, parameter(1));
        break;
      default:  // skipped whole
        break;
    }
  }

  static void set_flag(bool& flag, unsigned char n) {
    if (flag_parameter_on(n)) flag = true;
    if (flag_parameter_off(n)) flag = false;
  }

  void master_select(unsigned char n) {
    modes_.pitch_cpi = (n & 1) ? 12 : 10;
    modes_.condensed = (n & 4) != 0;
    modes_.emphasized = (n & 8) != 0;
    modes_.double_strike = (n & 16) != 0;
    modes_.double_width = (n & 32) != 0;
    modes_.italic = (n & 64) != 0;
    modes_.underline = (n & 128) != 0;
  }

  // ESC C n: n lines of the current spacing; ESC C NUL n: n inches. A length of 0 is refused.
  void set_page_length(std::string_view sequence) {
    const unsigned char first = static_cast<unsigned char>(sequence[2]);
    const std::int64_t length =
        first != 0 ? std::int64_t{first} * modes_.line_spacing
                   : static_cast<unsigned char>(sequence[3]) * std::int64_t{kSpacingSixth * 6};
    if (length > 0) modes_.page_length = length;
  }

  // Columns of the current pitch, increasing; a value not above the one before ends the list.
  void set_tab_stops(std::string_view values) {
    std::vector<std::int64_t> stops;
    unsigned char previous = 0;
    for (unsigned char column : values) {
      if (column == 0 || column <= previous) break;
      stops.push_back(modes_.left_margin + column * single_cell_width());
      previous = column;
    }
    modes_.tab_stops = std::move(stops);
  }

  void horizontal_tab() {
    if (modes_.tab_stops) {
      for (std::int64_t stop : *modes_.tab_stops) {
        if (stop > x_) {
          x_ = stop;
          return;
        }
      }
      return;
    }
    const std::int64_t every = 8 * single_cell_width();
    const std::int64_t from_margin = std::max<std::int64_t>(0, x_ - modes_.left_margin);
    x_ = modes_.left_margin + (from_margin / every + 1) * every;
  }

  // Width of a character in horizontal units, double width left out.
  std::int64_t single_cell_width() const {
    switch (modes_.pitch_cpi) {
      case 12:
        return modes_.condensed ? 36 : 60;  // 20 or 12 characters per inch
      case 15:
        return 48;  // no condensed form of 15 cpi
      default:
        return modes_.condensed ? 42 : 72;  // 17.14 or 10 characters per inch
    }
  }

  std::int64_t cell_width() const {
    const bool doubled = modes_.double_width || modes_.double_width_line;
    return single_cell_width() * (doubled ? 2 : 1);
  }

  void line_feed() {
    x_ = modes_.left_margin;
    modes_.double_width_line = false;
    feed(modes_.line_spacing, true);
  }

  // Moves the paper on by `distance`; a line feed also counts a line of the card.
  void feed(std::int64_t distance, bool is_line) {
    y_ += distance;
    if (!modes_.page_length) {
      if (is_line && ++lines_on_page_ >= card_length_) new_page();
      return;
    }
    const std::int64_t length = *modes_.page_length;
    const std::int64_t pages_passed = y_ / length;
    const std::int64_t rest = y_ % length;
    for (std::int64_t n = 0; n < pages_passed; ++n) new_page();
    y_ = rest;
  }

  void new_page() {
    Page finished = std::move(page_);
    page_ = blank_page();
    ++page_number_;
    x_ = modes_.left_margin;
    y_ = 0;
    lines_on_page_ = 0;
    modes_.double_width_line = false;
    sink_(std::move(finished));
  }

  void character(unsigned char byte) {
    const std::int64_t width = cell_width();
    TextStyle style{modes_.emphasized || modes_.double_strike, modes_.italic, modes_.underline};
    char32_t text = 0;
    bool graphic = false;
    if (byte < 32 || byte == 127) {
      control(byte);
      return;
    }
    if (modes_.italic_table && byte >= 128) {
      style.italic = true;
      text = cp437_character(byte - 128);  // 128-159 (made printable by ESC 6) print blank
    } else if (is_graphic_code(byte)) {
      graphic = true;
    } else {
      text = cp437_character(byte);
    }
    place(byte, text, graphic, style, width);
    x_ += width;
  }

  void place(unsigned char byte, char32_t text, bool graphic, const TextStyle& style,
             std::int64_t width) {
    const double x_in =
        settings_.left_margin_in + static_cast<double>(x_) / kHorizontalUnitsPerInch;
    const double y_in = static_cast<double>(y_) / kVerticalUnitsPerInch;
    const double width_in = static_cast<double>(width) / kHorizontalUnitsPerInch;
    if (y_in >= settings_.page_height_in) return;  // off the card
    if ((graphic || text != U' ') && x_in + width_in > settings_.page_width_in + kEdgeSlackIn)
      note_wide_line();
    if (x_in >= settings_.page_width_in) return;
    if (graphic) {
      page_.graphics.push_back(GraphicCell{x_in, y_in, width_in, byte, style});
      return;
    }
    const bool continues_run = !page_.runs.empty() && run_page_ == page_number_ &&
                               run_end_x_ == x_ && run_y_ == y_ && run_width_ == width &&
                               page_.runs.back().style == style;
    if (!continues_run) {
      page_.runs.push_back(TextRun{x_in, y_in, width_in, {}, style});
      run_page_ = page_number_;
      run_y_ = y_;
      run_width_ = width;
    }
    page_.runs.back().text.push_back(text);
    run_end_x_ = x_ + width;
  }

  // A character that does not fit on the card: counts its line and card once each.
  void note_wide_line() {
    if (report_.wide_lines != 0 && wide_page_ == page_number_ && wide_y_ == y_) return;
    ++report_.wide_lines;
    if (report_.wide_cards == 0 || wide_page_ != page_number_) ++report_.wide_cards;
    wide_page_ = page_number_;
    wide_y_ = y_;
  }

  const PreviewSettings settings_;
  const int card_length_;
  PageSink sink_;
  Page page_;                      // the page being printed
  std::uint64_t page_number_ = 0;  // of page_, counted from 0
  Modes modes_;
  std::int64_t x_ = 0;  // from the printer's first column
  std::int64_t y_ = 0;  // from the top of the page
  int lines_on_page_ = 0;
  // Where the last text run of the current page ends, so that the next character joins it.
  std::uint64_t run_page_ = 0;
  std::int64_t run_end_x_ = -1;
  std::int64_t run_y_ = -1;
  std::int64_t run_width_ = 0;
  // The line that last ran past the right edge.
  std::uint64_t wide_page_ = 0;
  std::int64_t wide_y_ = 0;
  StreamReport report_;
};

EscpInterpreter::EscpInterpreter(const PreviewSettings& settings, PageSink sink)
    : interpreter_(std::make_unique<Interpreter>(settings, std::move(sink))) {}

EscpInterpreter::~EscpInterpreter() = default;

void EscpInterpreter::feed(std::string_view bytes) {
  if (finished_) return;
  if (pending_.empty()) {
    const std::size_t used = interpreter_->run(bytes);
    pending_.assign(bytes.substr(used));
    return;
  }
  // The escape sequence cut off at the end of the last piece goes on in this one.
  pending_.append(bytes);
  const std::string buffer = std::move(pending_);
  const std::size_t used = interpreter_->run(buffer);
  pending_.assign(buffer, used);
}

void EscpInterpreter::finish() {
  if (finished_) return;
  finished_ = true;
  pending_.clear();  // a sequence the stream never finished does nothing
  interpreter_->finish();
}

const StreamReport& EscpInterpreter::report() const { return interpreter_->report(); }

std::vector<Page> interpret(std::string_view bytes, const PreviewSettings& settings) {
  std::vector<Page> pages;
  EscpInterpreter interpreter(settings,
                              [&pages](Page&& page) { pages.push_back(std::move(page)); });
  interpreter.feed(bytes);
  interpreter.finish();
  return pages;
}

}  // namespace card_preview
