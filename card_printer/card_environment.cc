/*
 * Builds a context of references into the environment, which must outlive it.
 */
#include "card_printer/card_environment.h"

namespace card_printer {

LayoutContext CardEnvironment::layout_context() {
  return LayoutContext{db, rules(), caches.names(), caches.scratch(), form.left_offset};
}

}  // namespace card_printer
