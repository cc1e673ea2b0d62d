#pragma once
// The lines of one person on a card, as layout: the parent pair (the person's name text joined
// to the father's and the mother's) and the event lines (label, date text, gap, place text).

#include <cstdint>
#include <string_view>
#include <vector>

#include "card_printer/card_environment.h"
#include "card_printer/card_layout.h"
#include "paf/records.h"

namespace card_printer {

// The text shown for a parent: empty for RIN 0, "UNKNOWN" for a person with neither surname
// nor given names, the parent's name text otherwise. `scratch` holds 45 characters.
inline constexpr std::string_view kUnknownParent = "UNKNOWN";
std::string_view parent_text(LayoutContext& context, std::uint16_t rin, char* scratch);

// The name text of the person with this RIN (from the name memo). `scratch` holds 45
// characters.
std::string_view rin_name_text(LayoutContext& context, std::uint16_t rin, char* scratch);

// The children of a marriage in chain order, each record read once. A chain that comes back
// to a child already met ends there.
void read_child_chain(LayoutContext& context, paf::MarriageView marriage,
                      std::vector<ChildRecord>& children);

// The two lines of a person with the person's parents.
void lay_out_parent_pair(LayoutContext& context, CardLayout& layout, std::string_view name_text,
                         std::string_view father_text, std::string_view mother_text);

// Label, date text, gap and place text of one event.
enum class EventLabel { kBorn, kRel, kMarr, kDeath, kBurial };
void lay_out_event_line(LayoutContext& context, CardLayout& layout, EventLabel label,
                        const paf::PackedDate& date, const paf::PlaceField& place);

// The parent pair and the event lines of one person. With `marriage`, a "Marr:" line of that
// marriage stands between "Rel:" and "Death:".
void lay_out_person_block(LayoutContext& context, CardLayout& layout, paf::IndividualView person,
                          std::string_view name_text, std::string_view father_text,
                          std::string_view mother_text,
                          const paf::MarriageView* marriage = nullptr);

}  // namespace card_printer
