#pragma once
// A family line of a PAF 2 database: a person and their descendants (through the child chain
// of every marriage in each one's marriage chain), or a person and their ancestors (through
// each one's parents' marriage), as far as a number of generations, with the spouses of the
// people of the line when asked. The links are followed as the cards follow them: a man's
// marriage chain through the husband's next MRIN, everyone else's through the wife's.
//
// Damaged links end where they break and are described: a chain that comes back to a record
// it met, a number past the end of its file or naming an empty record, a marriage in a
// person's chain that does not name them, and a person who is their own descendant or
// ancestor. Nothing else is read or changed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "paf/records.h"

namespace paf {

struct LineRequest {
  std::optional<std::uint32_t> descendants_of;  // a RIN
  std::optional<std::uint32_t> ancestors_of;    // a RIN; with both, the union of the two lines
  std::optional<std::uint32_t> generations;     // none: as far as the links go; 1: one step
  bool spouses = false;                         // also those married to someone of the line

  bool any() const { return descendants_of || ancestors_of; }
};

struct FamilyLine {
  std::vector<std::uint16_t> members;  // RINs of the line itself, ascending
  std::vector<std::uint16_t> spouses;  // RINs married to a member and no member, ascending
  std::vector<std::string> damage;     // each broken link met, once, in the order met

  // A person's individual card belongs to the line: a member, or a spouse when asked for.
  bool keeps_person(std::uint32_t rin) const;
  // A marriage card belongs to the line when either spouse is a member.
  bool keeps_marriage(const MarriageRecord& marriage) const;
};

// The line `request` names. A root that is no person (see line_root_fault) adds no one.
FamilyLine family_line(const Database& db, const LineRequest& request);

// The damage of a line as a user reads it: the first `limit` descriptions, then how many more
// ("... and 9669 more broken links"), so that a badly damaged database does not flood the
// screen.
std::vector<std::string> damage_report(const std::vector<std::string>& damage,
                                       std::size_t limit = 20);

// Why `rin` cannot start a line: "RIN 40 is beyond the database (its last RIN is 19)", or
// "RIN 5 holds no individual (an empty record)"; none when it can.
std::optional<std::string> line_root_fault(const Database& db, std::uint32_t rin);

}  // namespace paf
