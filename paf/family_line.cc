#include "paf/family_line.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <set>
#include <utility>

namespace paf {
namespace {

bool all_zero(const unsigned char* bytes, std::size_t length) {
  return std::all_of(bytes, bytes + length, [](unsigned char b) { return b == 0; });
}

// Number n is record n + 1, so a file of k records holds the numbers up to k - 1; stored
// numbers are two bytes.
std::uint16_t last_number(const platform::RecordFile& file) {
  const std::uint64_t count = file.record_count();
  return static_cast<std::uint16_t>(count == 0 ? 0 : std::min<std::uint64_t>(count - 1, 0xFFFF));
}

std::string rin_text(std::uint32_t rin) { return "RIN " + std::to_string(rin); }
std::string mrin_text(std::uint32_t mrin) { return "MRIN " + std::to_string(mrin); }

// The numbers met in one walk along a chain: each walk has a mark of its own, so a table of
// one mark per number serves every walk without being cleared.
class ChainMarks {
 public:
  explicit ChainMarks(std::size_t numbers) : marks_(numbers + 1, 0) {}
  void start_walk() { ++walk_; }
  // True the first time `number` is met in this walk.
  bool first_visit(std::uint16_t number) {
    if (marks_[number] == walk_) return false;
    marks_[number] = walk_;
    return true;
  }

 private:
  std::vector<std::uint32_t> marks_;
  std::uint32_t walk_ = 0;
};

// One step of the line: a person and the person the step reaches (a child or a parent).
using Link = std::pair<std::uint16_t, std::uint16_t>;

class LineWalker {
 public:
  explicit LineWalker(const Database& db)
      : db_(db),
        last_rin_(last_number(db.individual_file())),
        last_mrin_(last_number(db.marriage_file())),
        rin_marks_(last_rin_),
        mrin_marks_(last_mrin_),
        member_(static_cast<std::size_t>(last_rin_) + 1, false) {}

  void descendants(std::uint32_t root, std::uint32_t generations) {
    walk(root, generations, " is their own descendant", [&](std::uint16_t rin, auto reach) {
      for (const auto& [mrin, marriage] : marriages_of(rin)) {
        for (std::uint16_t child : children_of(mrin, marriage)) reach(child);
      }
    });
  }

  void ancestors(std::uint32_t root, std::uint32_t generations) {
    walk(root, generations, " is their own ancestor", [&](std::uint16_t rin, auto reach) {
      const std::uint16_t mrin = db_.individual(rin).parents_marriage();
      if (mrin == 0) return;
      const std::string where = rin_text(rin) + ": the parents' " + mrin_text(mrin);
      if (mrin > last_mrin_) return damaged(where + " is past the end of MARR2.DAT; left out");
      const MarriageRecord parents = db_.marriage(mrin);
      if (all_zero(parents.bytes.data(), parents.bytes.size())) {
        return damaged(where + " holds no marriage; left out");
      }
      for (const auto& [role, parent] :
           {std::pair{"husband", parents.husband()}, std::pair{"wife", parents.wife()}}) {
        if (parent != 0 &&
            is_person(parent, mrin_text(mrin) + ": the " + role + " is " + rin_text(parent),
                      "; left out")) {
          reach(parent);
        }
      }
    });
  }

  // Everyone married to a member who is no member.
  std::vector<std::uint16_t> spouses() {
    std::set<std::uint16_t> found;
    for (std::uint16_t rin : members()) {
      for (const auto& [mrin, marriage] : marriages_of(rin)) {
        const std::uint16_t spouse =
            marriage.husband() == rin ? marriage.wife() : marriage.husband();
        if (spouse == 0 || member_[spouse]) continue;
        if (is_person(spouse,
                      mrin_text(mrin) + ": the " +
                          (marriage.husband() == rin ? "wife is " : "husband is ") +
                          rin_text(spouse),
                      "; left out")) {
          found.insert(spouse);
        }
      }
    }
    return {found.begin(), found.end()};
  }

