/*
 * Builds one invented family twice from the same two tables, as a PAF database and as GEDCOM text,
 * and lists line requests on it with the people, marriages and damage messages expected. kMembers
 * holds the people and families() the couples with their children; family() and gedcom() both walk
 * these, so an edit there reaches both forms. The expected numbers in line_cases() are written out
 * by hand and must be worked out again after such an edit. The tables are constant and the
 * functions keep no other state, so they can be called in any order.
 */
#include "tests/support/family_line_family.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace family_line_family {
namespace {

// A row gives one PAF person in family() and one INDI record in gedcom(), under the same number.
// The pointers are to string literals, so nothing here owns memory.
struct Member {
  std::uint16_t rin;
  const char* given;
  const char* surname;  // UTF-8
  char sex;
};

// Surnames in UTF-8; the PAF form stores them in code page 437.
const Member kMembers[] = {
    {kAnders, "Anders", "Höglund", 'M'},
    {kBrita, "Brita", "Lind", 'F'},
    {kElsa, "Elsa", "Berg", 'F'},
    {kCarl, "Carl", "Höglund", 'M'},
    {kDora, "Dora", "Höglund", 'F'},
    {kFredrik, "Fredrik", "HÖGLUND", 'M'},
    {kGreta, "Greta", "Nyström", 'F'},
    {kKarl, "Karl", "Ek", 'M'},
    {kHans, "Hans", "Höglund", 'M'},
    {kIngrid, "Ingrid", "Höglund", 'F'},
    {kJohan, "Johan", "Höglund", 'M'},
    {kLena, "Lena", "Ek", 'F'},
    {kOlof, "Olof", "Nyström", 'M'},
    {kPetra, "Petra", "Nyström", 'F'},
    {kRolf, "Rolf", "Svensson", 'M'},
    {kSiri, "Siri", "Svensson", 'F'},
    {kMoa, "Moa", "Ek", 'F'},
    {kSven, "Sven", "Ström", 'M'},
};

struct Family {
  std::uint16_t mrin, husband, wife;
  std::vector<std::uint16_t> children;  // in the order of the PAF child chain
};

const std::vector<Family>& families() {
  static const std::vector<Family> list = {
      {1, kAnders, kBrita, {kCarl, kDora}},
      {2, kAnders, kElsa, {kFredrik}},
      {3, kCarl, kGreta, {kHans, kIngrid, kJohan}},
      {4, kKarl, kDora, {kLena}},
      {5, kOlof, kPetra, {kGreta}},
      {6, kRolf, kSiri, {kJohan}},
      {7, kSven, kLena, {kMoa, kKarl}},
  };
  return list;
}

// Looks at two bytes at a time, since ö and Ö take two in UTF-8 and one in code page 437: the 8
// bytes of "Höglund" come out as 7. Other bytes are copied as they are, which is enough for the
// names in kMembers; a name with another accented letter needs a branch here.
std::string cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8.substr(i, 2) == "ö") {
      out += '\x94';
    } else if (utf8.substr(i, 2) == "Ö") {
      out += '\x99';
    } else {
      out += utf8[i];
      continue;
    }
    // Skips the second byte of the letter; the loop's own increment covers the first.
    ++i;
  }
  return out;
}

}  // namespace

paf::DatabaseBuilder family() {
  paf::DatabaseBuilder b;
  for (const Member& m : kMembers) {
    paf::Person person;
    person.surname = cp437(m.surname);
    person.given_names = {m.given};
    person.sex = m.sex;
    b.person(m.rin, person);
  }
  // Johan is in the child lists of MRIN 3 and MRIN 6. His parents' field is set after this loop,
  // so the 3 written there stands whatever the marriages stored.
  for (const Family& f : families()) b.marriage(f.mrin, f.husband, f.wife, {}, f.children);
  // Johan's parents are those who adopted him; his birth parents' chain starts at him too.
  paf::write_u16(&b.individual_record(kJohan).bytes[paf::individual_offset::kParentsMarriage], 3);
  return b;
}

