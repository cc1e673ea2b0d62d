/*
 * Simulates families generation by generation and hands each person and marriage to the builder as
 * soon as it is complete. run() creates the founders, then repeatedly lets pair_generation() marry
 * one generation while marry() collects the children into the next. Vectors indexed by RIN
 * remember the surname, birth year and sex that later steps need, because nothing is read back
 * from the builder. One random engine serves every choice, so adding, removing or reordering a
 * draw can change everything generated after it for a given seed.
 */
#include "tools/synthetic_database.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace synthetic {
namespace {

using paf::Date;
using paf::EventEntry;
using paf::Person;
using paf::Place;
using paf::Qualifier;

// Surnames, a few with code page 437 letters (0x81 u-umlaut, 0x82 e-acute, 0x94 o-umlaut,
// 0x84 a-umlaut).
const std::vector<std::string> kSurnames = {"smith",    "Johnson",
                                            "Williams", "Brown",
                                            "Jones",    "Miller",
                                            "Davis",    "Garcia",
                                            "Wilson",   "Anderson",
                                            "Taylor",   "Thomas",
                                            "Moore",    "Martin",
                                            "Jackson",  "Thompson",
                                            "White",    "Harris",
                                            "Clark",    "Lewis",
                                            "Robinson", "Walker",
                                            "Young",    "Allen",
                                            "King",     "Wright",
                                            "Scott",    "Green",
                                            "Baker",    "Adams",
                                            "Nelson",   "Hill",
                                            "Campbell", "Mitchell",
                                            "Roberts",  "Carter",
                                            "Phillips", "Evans",
                                            "Turner",   "Torres",
                                            "Parker",   "Collins",
                                            "Edwards",  "Stewart",
                                            "Morris",   "McDonald",
                                            "van Dyke", "O'Brien",
                                            "Larsen",   "Nielsen",
                                            "Hansen",   "Pedersen",
                                            "Jensen",   "M\x81ller",
                                            "Sch\x94n", "B\x82langer",
                                            "J\x84ger", "Christensen-Lundqvist"};
const std::vector<std::string> kMaleNames = {
    "John",   "William",     "James",   "George",   "Charles",     "Thomas",
    "Joseph", "Henry",       "Robert",  "Edward",   "Samuel",      "David",
    "Peter",  "Richard",     "Daniel",  "Benjamin", "Isaac",       "Jacob",
    "Nathan", "Hans",        "Lars",    "Niels",    "Ole",         "Jens",
    "Karl",   "Fran\x87ois", "Ren\x82", "Ezekiel",  "Bartholomew", "Christopher"};
const std::vector<std::string> kFemaleNames = {
    "Mary",         "Elizabeth", "Sarah",    "Ann",        "Margaret",  "Jane",    "Catherine",
    "Hannah",       "Martha",    "Susan",    "Emma",       "Alice",     "Ruth",    "Rebecca",
    "Esther",       "Abigail",   "Karen",    "Kirsten",    "Ingrid",    "Maren",   "Anna",
    "H\x82l\x8ane", "Zo\x89",    "Mary Ann", "Wilhelmina", "Christina", "Dorothea"};
// Four parts, smallest place first; an empty part keeps its slot, so the country stays last.
// Qu\x82bec is split into two literals because b, e and c are hex digits and would be taken into
// the escape.
const std::vector<Place> kPlaces = {
    {"Salem", "Marion", "Oregon", "USA"},
    {"Portland", "Multnomah", "Oregon", "USA"},
    {"Boston", "Suffolk", "Massachusetts", "USA"},
    {"Plymouth", "Plymouth", "Massachusetts", "USA"},
    {"Hartford", "Hartford", "Connecticut", "USA"},
    {"Provo", "Utah", "Utah", "USA"},
    {"Ogden", "Weber", "Utah", "USA"},
    {"Aarhus", "Aarhus", "Jylland", "Denmark"},
    {"Odense", "Odense", "Fyn", "Denmark"},
    {"Bergen", "Hordaland", "", "Norway"},
    {"M\x81nchen", "Oberbayern", "Bayern", "Germany"},
    {"K\x94ln", "", "Nordrhein-Westfalen", "Germany"},
    {"York", "Yorkshire", "", "England"},
    {"London", "Middlesex", "", "England"},
    {"", "", "Ontario", "Canada"},
    {"Qu\x82"
     "bec",
     "",
     "Qu\x82"
     "bec",
     "Canada"},
    {"", "", "", "USA"},
    {"Springfield", "Sangamon", "Illinois", "USA"},
    {"Philadelphia", "Philadelphia", "Pennsylvania", "USA"},
    {"Charleston", "Charleston", "South Carolina", "USA"},
};

class Generator {
 public:
  Generator(paf::DatabaseBuilder& builder, const Shape& shape)
      : builder_(builder), shape_(shape), rng_(shape.seed) {}

