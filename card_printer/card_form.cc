#include "card_printer/card_form.h"

#include <algorithm>

#include "basic/basic_number.h"

namespace card_printer {
namespace {

// Keeps a rounded setting inside a range a long holds; the settings never come near it.
long whole(float value) {
  constexpr double kLimit = 1e9;
  return static_cast<long>(std::clamp(basic::round_half_even(value), -kLimit, kLimit));
}

}  // namespace

CardForm resolve_card_form(const CardSettings& settings) {
  CardForm form;
  form.pause = settings.pause == 'Y';
  form.form_feed = settings.form_feed == 'Y';
  form.line_drawing = settings.alternate != 'Y';
  form.card_length = whole(settings.card_length);
  form.autofeed = settings.autofeed == 'Y';
  form.autofeed_lines = std::max(0L, whole(settings.autofeed_count));
  form.left_offset = std::max(0L, whole(settings.left_offset));
  return form;
}

}  // namespace card_printer
