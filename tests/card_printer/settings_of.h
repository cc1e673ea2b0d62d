#pragma once
// Card settings written out field by field in the order of the option string, for the tables
// of the option and dialogue tests.

#include <string>
#include <utility>

#include "card_printer/card_settings.h"

namespace card_test {

inline card_printer::CardSettings settings_of(std::string path, char pause, char form_feed,
                                              char alternate, std::string port, float length,
                                              char autofeed, float count, float offset) {
  card_printer::CardSettings s;
  s.data_path = std::move(path);
  s.pause = pause;
  s.form_feed = form_feed;
  s.alternate = alternate;
  s.port = std::move(port);
  s.card_length = length;
  s.autofeed = autofeed;
  s.autofeed_count = count;
  s.left_offset = offset;
  return s;
}

}  // namespace card_test
