/*
 * Fills a paf::LineRequest from the family line options and checks it in three steps. The option
 * callbacks refuse a text that is not a number from 1, check_line_options looks at how the options
 * combine, and check_line_roots, which needs the open database, tests the roots. A failure in each
 * step is a platform::UsageError whose text starts with the option's name.
 */
#include "paf_convert/line_options.h"

#include <string>
#include <utility>

namespace paf_convert {
namespace {

// Longer numbers are refused before they could overflow.
constexpr std::size_t kMaxDigits = 9;

std::uint32_t number_from_one(std::string_view option, const std::string& text) {
  std::uint32_t n = 0;
  bool digits = !text.empty() && text.size() <= kMaxDigits;
  for (char c : text) {
    if (c < '0' || c > '9') digits = false;
    // A character that is no digit spoils n, and a long text makes it wrap around, which is
    // defined for unsigned numbers. In both cases digits is false and n is not returned.
    n = n * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (!digits || n == 0) {
    throw platform::UsageError(std::string(option) + ": cannot use \"" + text +
                               "\" (give a number from 1)");
  }
  return n;
}

}  // namespace

std::vector<platform::Option> line_options(paf::LineRequest& request) {
  return {
      {"--descendants", true,
       [&request](const std::string& v) {
         request.descendants_of = number_from_one("--descendants", v);
       }},
      {"--ancestors", true,
       [&request](const std::string& v) {
         request.ancestors_of = number_from_one("--ancestors", v);
       }},
      {"--generations", true,
       [&request](const std::string& v) {
         request.generations = number_from_one("--generations", v);
       }},
      {"--spouses", false, [&request](const std::string&) { request.spouses = true; }},
  };
}

void check_line_options(const paf::LineRequest& request) {
  if (request.any()) return;
  if (request.generations) {
    throw platform::UsageError("--generations needs --descendants or --ancestors");
  }
  if (request.spouses) throw platform::UsageError("--spouses needs --descendants or --ancestors");
}

void check_line_roots(const paf::Database& db, const paf::LineRequest& request) {
  // When both roots have a fault, the one of --descendants is reported, because it comes first.
  for (const auto& [option, root] : {std::pair{"--descendants", request.descendants_of},
                                     std::pair{"--ancestors", request.ancestors_of}}) {
    if (!root) continue;
    if (const auto fault = line_root_fault(db, *root)) {
      throw platform::UsageError(std::string(option) + ": " + *fault);
    }
  }
}

}  // namespace paf_convert