  Summary run() {
    // Founders, born 1600-1620.
    std::vector<std::uint16_t> generation;
    for (int i = 0; i < 2500 && room(); ++i) generation.push_back(new_person(1600 + pick(21), -1));
    while (!generation.empty() && room()) {
      std::vector<std::uint16_t> next;
      pair_generation(generation, next);
      // Newcomers join every generation, so the database spreads over the centuries.
      int born = next.empty() ? 1700 : birth_year_[next.front()];
      // Newcomers are born in the same year as the first child in next or up to nine years later,
      // so they can marry within that generation.
      for (int i = 0; i < 300 && room(); ++i) next.push_back(new_person(born + pick(10), -1));
      generation = std::move(next);
      // Only the first member's birth year is tested, as a sample of the generation. Ending here
      // leaves RINs unused, so the total below may be smaller than the number asked for.
      if (!generation.empty() && birth_year_[generation.front()] > 1990) break;
    }
    summary_.individuals = next_rin_ - 1;
    return summary_;
  }

 private:
  // new_person() does not check the limit itself, so each call of it comes after a room() test.
  bool room() const { return next_rin_ <= shape_.individuals; }
  int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  bool chance(int percent) { return pick(100) < percent; }

  // Days stop at 28 so that they fit each month. About 9 in 100 dates get a qualifier, then day
  // and month may be set to 0 independently, and the last step may replace the whole date,
  // qualifier included, with an empty one.
  Date date_in(int year) {
    Date d{year, 1 + pick(12), 1 + pick(28), Qualifier::kExact};
    int r = pick(100);
    if (r < 5)
      d.qualifier = Qualifier::kAbout;
    else if (r < 7)
      d.qualifier = Qualifier::kBefore;
    else if (r < 9)
      d.qualifier = Qualifier::kAfter;
    if (chance(6)) d.day = 0;
    if (chance(3)) d.month = 0;
    if (chance(3)) d = Date{};
    return d;
  }

  Place place() {
    if (chance(8)) return {};
    return kPlaces[pick(static_cast<int>(kPlaces.size()))];
  }

  // A new person born about `year`; the surname of `father` when there is one.
  std::uint16_t new_person(int year, int father) {
    auto rin = static_cast<std::uint16_t>(next_rin_++);
    Person p;
    p.sex = chance(50) ? 'M' : 'F';
    p.surname =
        father >= 0 ? surname_[father] : kSurnames[pick(static_cast<int>(kSurnames.size()))];
    const auto& names = p.sex == 'M' ? kMaleNames : kFemaleNames;
    int pieces = 1 + (chance(60) ? 1 : 0) + (chance(10) ? 1 : 0) + (chance(2) ? 1 : 0);
    for (int i = 0; i < pieces; ++i)
      p.given_names.push_back(names[pick(static_cast<int>(names.size()))]);
    Place home = place();
    p.birth = EventEntry{date_in(year), home};
    if (chance(70)) p.rel = EventEntry{date_in(year), home};
    // Death falls 1 to 85 years after birth. A year from 1995 on writes no death: born 1950 with a
    // draw of 60 gives 2011, so that person has none.
    int death = year + 1 + pick(85);
    if (death < 1995 && chance(80)) {
      Place end = chance(70) ? home : place();
      p.death = EventEntry{date_in(death), end};
      if (chance(75)) p.burial = EventEntry{date_in(death), end};
    }
    builder_.person(rin, p);
    // The three vectors share the RIN as index and must grow together, since only the size of the
    // first is tested; slot 0 stays unused.
    if (surname_.size() <= rin) {
      surname_.resize(rin + 1u);
      birth_year_.resize(rin + 1u);
      sex_.resize(rin + 1u);
    }
    surname_[rin] = p.surname;
    // The plain year is kept even when the written date is empty or qualified, because marriages
    // and births are computed from it.
    birth_year_[rin] = year;
    sex_[rin] = p.sex;
    return rin;
  }