std::string gedcom() {
  std::string g = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
  // Makes the cross-reference from a RIN or MRIN: 'I' and 9 give "@I9@".
  const auto id = [](char letter, std::uint16_t n) {
    return "@" + std::string(1, letter) + std::to_string(n) + "@";
  };
  for (const Member& m : kMembers) {
    g += "0 " + id('I', m.rin) + " INDI\n1 NAME " + m.given + " /" + m.surname + "/\n1 SEX " +
         m.sex + "\n";
    // Someone married twice gets two FAMS lines: Anders has F1 and F2.
    for (const Family& f : families()) {
      if (f.husband == m.rin || f.wife == m.rin) g += "1 FAMS " + id('F', f.mrin) + "\n";
    }
    for (const Family& f : families()) {
      // Karl passes this test for MRIN 7, so his record has FAMS F4 and FAMC F7, and the loop is
      // in the GEDCOM form too.
      const bool child = std::find(f.children.begin(), f.children.end(), m.rin) != f.children.end();
      // Johan names only the family that adopted him; his birth family lists him.
      if (!child || (m.rin == kJohan && f.mrin != 3)) continue;
      g += "1 FAMC " + id('F', f.mrin) + "\n";
      // A level 2 line belongs to the level 1 line before it, so this must come straight after
      // Johan's FAMC.
      if (m.rin == kJohan) g += "2 PEDI adopted\n";
    }
  }
  for (const Family& f : families()) {
    g += "0 " + id('F', f.mrin) + " FAM\n1 HUSB " + id('I', f.husband) + "\n1 WIFE " +
         id('I', f.wife) + "\n";
    // GEDCOM lists children first to last; the import makes the chain run the other way.
    for (auto c = f.children.rbegin(); c != f.children.rend(); ++c) {
      g += "1 CHIL " + id('I', *c) + "\n";
    }
  }
  return g + "0 TRLR\n";
}

// In every case the marriages are those in which a kept person is husband or wife. Ancestors of
// Hans keep Anders (1), so MRIN 2 is listed though Elsa (3) is not; asking for spouses adds her.
const std::vector<LineCase>& line_cases() {
  const auto descendants = [](std::uint16_t rin, std::optional<std::uint32_t> generations = {},
                              bool spouses = false) {
    return paf::LineRequest{rin, std::nullopt, generations, spouses};
  };
  const auto ancestors = [](std::uint16_t rin, std::optional<std::uint32_t> generations = {},
                            bool spouses = false) {
    return paf::LineRequest{std::nullopt, rin, generations, spouses};
  };
  // Met when the walk goes from Lena (12) through MRIN 7 to Karl (8) and through MRIN 4 back to
  // her. The cases limited to one generation stop before that and expect no damage.
  const std::string descendant_loop =
      "RIN 12 is their own descendant: the links run in a loop; followed once";
  const std::string ancestor_loop =
      "RIN 12 is their own ancestor: the links run in a loop; followed once";
  static const std::vector<LineCase> cases = {
      {"descendants",
       descendants(kAnders),
       "--descendants 1",
       {1, 4, 5, 6, 8, 9, 10, 11, 12, 17},
       {1, 2, 3, 4, 7},
       std::nullopt,
       {descendant_loop}},
      {"one generation of descendants",
       descendants(kAnders, 1),
       "--descendants 1 --generations 1",
       {1, 4, 5, 6},
       {1, 2, 3, 4},
       std::nullopt,
       {}},
      {"descendants and their spouses",
       descendants(kAnders, std::nullopt, true),
       "--descendants 1 --spouses",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 18},
       {1, 2, 3, 4, 7},
       std::nullopt,
       {descendant_loop}},
      {"one generation of descendants and their spouses",
       descendants(kAnders, 1, true),
       "--spouses --generations=1 --descendants=1",
       {1, 2, 3, 4, 5, 6, 7, 8},
       {1, 2, 3, 4},
       std::nullopt,
       {}},
      {"descendants through a child in two chains",
       descendants(kRolf),
       "--descendants 15",
       {11, 15},
       {6},
       std::vector<std::uint16_t>{15},
       {}},
      {"ancestors",
       ancestors(kHans),
       "--ancestors 9",
       {1, 2, 4, 7, 9, 13, 14},
       {1, 2, 3, 5},
       std::nullopt,
       {}},
      {"one generation of ancestors",
       ancestors(kHans, 1),
       "--ancestors 9 --generations 1",
       {4, 7, 9},
       {3},
       std::nullopt,
       {}},
      {"ancestors and their spouses",
       ancestors(kHans, std::nullopt, true),
       "--ancestors 9 --spouses",
       {1, 2, 3, 4, 7, 9, 13, 14},
       {1, 2, 3, 5},
       std::nullopt,
       {}},
      {"ancestors of an adopted child",
       ancestors(kJohan),
       "--ancestors 11",
       {1, 2, 4, 7, 11, 13, 14},
       {1, 2, 3, 5},
       std::nullopt,
       {}},
      {"ancestors through the loop",
       ancestors(kMoa),
       "--ancestors 17",
       {1, 2, 5, 8, 12, 17, 18},
       {1, 2, 4, 7},
       std::nullopt,
       {ancestor_loop}},
      {"both lines",
       paf::LineRequest{kDora, kHans, std::nullopt, false},
       "--descendants 5 --ancestors 9",
       {1, 2, 4, 5, 7, 8, 9, 12, 13, 14, 17},
       {1, 2, 3, 4, 5, 7},
       std::nullopt,
       {descendant_loop}},
  };
  return cases;
}

}  // namespace family_line_family
