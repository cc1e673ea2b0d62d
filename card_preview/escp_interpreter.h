#pragma once
// A 9-pin Epson ESC/P dot-matrix printer loaded with continuous index cards: it turns the printer
// byte stream into the cards it would print. Code page 437 characters (the printer in IBM mode);
// pitch, line spacing, page length, bold, italic and underline from the escape codes; every other
// escape sequence skipped whole. Any byte sequence gives a result: the interpreter never fails
// and reads each byte once. It takes the stream in pieces of any size and hands over each card
// as soon as the paper moves past it, so that a stream of any length needs the memory of one card.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "card_preview/printed_page.h"

namespace card_preview {

// What the stream did that the printed cards do not show.
struct StreamReport {
  // Lines with a character that runs past the right edge of the card, and the cards they are on.
  std::uint64_t wide_lines = 0;
  std::uint64_t wide_cards = 0;
};

// Receives each finished page, in order.
using PageSink = std::function<void(Page&&)>;

class Interpreter;

// A new page starts at a form feed and when the page length is used up: after `card_length`
// line feeds, or, once the stream sets a page length (ESC C), when the paper has moved on by that
// length. A last page with nothing printed on it (the paper fed out after the last card) is left
// out. An exception thrown by the sink leaves the interpreter's calling function.
class EscpInterpreter {
 public:
  EscpInterpreter(const PreviewSettings& settings, PageSink sink);
  ~EscpInterpreter();
  EscpInterpreter(const EscpInterpreter&) = delete;
  EscpInterpreter& operator=(const EscpInterpreter&) = delete;

  // The next bytes of the stream; an escape sequence may be split between two pieces.
  void feed(std::string_view bytes);
  // The end of the stream: hands over the last page. Bytes fed after it are ignored.
  void finish();

  const StreamReport& report() const;

 private:
  std::unique_ptr<Interpreter> interpreter_;
  std::string pending_;  // the start of an escape sequence that the last piece cut off
  bool finished_ = false;
};

// The cards of a whole stream at once.
std::vector<Page> interpret(std::string_view bytes, const PreviewSettings& settings);

}  // namespace card_preview