  int children_count() {
    if (pick(400) == 0) return 16 + pick(25);  // a very large family
    static constexpr std::array<int, 16> kWeights = {16, 24, 26, 14, 8, 4, 2, 2,
                                                     1,  1,  1,  1,  1, 1, 1, 1};
    // Weights for 0 to 15 children, summing to 104. With r = 45, 16 and then 24 are taken off, and
    // the remaining 5 is below 26, so the family has 2 children. Only r = 104 runs past the table,
    // to the final return.
    int r = pick(105);
    for (int n = 0; n < 16; ++n) {
      if (r < kWeights[n]) return n;
      r -= kWeights[n];
    }
    return 2;
  }

  void marry(std::uint16_t husband, std::uint16_t wife, std::vector<std::uint16_t>& next) {
    if (!room()) return;
    auto mrin = static_cast<std::uint16_t>(next_mrin_++);
    // The younger partner is 18 to 32 at the wedding: births in 1610 and 1614 give 1632 to 1646.
    int year = std::max(birth_year_[husband], birth_year_[wife]) + 18 + pick(15);
    std::vector<std::uint16_t> children;
    int n = children_count();
    for (int i = 0; i < n && room(); ++i) {
      // Children are spaced so that no two share a birth year and the list runs oldest first: a
      // wedding in 1640 gives 1641 or 1642, then 1643 or 1644.
      std::uint16_t child = new_person(year + 1 + i * 2 + pick(2), husband);
      children.push_back(child);
      next.push_back(child);
    }
    builder_.marriage(mrin, husband, wife, EventEntry{date_in(year), place()}, children);
    ++summary_.marriages;
    summary_.largest_family = std::max<std::uint32_t>(summary_.largest_family, n);
    for (std::uint16_t spouse : {husband, wife}) {
      if (marriages_of_.size() <= spouse) marriages_of_.resize(spouse + 1u);
      summary_.most_marriages =
          std::max<std::uint32_t>(summary_.most_marriages, ++marriages_of_[spouse]);
    }
  }

  void pair_generation(std::vector<std::uint16_t>& people, std::vector<std::uint16_t>& next) {
    std::shuffle(people.begin(), people.end(), rng_);
    std::vector<std::uint16_t> men, women;
    for (std::uint16_t rin : people) (sex_[rin] == 'M' ? men : women).push_back(rin);
    // Integer division rounds down: 40 men and 35 women give 33 couples, and the others stay
    // unmarried here.
    std::size_t pairs = std::min(men.size(), women.size()) * 97 / 100;
    for (std::size_t i = 0; i < pairs && room(); ++i) {
      marry(men[i], women[i], next);
      // Remarriages: a second (and rarely a third) spouse from outside the family.
      int again = chance(20) ? (chance(15) ? 2 : 1) : 0;
      // About 17 in 100 couples get one try and 3 get two. A newcomer of the wrong sex keeps the
      // RIN but marries nobody, and these newcomers are not added to next, so later generations do
      // not pair them.
      for (int k = 0; k < again && room(); ++k) {
        bool widower = chance(60);
        std::uint16_t spouse_rin = new_person(birth_year_[men[i]] + pick(10), -1);
        if (widower) {
          if (sex_[spouse_rin] == 'M') continue;  // needs a wife: skip this time
          marry(men[i], spouse_rin, next);
        } else {
          if (sex_[spouse_rin] != 'M') continue;
          marry(spouse_rin, women[i], next);
        }
      }
    }
  }

  paf::DatabaseBuilder& builder_;
  Shape shape_;
  std::mt19937 rng_;
  // Must be wider than a RIN: after RIN 65535 it has to reach 65536 for room() to turn false,
  // where 16 bits would wrap to 0.
  std::uint32_t next_rin_ = 1;
  std::uint32_t next_mrin_ = 1;
  std::vector<std::string> surname_;
  std::vector<int> birth_year_;
  std::vector<char> sex_;
  std::vector<std::uint32_t> marriages_of_;
  Summary summary_;
};

}  // namespace

Summary build_synthetic_database(paf::DatabaseBuilder& builder, const Shape& shape) {
  return Generator(builder, shape).run();
}

}  // namespace synthetic