  std::vector<std::uint16_t> members() const {
    std::vector<std::uint16_t> rins;
    for (std::size_t rin = 1; rin < member_.size(); ++rin) {
      if (member_[rin]) rins.push_back(static_cast<std::uint16_t>(rin));
    }
    return rins;
  }

  std::vector<std::string> take_damage() { return std::move(damage_); }

  // Why `rin` is no person to start a line from.
  std::optional<std::string> root_fault(std::uint32_t rin) const {
    if (rin > last_rin_) {
      return rin_text(rin) + " is beyond the database (its last RIN is " +
             std::to_string(last_rin_) + ")";
    }
    const IndividualRecord person = db_.individual(rin);
    if (rin == 0 || all_zero(person.bytes.data(), person.bytes.size())) {
      return rin_text(rin) + " holds no individual (an empty record)";
    }
    return std::nullopt;
  }

 private:
  // The line from `first` outwards, breadth first, so that each person's generation is the
  // fewest steps that reach them. `steps(rin, reach)` calls reach(next) for each person one
  // step on. Then the links followed are searched for a loop back to a person of the walk.
  template <typename Steps>
  void walk(std::uint32_t first, std::uint32_t generations, const char* loop_words, Steps steps) {
    if (root_fault(first)) return;
    const auto root = static_cast<std::uint16_t>(first);
    std::vector<bool> reached(member_.size(), false);
    std::deque<std::pair<std::uint16_t, std::uint32_t>> queue{{root, 0}};
    reached[root] = true;
    member_[root] = true;
    std::vector<Link> links;
    while (!queue.empty()) {
      const auto [rin, generation] = queue.front();
      queue.pop_front();
      if (generation >= generations) continue;
      steps(rin, [&, from = rin, next_generation = generation + 1](std::uint16_t next) {
        links.emplace_back(from, next);
        if (reached[next]) return;
        reached[next] = true;
        member_[next] = true;
        queue.emplace_back(next, next_generation);
      });
    }
    report_loops(root, std::move(links), loop_words);
  }

  // A depth-first search over the links followed: a link to a person whose own walk is still
  // open closes a loop. A person reached twice by two ways (cousins who married) is no loop.
  void report_loops(std::uint16_t root, std::vector<Link> links, const char* loop_words) {
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());
    const auto first_link = [&](std::uint16_t rin) {
      return std::lower_bound(links.begin(), links.end(), Link{rin, 0}) - links.begin();
    };
    enum : unsigned char { kNew, kOpen, kDone };
    std::vector<unsigned char> state(member_.size(), kNew);
    // Each entry: a person and the index of the next of their links to follow.
    std::vector<std::pair<std::uint16_t, std::size_t>> stack{
        {root, static_cast<std::size_t>(first_link(root))}};
    state[root] = kOpen;
    while (!stack.empty()) {
      auto& [rin, next] = stack.back();
      if (next == links.size() || links[next].first != rin) {
        state[rin] = kDone;
        stack.pop_back();
        continue;
      }
      const std::uint16_t to = links[next++].second;
      if (state[to] == kOpen) {
        damaged(rin_text(to) + loop_words + ": the links run in a loop; followed once");
      } else if (state[to] == kNew) {
        state[to] = kOpen;
        stack.emplace_back(to, static_cast<std::size_t>(first_link(to)));
      }
    }
  }

  // The marriages of a person's marriage chain, up to where it breaks.
  std::vector<std::pair<std::uint16_t, MarriageRecord>> marriages_of(std::uint16_t rin) {
    const IndividualRecord person = db_.individual(rin);
    std::vector<std::pair<std::uint16_t, MarriageRecord>> marriages;
    const std::string where = rin_text(rin) + ": the marriage chain ";
    mrin_marks_.start_walk();
    for (std::uint16_t mrin = person.first_marriage(); mrin != 0;) {
      if (mrin > last_mrin_) {
        damaged(where + "reaches " + mrin_text(mrin) + ", past the end of MARR2.DAT; cut there");
        break;
      }
      if (!mrin_marks_.first_visit(mrin)) {
        damaged(where + "comes back to " + mrin_text(mrin) + "; cut there");
        break;
      }
      const MarriageRecord marriage = db_.marriage(mrin);
      if (all_zero(marriage.bytes.data(), marriage.bytes.size())) {
        damaged(where + "reaches " + mrin_text(mrin) + ", which holds no marriage; cut there");
        break;
      }
      if (marriage.husband() != rin && marriage.wife() != rin) {
        damaged(where + "reaches " + mrin_text(mrin) + ", which does not name them; cut there");
        break;
      }
      marriages.emplace_back(mrin, marriage);
      mrin = person.is_male() ? marriage.husband_next() : marriage.wife_next();
    }
    return marriages;
  }

