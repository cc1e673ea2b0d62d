#include "card_printer/card_environment.h"

#include "card_printer/card_line_form.h"

namespace card_printer {

LayoutContext CardEnvironment::layout_context() {
  return LayoutContext{db, rules(), caches.names(), caches.scratch(),
                       left_offset_columns(settings)};
}

}  // namespace card_printer
