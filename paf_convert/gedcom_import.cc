#include "paf_convert/gedcom_import.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "paf_convert/gedcom_date.h"
#include "paf_convert/gedcom_place.h"
#include "paf_convert/text_encoding.h"

namespace paf_convert {
namespace {

constexpr std::size_t kMaxRecords = 65535;
constexpr std::size_t kTextLength = 16;

// Report lines.
constexpr const char* kOtherEvents = "other events and facts";
constexpr const char* kRepeatedEvents = "repeated events (only the first is stored)";
constexpr const char* kEventDetails = "other details of events";
constexpr const char* kNotes = "notes";
constexpr const char* kSources = "source citations";
constexpr const char* kMedia = "multimedia links";
constexpr const char* kTruncated = "texts cut to 16 characters";
constexpr const char* kReplaced = "characters without a code page 437 form replaced";
constexpr const char* kExtraGiven = "given names beyond the fourth";
constexpr const char* kNameAffixes = "name prefixes and suffixes";
constexpr const char* kNameDetails = "other details of names";
constexpr const char* kExtraNames = "further names (only the first is stored)";
constexpr const char* kLongPlaces = "places of more than four jurisdictions (leading ones joined)";
constexpr const char* kMissingLinks = "links to missing records";
constexpr const char* kSecondFamily = "children listed in a further family (not linked there)";
constexpr const char* kUnlinkedMarriage =
    "marriages left out of a spouse's chain (spouses of one sex)";
constexpr const char* kSexFromRole = "sexes taken from the spouse role";

struct PersonData {
  const GedcomNode* node = nullptr;
  std::uint16_t rin = 0;
  char sex = 'U';
  std::vector<std::size_t> fams;  // family indexes, as listed
  std::vector<std::size_t> famc;
};

struct FamilyData {
  const GedcomNode* node = nullptr;
  std::uint16_t mrin = 0;
  std::optional<std::size_t> husband, wife;  // person indexes
  std::vector<std::size_t> children;         // as listed, then FAMC-only children
};

// How a message names a record: its identifier, else its line.
std::string describe(const GedcomNode& record) {
  return record.xref.empty() ? "the record of line " + std::to_string(record.line) : record.xref;
}

std::string trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t\n");
  return std::string(s.substr(first, last - first + 1));
}

std::vector<std::string> split_words(std::string_view s, std::string_view separators) {
  std::vector<std::string> words;
  std::string current;
  for (char c : s) {
    if (separators.find(c) != std::string_view::npos) {
      if (!current.empty()) words.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) words.push_back(current);
  return words;
}

std::optional<std::uint16_t> record_number(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  const int n = std::stoi(std::string(digits));
  if (n < 1 || n > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(n);
}

// The numbers every record gives by `number_of`, when each has one and none repeats.
std::optional<std::vector<std::uint16_t>> numbers_if_complete(
    const std::vector<const GedcomNode*>& records,
    const std::function<std::optional<std::uint16_t>(const GedcomNode&)>& number_of) {
  if (records.empty()) return std::nullopt;
  std::vector<std::uint16_t> numbers;
  std::set<std::uint16_t> seen;
  for (const GedcomNode* record : records) {
    const auto n = number_of(*record);
    if (!n || !seen.insert(*n).second) return std::nullopt;
    numbers.push_back(*n);
  }
  return numbers;
}

// RIN tags, else the number of identifiers @<letter><number>@, else file order.
std::vector<std::uint16_t> choose_numbers(const std::vector<const GedcomNode*>& records,
                                          char letter, std::string& how) {
  auto from_rin = [](const GedcomNode& r) -> std::optional<std::uint16_t> {
    const GedcomNode* rin = r.child("RIN");
    return rin ? record_number(trimmed(rin->value)) : std::nullopt;
  };
  auto from_xref = [letter](const GedcomNode& r) -> std::optional<std::uint16_t> {
    const std::string& x = r.xref;
    if (x.size() < 4 || x[1] != letter) return std::nullopt;
    return record_number(std::string_view(x).substr(2, x.size() - 3));
  };
  if (auto numbers = numbers_if_complete(records, from_rin)) {
    how = "numbers from the RIN tags";
    return *numbers;
  }
  if (auto numbers = numbers_if_complete(records, from_xref)) {
    how = "numbers from the identifiers";
    return *numbers;
  }
  how = "numbered in file order";
  std::vector<std::uint16_t> numbers;
  for (std::size_t i = 0; i < records.size(); ++i)
    numbers.push_back(static_cast<std::uint16_t>(i + 1));
  return numbers;
}

class Importer {
 public:
  explicit Importer(const GedcomDocument& doc) : doc_(doc) {}

  ImportResult run() {
    collect_records();
    const bool any_record = std::any_of(
        doc_.records.begin(), doc_.records.end(),
        [](const auto& r) { return r.tag == "HEAD" || r.tag == "INDI" || r.tag == "FAM"; });
    if (!any_record)
      throw ConversionError("not a GEDCOM file: it holds no HEAD, INDI or FAM record");
    if (persons_.size() > kMaxRecords) {
      throw ConversionError("the file holds " + std::to_string(persons_.size()) +
                            " individuals; a PAF 2 database holds at most 65,535");
    }
    if (families_.size() > kMaxRecords) {
      throw ConversionError("the file holds " + std::to_string(families_.size()) +
                            " families; a PAF 2 database holds at most 65,535");
    }
    number_records();
    resolve_links();
    try {
      write_persons();
      write_families();
    } catch (const std::runtime_error&) {
      throw ConversionError(
          "the file holds more than 65,535 distinct texts (names and places); "
          "a PAF 2 name file cannot number them");
    }
    link_marriage_chains();
    link_child_chains();

    result_.individuals = static_cast<int>(persons_.size());
    result_.families = static_cast<int>(families_.size());
    result_.texts =
        static_cast<int>(result_.database.name_bytes().size() / paf::kNameRecordLength) - 1;
    report().count(kReplaced, replaced_characters_ + doc_.undecodable_characters);
    return std::move(result_);
  }

 private:
  ConversionReport& report() { return result_.report; }

  void message(const GedcomNode& node, const std::string& text) {
    report().message("line " + std::to_string(node.line) + ": " + text);
  }

  void collect_records() {
    for (const GedcomProblem& p : doc_.problems) {
      report().message("line " + std::to_string(p.line) + ": " + p.message);
    }
    for (const GedcomNode& record : doc_.records) {
      if (record.tag == "INDI") {
        add_xref(person_by_xref_, record, persons_.size());
        persons_.emplace_back();
        persons_.back().node = &record;
      } else if (record.tag == "FAM") {
        add_xref(family_by_xref_, record, families_.size());
        families_.emplace_back();
        families_.back().node = &record;
      } else if (record.tag == "NOTE") {
        report().count(kNotes);
      } else if (record.tag == "SOUR") {
        report().count("source records");
      } else if (record.tag == "REPO") {
        report().count("repository records");
      } else if (record.tag == "OBJE") {
        report().count("multimedia records");
      } else if (record.tag != "HEAD" && record.tag != "TRLR" && record.tag != "SUBM" &&
                 record.tag != "SUBN") {
        report().count("other records");
      }
    }
  }

  void add_xref(std::unordered_map<std::string, std::size_t>& map, const GedcomNode& record,
                std::size_t index) {
    if (record.xref.empty()) return;
    if (!map.emplace(record.xref, index).second) {
      message(record, "identifier " + record.xref + " used twice; links go to the first record");
    }
  }

  void number_records() {
    std::vector<const GedcomNode*> nodes;
    for (const PersonData& p : persons_) nodes.push_back(p.node);
    const auto rins = choose_numbers(nodes, 'I', result_.individual_numbering);
    for (std::size_t i = 0; i < persons_.size(); ++i) persons_[i].rin = rins[i];
    nodes.clear();
    for (const FamilyData& f : families_) nodes.push_back(f.node);
    const auto mrins = choose_numbers(nodes, 'F', result_.family_numbering);
    for (std::size_t i = 0; i < families_.size(); ++i) families_[i].mrin = mrins[i];
  }

  std::optional<std::size_t> find(const std::unordered_map<std::string, std::size_t>& map,
                                  const GedcomNode& link) {
    const std::string target = trimmed(link.value);
    auto found = map.find(target);
    if (found == map.end()) {
      message(link, link.tag + " " + target + " names no record of the file");
      report().count(kMissingLinks);
      return std::nullopt;
    }
    return found->second;
  }

  void resolve_links() {
    for (PersonData& p : persons_) {
      for (const GedcomNode& c : p.node->children) {
        if (c.tag == "FAMS") {
          if (auto f = find(family_by_xref_, c)) p.fams.push_back(*f);
        } else if (c.tag == "FAMC") {
          if (auto f = find(family_by_xref_, c)) p.famc.push_back(*f);
        }
      }
    }
    for (FamilyData& f : families_) {
      for (const GedcomNode& c : f.node->children) {
        if (c.tag == "HUSB" || c.tag == "WIFE") {
          auto& slot = c.tag == "HUSB" ? f.husband : f.wife;
          if (slot) {
            message(c, "second " + c.tag + " of the family left out");
            report().count("second husbands or wives of a family");
          } else if (auto p = find(person_by_xref_, c)) {
            slot = *p;
          }
        } else if (c.tag == "CHIL") {
          if (auto p = find(person_by_xref_, c)) {
            if (std::find(f.children.begin(), f.children.end(), *p) == f.children.end()) {
              f.children.push_back(*p);
            }
          }
        }
      }
    }
    // A child that names a family by FAMC without the family listing it joins the family's
    // children after those listed.
    for (std::size_t order : persons_in_rin_order()) {
      for (std::size_t f : persons_[order].famc) {
        auto& kids = families_[f].children;
        if (std::find(kids.begin(), kids.end(), order) == kids.end()) kids.push_back(order);
      }
    }
  }

  std::vector<std::size_t> persons_in_rin_order() const {
    std::vector<std::size_t> order(persons_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return persons_[a].rin < persons_[b].rin; });
    return order;
  }

  std::vector<std::size_t> families_in_mrin_order() const {
    std::vector<std::size_t> order(families_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return families_[a].mrin < families_[b].mrin; });
    return order;
  }

  // A text as stored: code page 437, at most 16 characters.
  std::string stored_text(std::string_view utf8, const GedcomNode& where, bool is_place) {
    std::string text = utf8_to_cp437(trimmed(utf8), replaced_characters_);
    if (text.size() > kTextLength) {
      message(where, "\"" + trimmed(utf8) + "\" cut to 16 characters");
      report().count(kTruncated);
      text.resize(kTextLength);
      const char* trailing = is_place ? " ," : " ";
      text.erase(text.find_last_not_of(trailing) + 1);
    }
    return text;
  }

  void count_detail(const GedcomNode& node, const char* other) {
    if (node.tag == "NOTE") {
      report().count(kNotes);
    } else if (node.tag == "SOUR") {
      report().count(kSources);
    } else if (node.tag == "OBJE") {
      report().count(kMedia);
    } else if (node.tag != "CHAN") {
      report().count(other);
    }
  }

  paf::EventEntry read_event(const GedcomNode& event) {
    paf::EventEntry out;
    out.date.qualifier = paf::Qualifier::kBefore;  // all bytes zero when absent
    for (const GedcomNode& c : event.children) {
      if (c.tag == "DATE" && !c.value.empty()) {
        const ConvertedDate date = convert_gedcom_date(c.value);
        for (DateLoss loss : date.losses) report().count(date_loss_description(loss));
        if (!date.stored && !date.losses.empty()) {
          message(c, "date \"" + c.value + "\" not stored");
        }
        if (date.stored) out.date = date.date;
        for (const GedcomNode& d : c.children) count_detail(d, kEventDetails);
      } else if (c.tag == "PLAC") {
        const ConvertedPlace place = convert_gedcom_place(c.value);
        if (place.leading_joined) report().count(kLongPlaces);
        // The builder takes the smallest level first.
        for (int level = 3; level >= 0; --level) {
          out.place.push_back(stored_text(place.levels[level], c, true));
        }
        for (const GedcomNode& d : c.children) count_detail(d, kEventDetails);
      } else {
        count_detail(c, kEventDetails);
      }
    }
    return out;
  }

  void read_name(const GedcomNode& name, paf::Person& person) {
    std::string given_text, surname_text, suffix;
    const std::string& v = name.value;
    const std::size_t slash = v.find('/');
    if (slash == std::string::npos) {
      given_text = v;
    } else {
      given_text = v.substr(0, slash);
      const std::size_t close = v.find('/', slash + 1);
      if (close == std::string::npos) {
        surname_text = v.substr(slash + 1);  // a missing closing slash is tolerated
      } else {
        surname_text = v.substr(slash + 1, close - slash - 1);
        suffix = trimmed(v.substr(close + 1));
      }
    }
    std::vector<std::string> given = split_words(given_text, " \t");
    bool affixes = !suffix.empty();
    std::string surname_prefix;
    for (const GedcomNode& c : name.children) {
      if (c.tag == "GIVN") {
        given = split_words(c.value, " ,\t");
      } else if (c.tag == "SURN") {
        surname_text = c.value;
      } else if (c.tag == "SPFX") {
        surname_prefix = trimmed(c.value);
      } else if (c.tag == "NPFX" || c.tag == "NSFX") {
        affixes = true;
      } else {
        count_detail(c, kNameDetails);
      }
    }
    if (name.child("SURN") && !surname_prefix.empty()) {
      surname_text = surname_prefix + " " + trimmed(surname_text);
    }
    if (affixes) report().count(kNameAffixes);
    person.surname = stored_text(surname_text, name, false);
    if (given.size() > 4) {
      report().count(kExtraGiven, static_cast<int>(given.size() - 4));
      message(name, "given names beyond the fourth left out of \"" + v + "\"");
      given.resize(4);
    }
    for (const std::string& g : given) person.given_names.push_back(stored_text(g, name, false));
  }

  void write_persons() {
    for (std::size_t index : persons_in_rin_order()) {
      PersonData& data = persons_[index];
      paf::Person person;
      person.sex = 'U';
      // An event that is absent leaves all four bytes of its date zero.
      for (paf::EventEntry* e : {&person.birth, &person.rel, &person.death, &person.burial}) {
        e->date.qualifier = paf::Qualifier::kBefore;
      }
      bool have_name = false, have_birth = false, have_rel = false, have_death = false,
           have_burial = false;
      const GedcomNode* chr = nullptr;
      const GedcomNode* bapm = nullptr;
      for (const GedcomNode& c : data.node->children) {
        if (c.tag == "CHR") {
          if (!chr)
            chr = &c;
          else
            report().count(kRepeatedEvents);
        } else if (c.tag == "BAPM") {
          if (!bapm)
            bapm = &c;
          else
            report().count(kRepeatedEvents);
        }
      }
      for (const GedcomNode& c : data.node->children) {
        auto event = [&](bool& have, paf::EventEntry& slot) {
          if (have) {
            report().count(kRepeatedEvents);
            return;
          }
          have = true;
          slot = read_event(c);
        };
        if (c.tag == "NAME") {
          if (have_name) {
            report().count(kExtraNames);
          } else {
            have_name = true;
            read_name(c, person);
          }
        } else if (c.tag == "SEX") {
          const std::string s = trimmed(c.value);
          if (s == "M" || s == "m") person.sex = 'M';
          if (s == "F" || s == "f") person.sex = 'F';
        } else if (c.tag == "BIRT") {
          event(have_birth, person.birth);
        } else if (c.tag == "DEAT") {
          event(have_death, person.death);
        } else if (c.tag == "BURI") {
          event(have_burial, person.burial);
        } else if (&c == chr || (!chr && &c == bapm)) {
          event(have_rel, person.rel);
        } else if (c.tag == "CHR" || c.tag == "BAPM") {
          if (&c == bapm) report().count(kOtherEvents);  // a baptism beside a christening
        } else if (c.tag == "FAMS" || c.tag == "FAMC" || c.tag == "RIN") {
          // Links and numbers are handled with the families.
        } else {
          count_detail(c, kOtherEvents);
        }
      }
      data.sex = person.sex;
      result_.database.person(data.rin, person);
    }
  }

  void write_families() {
    for (std::size_t index : families_in_mrin_order()) {
      FamilyData& f = families_[index];
      paf::MarriageRecord& record = result_.database.marriage_record(f.mrin);
      using namespace paf::marriage_offset;
      paf::write_u16(&record.bytes[kHusband], f.husband ? persons_[*f.husband].rin : 0);
      paf::write_u16(&record.bytes[kWife], f.wife ? persons_[*f.wife].rin : 0);
      bool have_marriage = false;
      for (const GedcomNode& c : f.node->children) {
        if (c.tag == "MARR") {
          if (have_marriage) {
            report().count(kRepeatedEvents);
            continue;
          }
          have_marriage = true;
          const paf::EventEntry marr = read_event(c);
          const paf::PackedDate packed = paf::pack_date(marr.date);
          std::copy(packed.begin(), packed.end(), record.bytes.begin() + kDate);
          // Texts may grow the name file but never move the marriage records.
          paf::write_place(result_.database, &record.bytes[kPlace], marr.place);
        } else if (c.tag == "HUSB" || c.tag == "WIFE" || c.tag == "CHIL" || c.tag == "RIN") {
        } else {
          count_detail(c, kOtherEvents);
        }
      }
    }
  }

  void link_marriage_chains() {
    // A spouse of unknown sex takes the sex of the role.
    for (const FamilyData& f : families_) {
      for (const auto& [slot, sex] : {std::pair{f.husband, 'M'}, std::pair{f.wife, 'F'}}) {
        if (slot && persons_[*slot].sex == 'U') {
          persons_[*slot].sex = sex;
          result_.database.individual_record(persons_[*slot].rin)
              .bytes[paf::individual_offset::kSex] = static_cast<unsigned char>(sex);
          report().count(kSexFromRole);
        }
      }
    }
    // The card walks a man's chain through the husband's next MRIN and everyone else's through
    // the wife's; in a family whose spouses would both use one field, the spouse whose role
    // matches keeps it.
    auto owns_field = [&](std::size_t person, const FamilyData& f) {
      if (f.husband == person && f.wife == person) return true;
      const bool male = persons_[person].sex == 'M';
      if (f.husband == person) {
        return male || !f.wife || persons_[*f.wife].sex == 'M';
      }
      if (f.wife == person) {
        return !male || !f.husband || persons_[*f.husband].sex != 'M';
      }
      return false;
    };
    std::vector<std::vector<std::size_t>> chains(persons_.size());
    for (std::size_t p = 0; p < persons_.size(); ++p) {
      for (std::size_t f : persons_[p].fams) {
        if (families_[f].husband != p && families_[f].wife != p) {
          message(*persons_[p].node, "FAMS " + describe(*families_[f].node) +
                                         " names a family that does not name this person");
          report().count("spouse links that the family does not confirm");
        }
      }
    }
    std::set<std::pair<std::size_t, std::size_t>> refused;
    auto add = [&](std::size_t p, std::size_t f) {
      auto& chain = chains[p];
      if (std::find(chain.begin(), chain.end(), f) != chain.end()) return;
      if (!owns_field(p, families_[f])) {
        if (!refused.insert({p, f}).second) return;
        message(*families_[f].node, "marriage left out of the chain of " +
                                        describe(*persons_[p].node) +
                                        ": both spouses are of one sex");
        report().count(kUnlinkedMarriage);
        return;
      }
      chain.push_back(f);
    };
    // Each person's marriages in FAMS order, then those only the families name.
    for (std::size_t p = 0; p < persons_.size(); ++p) {
      for (std::size_t f : persons_[p].fams) {
        if (families_[f].husband == p || families_[f].wife == p) add(p, f);
      }
    }
    for (std::size_t f : families_in_mrin_order()) {
      if (families_[f].husband) add(*families_[f].husband, f);
      if (families_[f].wife) add(*families_[f].wife, f);
    }
    for (std::size_t p = 0; p < persons_.size(); ++p) {
      const auto& chain = chains[p];
      if (chain.empty()) continue;
      const bool male = persons_[p].sex == 'M';
      paf::IndividualRecord& person = result_.database.individual_record(persons_[p].rin);
      paf::write_u16(&person.bytes[paf::individual_offset::kFirstMarriage],
                     families_[chain[0]].mrin);
      for (std::size_t i = 0; i < chain.size(); ++i) {
        const std::uint16_t next = i + 1 < chain.size() ? families_[chain[i + 1]].mrin : 0;
        paf::MarriageRecord& m = result_.database.marriage_record(families_[chain[i]].mrin);
        paf::write_u16(
            &m.bytes[male ? paf::marriage_offset::kHusbandNext : paf::marriage_offset::kWifeNext],
            next);
      }
    }
  }

  void link_child_chains() {
    // The parents' family: the first FAMC, else the first family listing the person.
    std::vector<std::optional<std::size_t>> parents(persons_.size());
    for (std::size_t p = 0; p < persons_.size(); ++p) {
      if (!persons_[p].famc.empty()) parents[p] = persons_[p].famc.front();
    }
    for (std::size_t f : families_in_mrin_order()) {
      for (std::size_t child : families_[f].children) {
        if (!parents[child]) parents[child] = f;
      }
    }
    for (std::size_t p = 0; p < persons_.size(); ++p) {
      if (!parents[p]) continue;
      paf::IndividualRecord& person = result_.database.individual_record(persons_[p].rin);
      paf::write_u16(&person.bytes[paf::individual_offset::kParentsMarriage],
                     families_[*parents[p]].mrin);
    }
    // The cards print a child chain backwards, so the chain runs from the last listed child to
    // the first.
    for (std::size_t f = 0; f < families_.size(); ++f) {
      std::vector<std::uint16_t> chain;
      for (std::size_t child : families_[f].children) {
        if (parents[child] == f) {
          chain.insert(chain.begin(), persons_[child].rin);
        } else {
          message(*families_[f].node, "child " + describe(*persons_[child].node) +
                                          " is linked to the children of their first family only");
          report().count(kSecondFamily);
        }
      }
      paf::MarriageRecord& m = result_.database.marriage_record(families_[f].mrin);
      paf::write_u16(&m.bytes[paf::marriage_offset::kFirstChild], chain.empty() ? 0 : chain[0]);
      for (std::size_t i = 0; i < chain.size(); ++i) {
        paf::IndividualRecord& child = result_.database.individual_record(chain[i]);
        paf::write_u16(&child.bytes[paf::individual_offset::kNextSibling],
                       i + 1 < chain.size() ? chain[i + 1] : 0);
      }
    }
  }

  const GedcomDocument& doc_;
  ImportResult result_;
  std::vector<PersonData> persons_;
  std::vector<FamilyData> families_;
  std::unordered_map<std::string, std::size_t> person_by_xref_;
  std::unordered_map<std::string, std::size_t> family_by_xref_;
  int replaced_characters_ = 0;
};

}  // namespace

ImportResult import_gedcom(const GedcomDocument& document) { return Importer(document).run(); }

}  // namespace paf_convert
