/*
 * Fills a database builder with a fixed set of 33 people and 9 marriages and returns the numbers a
 * caller needs to find the notable ones. Text, place and date helpers feed person(), whose result
 * is completed with events and handed to the builder under a hand-chosen RIN. Marriages come last
 * and refer to people by those RINs, while their own MRINs come from the order of the calls.
 * Renumbering a person therefore means changing the marriage calls and the fixed RINs in the
 * summary too.
 */
#include "tools/demo_family.h"

#include <algorithm>
#include <string>
#include <vector>

namespace demo {
namespace {

using paf::Date;
using paf::EventEntry;
using paf::Person;
using paf::Place;
using paf::Qualifier;

// Code page 437 letters used in the surnames.
const std::string kUe = "\x81";  // u with diaeresis
const std::string kEe = "\x82";  // e with acute
const std::string kOe = "\x94";  // o with diaeresis
const std::string kAe = "\x84";  // a with diaeresis

// These strings are built at start-up from the letter constants above, so the letters must stay
// defined first in this file.
const std::string kHoglund = "H" + kOe + "glund";
const std::string kMuller = "M" + kUe + "ller";
const std::string kBerard = "B" + kEe + "rard";
const std::string kLindqvist = "Lindqvist";
const std::string kLefevre = "Lef" + kEe + "vre";
// The letter has to be a separate string: in one literal the c after \x84 would count as another
// hex digit of the escape.
const std::string kBacker = "B" + kAe + "cker";

// Parts go from the smallest place outward, and a shorter list fills the leading parts. The
// country is thus the fourth part for Uppsala, the third for Stockholm and the first for kSweden.
const Place kUppsala = {"Uppsala", "Uppsala", "Uppland", "Sweden"};
const Place kStockholm = {"Stockholm", "Stockholm", "Sweden"};
const Place kLyon = {"Lyon", "Rh\x93ne", "France"};
const Place kBern = {"Bern", "Bern", "Switzerland"};
const Place kMinneapolis = {"Minneapolis", "Hennepin", "Minnesota", "USA"};
const Place kSweden = {"Sweden"};

// A month or day left at 0 means it is not known: on(1855, 6) is June 1855 and on(1902) the year
// alone.
Date on(int year, int month = 0, int day = 0) { return Date{year, month, day, Qualifier::kExact}; }
Date about(int year) { return Date{year, 0, 0, Qualifier::kAbout}; }
Date before(int year, int month = 0) { return Date{year, month, 0, Qualifier::kBefore}; }
Date after(int year) { return Date{year, 0, 0, Qualifier::kAfter}; }

// Sets only names and sex; the events keep their default state until the caller fills them in, so
// a person without dates needs no further code.
Person person(std::string surname, std::vector<std::string> given, char sex) {
  Person p;
  p.surname = std::move(surname);
  p.given_names = std::move(given);
  p.sex = sex;
  return p;
}

}  // namespace

DemoSummary build_demo_family(paf::DatabaseBuilder& b) {
  DemoSummary summary;
  // Highest RIN, not a count of calls; it equals the number of people only while the RINs run from
  // 1 without a gap.
  int highest_rin = 0;
  auto add = [&](int rin, const Person& p) {
    b.person(static_cast<std::uint16_t>(rin), p);
    if (rin > highest_rin) highest_rin = rin;
  };

  // Generation 1: Anders Hoglund and his three wives.
  Person anders = person(kHoglund, {"Anders", "Johan"}, 'M');
  anders.birth = {about(1820), kUppsala};
  anders.rel = {on(1820, 3, 12), kUppsala};
  anders.death = {on(1891, 11, 2), kStockholm};
  anders.burial = {on(1891, 11, 9), kStockholm};
  add(1, anders);

  Person maria = person(kLindqvist, {"Maria", "Kristina"}, 'F');
  maria.birth = {on(1822, 5, 4), kUppsala};
  maria.death = {on(1850, 2, 17), kUppsala};
  add(2, maria);

  Person elise = person(kBerard, {"Elise"}, 'F');
  elise.birth = {before(1830), kLyon};
  elise.death = {after(1862), {}};
  add(3, elise);

  Person anna = person(kMuller, {"Anna", "Barbara"}, 'F');
  anna.birth = {after(1835), {}};  // place unknown
  add(4, anna);

  // Generation 2.
  Person karl = person(kHoglund, {"Karl", "Anders"}, 'M');
  karl.birth = {on(1845, 8, 30), kUppsala};
  karl.rel = {on(1845, 9, 7), kUppsala};
  karl.death = {on(1912, 1, 5), kMinneapolis};
  add(5, karl);

  Person greta = person(kHoglund, {"Greta"}, 'F');
  greta.birth = {on(1848, 12, 1), kUppsala};
  greta.death = {about(1920), kBern};
  add(6, greta);

  Person louis = person(kHoglund, {"Louis", "Anders"}, 'M');
  louis.birth = {on(1855, 6), kLyon};  // day unknown
  add(7, louis);

  Person sophie = person(kLefevre, {"Sophie", "Marie", "Louise"}, 'F');
  sophie.birth = {on(1850, 4, 21), kLyon};
  sophie.death = {on(1921, 3, 3), kMinneapolis};
  sophie.burial = {on(1921, 3, 8), kMinneapolis};
  add(8, sophie);

  // Generation 3: the fourteen children of Karl and Sophie, 9 to 22.
  const std::vector<std::pair<std::string, char>> children = {
      {"Erik", 'M'}, {"Ingrid", 'F'}, {"Nils", 'M'},  {"Astrid", 'F'}, {"Oskar", 'M'},
      {"Elsa", 'F'}, {"Gustav", 'M'}, {"Hilda", 'F'}, {"Per", 'M'},    {"Sigrid", 'F'},
      {"Axel", 'M'}, {"Ebba", 'F'},   {"Johan", 'M'}, {"Karin", 'F'},
  };
  std::vector<std::uint16_t> karl_children;
  for (std::size_t i = 0; i < children.size(); ++i) {
    // The children take RINs 9 to 22, right between Sophie (8) and Jean (23); a fifteenth child
    // would collide with Jean.
    int rin = 9 + static_cast<int>(i);
    Person child = person(kHoglund, {children[i].first}, children[i].second);
    int year = 1871 + static_cast<int>(i) * 2;
    // Counting from 0, children 3, 8 and 13 get only an approximate year (1877, 1887, 1897), and 4
    // and 9 get no birth.
    if (i % 5 == 3) {
      child.birth = {about(year), kSweden};  // only the country is known
    } else if (i % 5 != 4) {
      // Month and day follow from the index and stay valid: child 0 is born on 3 January 1871,
      // child 12 on 15 January 1895, when the month has wrapped round.
      child.birth = {on(year, 1 + static_cast<int>(i) % 12, 3 + static_cast<int>(i)),
                     i < 6 ? kUppsala : kMinneapolis};
    }  // every fifth child: no birth at all
    if (i == 2) child.death = {on(1873, 7, 1), kUppsala};
    if (i == 6) child.death = {before(1950), {}};
    add(rin, child);
    karl_children.push_back(static_cast<std::uint16_t>(rin));
  }
  // A sibling chain holds the children in the reverse of the order the cards print them;
  // the cards print them oldest first, as the GEDCOM file lists them (birth order).
  std::reverse(karl_children.begin(), karl_children.end());

  // Greta's two husbands.
  Person jean = person(kBerard, {"Jean", "Baptiste"}, 'M');
  jean.birth = {on(1840, 10, 10), kLyon};
  jean.death = {on(1875, 1, 20), kBern};
  add(23, jean);

  Person thomas = person(kMuller, {"Thomas"}, 'M');
  thomas.birth = {about(1845), kBern};
  add(24, thomas);

  Person marcel = person(kBerard, {"Marcel"}, 'M');
  marcel.birth = {on(1870, 2, 14), kBern};
  add(25, marcel);
  Person lisa = person(kMuller, {"Lisa"}, 'F');
  lisa.birth = {on(1880, 9), kBern};
  add(26, lisa);
  Person fritz = person(kMuller, {"Fritz"}, 'M');  // no dates, no places
  add(27, fritz);

  // Generation 3 and 4: Erik marries, and his daughter marries.
  Person hanna = person(kBacker, {"Hanna"}, 'F');
  hanna.birth = {on(1874, 11, 11), kMinneapolis};
  add(28, hanna);
  Person ruth = person(kHoglund, {"Ruth", "Elisabeth"}, 'F');
  ruth.birth = {on(1899, 4, 1), kMinneapolis};
  add(29, ruth);
  Person walter = person(kHoglund, {"Walter"}, 'M');
  walter.birth = {on(1902), kMinneapolis};
  add(30, walter);
  Person george = person("Anderson", {"George", "William"}, 'M');
  george.birth = {before(1900), kMinneapolis};
  add(31, george);
  Person baby = person("Anderson", {"Margaret"}, 'F');
  baby.birth = {on(1925, 6, 15), kMinneapolis};
  add(32, baby);
  Person nameless = person("", {"Unknown"}, 'F');  // a wife whose surname is not known
  add(33, nameless);

  int mrin = 0;
  // Numbers marriages in call order, so inserting a call shifts the MRINs of the later ones. A RIN
  // may appear in several calls, which is how remarriages are made.
  auto marry = [&](int husband, int wife, const EventEntry& event,
                   const std::vector<std::uint16_t>& kids) {
    ++mrin;
    b.marriage(static_cast<std::uint16_t>(mrin), static_cast<std::uint16_t>(husband),
               static_cast<std::uint16_t>(wife), event, kids);
    return mrin;
  };
  // The children of each marriage youngest first, so that the cards show them oldest first.
  marry(1, 2, {on(1844, 6, 24), kUppsala}, {6, 5});
  marry(1, 3, {about(1853), kLyon}, {7});
  marry(1, 4, {after(1863), {}}, {});
  int big = marry(5, 8, {on(1870, 5, 1), kLyon}, karl_children);
  marry(23, 6, {on(1868, 9, 5), kBern}, {25});
  marry(24, 6, {}, {27, 26});  // a marriage with neither date nor place
  marry(9, 28, {on(1897, 10, 2), kMinneapolis}, {30, 29});
  marry(31, 29, {on(1922, 8, 19), kMinneapolis}, {32});
  marry(7, 33, {}, {});

  summary.individuals = highest_rin;
  summary.marriages = mrin;
  summary.largest_family_mrin = big;
  summary.largest_family_children = static_cast<int>(karl_children.size());
  // Fixed numbers that must match the calls above: RIN 1 marries 2, 3 and 4, and RIN 6 marries 23
  // and 24.
  summary.three_marriages_rin = 1;
  summary.two_marriages_rin = 6;
  return summary;
}

}  // namespace demo