  // The children of a marriage's child chain, up to where it breaks.
  std::vector<std::uint16_t> children_of(std::uint16_t mrin, const MarriageRecord& marriage) {
    std::vector<std::uint16_t> children;
    const std::string where = mrin_text(mrin) + ": the child chain ";
    rin_marks_.start_walk();
    for (std::uint16_t rin = marriage.first_child(); rin != 0;) {
      if (rin <= last_rin_ && !rin_marks_.first_visit(rin)) {
        damaged(where + "comes back to " + rin_text(rin) + "; cut there");
        break;
      }
      if (!is_person(rin, where + "reaches " + rin_text(rin), "; cut there")) break;
      children.push_back(rin);
      rin = db_.individual(rin).next_sibling();
    }
    return children;
  }

  // True when `rin` holds someone; else the damage is told as `what` and why, then `outcome`.
  bool is_person(std::uint16_t rin, const std::string& what, const char* outcome) {
    if (rin > last_rin_) {
      damaged(what + ", past the end of INDIV2.DAT" + outcome);
      return false;
    }
    const IndividualRecord person = db_.individual(rin);
    if (all_zero(person.bytes.data(), person.bytes.size())) {
      damaged(what + ", which holds no individual" + outcome);
      return false;
    }
    return true;
  }

  void damaged(std::string description) {
    if (told_.insert(description).second) damage_.push_back(std::move(description));
  }

  const Database& db_;
  std::uint16_t last_rin_;
  std::uint16_t last_mrin_;
  ChainMarks rin_marks_;
  ChainMarks mrin_marks_;
  std::vector<bool> member_;  // by RIN
  std::vector<std::string> damage_;
  std::set<std::string> told_;
};

}  // namespace

bool FamilyLine::keeps_person(std::uint32_t rin) const {
  return std::binary_search(members.begin(), members.end(), rin) ||
         std::binary_search(spouses.begin(), spouses.end(), rin);
}

bool FamilyLine::keeps_marriage(const MarriageRecord& marriage) const {
  const auto member = [&](std::uint16_t rin) {
    return rin != 0 && std::binary_search(members.begin(), members.end(), rin);
  };
  return member(marriage.husband()) || member(marriage.wife());
}

FamilyLine family_line(const Database& db, const LineRequest& request) {
  LineWalker walker(db);
  const std::uint32_t generations =
      request.generations.value_or(std::numeric_limits<std::uint32_t>::max());
  if (request.descendants_of) walker.descendants(*request.descendants_of, generations);
  if (request.ancestors_of) walker.ancestors(*request.ancestors_of, generations);
  FamilyLine line;
  line.members = walker.members();
  if (request.spouses) line.spouses = walker.spouses();
  line.damage = walker.take_damage();
  return line;
}

std::vector<std::string> damage_report(const std::vector<std::string>& damage, std::size_t limit) {
  const std::size_t shown = std::min(damage.size(), limit);
  std::vector<std::string> lines(damage.begin(), damage.begin() + static_cast<long>(shown));
  if (shown < damage.size()) {
    const std::size_t more = damage.size() - shown;
    lines.push_back("... and " + std::to_string(more) + " more broken " +
                    (more == 1 ? "link" : "links"));
  }
  return lines;
}

std::optional<std::string> line_root_fault(const Database& db, std::uint32_t rin) {
  return LineWalker(db).root_fault(rin);
}

}  // namespace paf
