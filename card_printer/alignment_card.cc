/*
 * Builds a full-width framed test card in one string, passing each framed line through
 * card_line_bytes with the form, and sends it in a single write.
 */
#include "card_printer/alignment_card.h"

#include <string>

#include "card_printer/card_line_form.h"

namespace card_printer {
namespace {

constexpr int kFrameInside = 95;      // characters between the two frame sides
constexpr int kAlignmentFramed = 31;  // framed lines of the alignment card

// A count of 0 or less gives an empty string.
std::string repeated(const std::string& piece, long times) {
  std::string text;
  for (long i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace

void print_alignment_card(CardEnvironment& env) {
  const BoxCharacters& box = env.box;
  const CardForm& form = env.form;
  const std::string across = repeated(box.horizontal, kFrameInside);
  const std::string inside = repeated(box.fill, kFrameInside);

  std::string bytes = card_line_bytes(form, box.top_left + across + box.top_right);
  const std::string side = card_line_bytes(form, box.vertical + inside + box.vertical);
  // The top and bottom borders take 2 of the 31 framed lines, leaving 29 identical side lines, so
  // their bytes are made once.
  for (int i = 0; i < kAlignmentFramed - 2; ++i) bytes += side;
  bytes += card_line_bytes(form, box.bottom_left + across + box.bottom_right);
  bytes += kLineEnd;
  if (form.form_feed) bytes += kFormFeed;
  env.printer.write(bytes);
}

}  // namespace card_printer
