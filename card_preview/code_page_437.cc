#include "card_preview/code_page_437.h"

#include "dos/cp437.h"

namespace card_preview {

char32_t cp437_character(unsigned char code) {
  // An IBM-mode printer prints 128-255 as the screen shows them; control codes print nothing.
  if (code < 32 || code == 127) return U' ';
  return dos::cp437_to_unicode(code);
}

}  // namespace card_preview
