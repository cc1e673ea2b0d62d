#pragma once
// The options that name a family line, read the same way by every program that takes one
// (zeb-cards, paf-gedcom index): --descendants RIN, --ancestors RIN, --generations N and
// --spouses, into a paf::LineRequest.

#include <vector>

#include "paf/family_line.h"
#include "platform/option_table.h"

namespace paf_convert {

// The option table entries that fill `request`; it must outlive the reading.
std::vector<platform::Option> line_options(paf::LineRequest& request);

// After the reading: --generations and --spouses need a line. Throws platform::UsageError.
void check_line_options(const paf::LineRequest& request);

// Why the roots of `request` cannot start a line in `db`, as the option names them:
// "--descendants: RIN 40 is beyond the database (its last RIN is 19)". Throws
// platform::UsageError.
void check_line_roots(const paf::Database& db, const paf::LineRequest& request);

}  // namespace paf_convert
