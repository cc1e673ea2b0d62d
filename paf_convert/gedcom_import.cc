#include "paf_convert/gedcom_import.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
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
constexpr const char* kRolesSwapped = "families whose HUSB and WIFE were exchanged to match SEX";
constexpr const char* kRolesKept = "families whose roles SEX does not settle (roles kept)";
constexpr const char* kLoneParentMoved = "lone parents moved to the role of their SEX";
constexpr const char* kOtherParents =
    "further parents' families of a child (adopted, foster...; not linked)";
constexpr const char* kEventsWithoutDetails = "events known without a date or place (not stored)";
constexpr const char* kSuffixesLeftOut = "name suffixes that do not fit the name (left out)";
constexpr const char* kImpossibleDates = "dates that cannot be true (stored as written)";
constexpr const char* kDroppedRecords = "records lost to a malformed first line";
constexpr const char* kMalformedLines = "malformed lines skipped (with the lines under them)";
constexpr const char* kNoTrailer = "missing trailer (0 TRLR): the file may be cut short";
constexpr const char* kRecordsCut = "records of more than 100000 lines (the rest skipped)";
constexpr const char* kValuesCut = "values longer than 65536 bytes (the rest not read)";
constexpr std::size_t kNameColumns = 37;  // the card shows this much of the joined name

// A link as the file writes it ("FAMS @F1@" at a line), resolved to a record index.
struct Link {
  int line = 0;
  char tag = 0;                // 'S' FAMS, 'C' FAMC, 'H' HUSB, 'W' WIFE, 'K' CHIL
  std::uint16_t pedigree = 0;  // PEDI of a FAMC link: index into the PEDI texts, 0 for none
  std::size_t target = 0;
};

const char* link_tag(char tag) {
  switch (tag) {
    case 'S':
      return "FAMS";
    case 'C':
      return "FAMC";
    case 'H':
      return "HUSB";
    case 'W':
      return "WIFE";
    default:
      return "CHIL";
  }
}

// What an INDI or FAM record says about numbers and links, kept for the whole file while the
// record's tree is read again when it is written.
struct RecordData {
  std::size_t record = 0;  // index in the file
  int line = 0;
  std::string xref;
  std::optional<std::uint16_t> rin_tag;
  std::vector<Link> links;  // FAMS/FAMC, or HUSB/WIFE/CHIL, in file order
};

struct PersonData : RecordData {
  std::uint16_t rin = 0;
  char sex = 'U';
  std::vector<std::size_t> fams;  // family indexes, as listed
  std::vector<std::size_t> famc;  // the parents' family chosen first
};

struct FamilyData : RecordData {
  std::uint16_t mrin = 0;
  std::optional<std::size_t> husband, wife;  // person indexes
  std::vector<std::size_t> children;         // as listed, then FAMC-only children
};

// How a message names a record: its identifier, else its line.
std::string describe(const RecordData& record) {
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
    const std::vector<const RecordData*>& records,
    const std::function<std::optional<std::uint16_t>(const RecordData&)>& number_of) {
  if (records.empty()) return std::nullopt;
  std::vector<std::uint16_t> numbers;
  std::set<std::uint16_t> seen;
  for (const RecordData* record : records) {
    const auto n = number_of(*record);
    if (!n || !seen.insert(*n).second) return std::nullopt;
    numbers.push_back(*n);
  }
  return numbers;
}

// RIN tags, else the number of identifiers @<letter><number>@, else file order.
std::vector<std::uint16_t> choose_numbers(const std::vector<const RecordData*>& records,
                                          char letter, std::string& how) {
  auto from_rin = [](const RecordData& r) { return r.rin_tag; };
  auto from_xref = [letter](const RecordData& r) -> std::optional<std::uint16_t> {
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

// The sex a SEX value gives, or 'U'.
char sex_of(std::string_view value) {
  const std::string s = trimmed(value);
  if (s == "M" || s == "m") return 'M';
  if (s == "F" || s == "f") return 'F';
  return 'U';
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Words joined by single blanks, commas dropped: how two name texts compare.
std::string name_words(std::string_view s) {
  std::string out;
  for (const std::string& w : split_words(s, " ,\t")) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

class Importer {
 public:
  explicit Importer(const GedcomFile& file) : file_(file) {}

  ImportResult run() {
    collect_records();
    if (!any_record_)
      throw ConversionError("not a GEDCOM file: it holds no HEAD, INDI or FAM record");
    number_records();
    resolve_links();
    settle_roles();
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
    report().count(kReplaced, replaced_characters_);
    // In the order of the file's lines, whichever step found them.
    auto line_of = [](const std::string& m) {
      return m.rfind("line ", 0) == 0 ? std::atol(m.c_str() + 5) : 0L;
    };
    std::stable_sort(
        report().messages.begin(), report().messages.end(),
        [&](const std::string& a, const std::string& b) { return line_of(a) < line_of(b); });
    return std::move(result_);
  }

 private:
  ConversionReport& report() { return result_.report; }

  static void check_record_counts(std::size_t individuals, std::size_t families) {
    if (individuals > kMaxRecords) {
      throw ConversionError("the file holds " + std::to_string(individuals) +
                            " individuals; a PAF 2 database holds at most 65,535");
    }
    if (families > kMaxRecords) {
      throw ConversionError("the file holds " + std::to_string(families) +
                            " families; a PAF 2 database holds at most 65,535");
    }
  }

  void message(int line, const std::string& text) {
    report().message("line " + std::to_string(line) + ": " + text);
  }
  void message(const GedcomNode& node, const std::string& text) { message(node.line, text); }
  void message(const Link& link, const std::string& text) { message(link.line, text); }
  void message(const RecordData& record, const std::string& text) { message(record.line, text); }

  void check_trailer() {
    if (file_.has_trailer()) return;
    std::string warning = "The file ends without its trailer line (0 TRLR)";
    if (file_.ends_inside_a_line()) {
      warning += ", inside line " + std::to_string(file_.line_count());
    }
    warning += ": it may have been cut short, and whatever followed is missing.";
    report().warn(warning);
    report().count(kNoTrailer);
  }

  void collect_records() {
    check_trailer();
    for (const GedcomProblem& p : file_.problems()) {
      report().message("line " + std::to_string(p.line) + ": " + p.message);
    }
    report().messages_not_kept += file_.problems_not_kept();
    const auto count_of = [&](GedcomProblem::Kind kind) {
      return static_cast<int>(file_.problem_count(kind));
    };
    report().count(kDroppedRecords, count_of(GedcomProblem::Kind::kDroppedRecord));
    report().count(kMalformedLines, count_of(GedcomProblem::Kind::kMalformed));
    report().count(kRecordsCut, count_of(GedcomProblem::Kind::kRecordCut));
    report().count(kValuesCut, count_of(GedcomProblem::Kind::kValueCut));
    // No more individuals or families than a PAF 2 database holds: told before any of their
    // data is gathered.
    std::size_t individuals = 0, families = 0;
    for (std::size_t i = 0; i < file_.record_count(); ++i) {
      const std::string tag = file_.tag(i);
      individuals += tag == "INDI";
      families += tag == "FAM";
    }
    check_record_counts(individuals, families);
    // Every identifier first: links may point forwards.
    for (std::size_t i = 0; i < file_.record_count(); ++i) {
      const std::string& tag = file_.tag(i);
      if (tag == "INDI") {
        persons_.emplace_back();
        take_record_data(persons_.back(), i);
        add_xref(person_by_xref_, persons_.back(), persons_.size() - 1);
      } else if (tag == "FAM") {
        families_.emplace_back();
        take_record_data(families_.back(), i);
        add_xref(family_by_xref_, families_.back(), families_.size() - 1);
      }
    }
    std::size_t person = 0, family = 0;
    for (std::size_t i = 0; i < file_.record_count(); ++i) {
      const std::string& tag = file_.tag(i);
      if (tag == "HEAD" || tag == "INDI" || tag == "FAM") any_record_ = true;
      if (tag == "INDI") {
        const GedcomNode record = file_.record(i);
        PersonData& data = persons_[person++];
        data.rin_tag = rin_tag_of(record);
        for (const GedcomNode& c : record.children) {
          if (c.tag == "SEX" && sex_of(c.value) != 'U') data.sex = sex_of(c.value);
          if (c.tag == "FAMS" || c.tag == "FAMC") {
            std::uint16_t pedigree = 0;
            if (const GedcomNode* pedi = c.child("PEDI")) pedigree = pedigree_index(pedi->value);
            if (auto target = find(family_by_xref_, c)) {
              data.links.push_back({c.line, c.tag == "FAMS" ? 'S' : 'C', pedigree, *target});
            }
          }
        }
      } else if (tag == "FAM") {
        const GedcomNode record = file_.record(i);
        FamilyData& data = families_[family++];
        data.rin_tag = rin_tag_of(record);
        for (const GedcomNode& c : record.children) {
          if (c.tag == "HUSB" || c.tag == "WIFE" || c.tag == "CHIL") {
            if (auto target = find(person_by_xref_, c)) {
              data.links.push_back({c.line,
                                    c.tag == "HUSB"   ? 'H'
                                    : c.tag == "WIFE" ? 'W'
                                                      : 'K',
                                    0, *target});
            }
          }
        }
      } else if (tag == "NOTE") {
        report().count(kNotes);
      } else if (tag == "SOUR") {
        report().count("source records");
      } else if (tag == "REPO") {
        report().count("repository records");
      } else if (tag == "OBJE") {
        report().count("multimedia records");
      } else if (!tag.empty() && tag != "HEAD" && tag != "TRLR" && tag != "SUBM" && tag != "SUBN") {
        report().count("other records");
      }
    }
  }

  std::uint16_t pedigree_index(std::string_view value) {
    const std::string text = lower(trimmed(value));
    if (text.empty()) return 0;
    auto found = std::find(pedigrees_.begin(), pedigrees_.end(), text);
    if (found != pedigrees_.end()) return static_cast<std::uint16_t>(found - pedigrees_.begin());
    if (pedigrees_.size() >= 65535) return 0;
    pedigrees_.push_back(text);
    return static_cast<std::uint16_t>(pedigrees_.size() - 1);
  }

  static std::optional<std::uint16_t> rin_tag_of(const GedcomNode& record) {
    const GedcomNode* rin = record.child("RIN");
    return rin ? record_number(trimmed(rin->value)) : std::nullopt;
  }

  void take_record_data(RecordData& data, std::size_t index) const {
    data.record = index;
    data.line = file_.line(index);
    data.xref = file_.xref(index);
  }

  void add_xref(std::unordered_map<std::string, std::size_t>& map, const RecordData& record,
                std::size_t index) {
    if (record.xref.empty()) return;
    if (!map.emplace(record.xref, index).second) {
      message(record, "identifier " + shown_value(record.xref) +
                          " used twice; links go to the first record");
    }
  }

  void number_records() {
    std::vector<const RecordData*> records;
    for (const PersonData& p : persons_) records.push_back(&p);
    const auto rins = choose_numbers(records, 'I', result_.individual_numbering);
    for (std::size_t i = 0; i < persons_.size(); ++i) persons_[i].rin = rins[i];
    records.clear();
    for (const FamilyData& f : families_) records.push_back(&f);
    const auto mrins = choose_numbers(records, 'F', result_.family_numbering);
    for (std::size_t i = 0; i < families_.size(); ++i) families_[i].mrin = mrins[i];
  }

  std::optional<std::size_t> find(const std::unordered_map<std::string, std::size_t>& map,
                                  const GedcomNode& link) {
    const std::string target = trimmed(link.value);
    auto found = map.find(target);
    if (found == map.end()) {
      message(link.line, link.tag + " " + shown_value(target) + " names no record of the file");
      report().count(kMissingLinks);
      return std::nullopt;
    }
    return found->second;
  }

  // A parents' family a child was born into, as PEDI says: birth, or no PEDI at all.
  bool is_birth_link(const Link& link) const {
    return link.pedigree == 0 || pedigrees_[link.pedigree] == "birth";
  }
  std::string pedigree_text(const Link& link) const {
    return link.pedigree == 0 ? "no PEDI" : "PEDI " + pedigrees_[link.pedigree];
  }

  void resolve_links() {
    for (PersonData& p : persons_) {
      std::vector<const Link*> famc;
      for (const Link& link : p.links) {
        if (link.tag == 'S') {
          p.fams.push_back(link.target);
        } else {
          famc.push_back(&link);
        }
      }
      // The birth family comes first: the cards show one parents' family.
      const auto birth = std::find_if(famc.begin(), famc.end(),
                                      [&](const Link* link) { return is_birth_link(*link); });
      if (birth != famc.end() && birth != famc.begin()) {
        message(**birth, "FAMC " + describe(families_[(*birth)->target]) + " (" +
                             pedigree_text(**birth) +
                             ") taken as the parents' family before FAMC " +
                             describe(families_[famc.front()->target]) + " (" +
                             pedigree_text(*famc.front()) + ")");
        std::rotate(famc.begin(), birth, birth + 1);
      }
      for (std::size_t i = 0; i < famc.size(); ++i) {
        p.famc.push_back(famc[i]->target);
        if (i > 0) {
          message(*famc[i], "FAMC " + describe(families_[famc[i]->target]) + " (" +
                                pedigree_text(*famc[i]) +
                                ") not linked: the cards show one parents' family, " +
                                describe(families_[famc.front()->target]));
          report().count(kOtherParents);
        }
      }
      std::vector<Link>().swap(p.links);
    }
    for (FamilyData& f : families_) {
      for (const Link& link : f.links) {
        if (link.tag == 'H' || link.tag == 'W') {
          auto& slot = link.tag == 'H' ? f.husband : f.wife;
          if (slot) {
            message(link.line,
                    std::string("second ") + link_tag(link.tag) + " of the family left out");
            report().count("second husbands or wives of a family");
          } else {
            slot = link.target;
          }
        } else if (std::find(f.children.begin(), f.children.end(), link.target) ==
                   f.children.end()) {
          f.children.push_back(link.target);
        }
      }
      std::vector<Link>().swap(f.links);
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

  // HUSB is the male partner and WIFE the female one. Where both sexes are known and say the
  // opposite of the roles, the roles follow SEX; a lone parent takes the role of their sex.
  // Where SEX cannot settle it (one sex, or an unknown sex beside a contradicting one), the
  // file's roles stay.
  void settle_roles() {
    for (FamilyData& f : families_) {
      const char h = f.husband ? persons_[*f.husband].sex : 'U';
      const char w = f.wife ? persons_[*f.wife].sex : 'U';
      if (f.husband && f.wife) {
        if (h == 'F' && w == 'M') {
          message(f, "HUSB " + describe(persons_[*f.husband]) + " is a woman and WIFE " +
                         describe(persons_[*f.wife]) + " a man: roles taken from SEX");
          std::swap(f.husband, f.wife);
          report().count(kRolesSwapped);
        } else if (h != 'U' && h == w) {
          message(f, std::string("both spouses are ") + (h == 'M' ? "men" : "women") +
                         ": roles kept as the file gives them");
          report().count(kRolesKept);
        } else if (h == 'F' || w == 'M') {
          message(f, "the " + std::string(h == 'F' ? "HUSB is a woman" : "WIFE is a man") +
                         " and the other spouse's sex is unknown: roles kept as the file gives "
                         "them");
          report().count(kRolesKept);
        }
      } else if (f.husband && h == 'F') {
        message(f, "the only parent, " + describe(persons_[*f.husband]) +
                       ", is named HUSB but is a woman: taken as the wife");
        std::swap(f.husband, f.wife);
        report().count(kLoneParentMoved);
      } else if (f.wife && w == 'M') {
        message(f, "the only parent, " + describe(persons_[*f.wife]) +
                       ", is named WIFE but is a man: taken as the husband");
        std::swap(f.husband, f.wife);
        report().count(kLoneParentMoved);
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
      message(where, "\"" + shown_value(trimmed(utf8)) + "\" cut to 16 characters");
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
    bool has_details = false;
    for (const GedcomNode& c : event.children) {
      if (c.tag == "DATE" && !trimmed(c.value).empty()) {
        has_details = true;
        const ConvertedDate date = convert_gedcom_date(c.value);
        for (DateLoss loss : date.losses) report().count(date_loss_description(loss));
        if (!date.stored && !date.losses.empty()) {
          message(c, "date \"" + shown_value(c.value) + "\" not stored");
        }
        if (date.stored) out.date = date.date;
        if (date.stored && date.impossible) {
          message(c, "date \"" + shown_value(c.value) + "\" cannot be true; stored as written");
          report().count(kImpossibleDates);
        }
        for (const GedcomNode& d : c.children) count_detail(d, kEventDetails);
      } else if (c.tag == "PLAC") {
        if (!trimmed(c.value).empty()) has_details = true;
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
    // "1 DEAT Y": the person died, but a PAF record holds only a date and a place.
    if (!has_details && event.tag != "MARR") {
      message(event,
              event.tag +
                  (trimmed(event.value).empty() ? "" : " " + shown_value(trimmed(event.value))) +
                  ": the event is known, but it has no date or place to store");
      report().count(kEventsWithoutDetails);
    }
    return out;
  }

  // Name pieces as the file writes them. The NAME value is the name: "given /surname/ suffix".
  // GIVN, SURN and SPFX stand in for it only where the value has no slashes.
  void read_name(const GedcomNode& name, paf::Person& person) {
    std::string given_text, surname_text, suffix;
    const std::string& v = name.value;
    const std::size_t slash = v.find('/');
    const bool has_surname = slash != std::string::npos;
    if (!has_surname) {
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
    const GedcomNode* givn = name.child("GIVN");
    const GedcomNode* surn = name.child("SURN");
    const GedcomNode* spfx = name.child("SPFX");
    const GedcomNode* nsfx = name.child("NSFX");
    if (!has_surname && (givn || surn)) {
      if (givn) given = split_words(givn->value, " ,\t");
      if (surn) {
        surname_text = trimmed(surn->value);
        if (spfx && !trimmed(spfx->value).empty()) {
          surname_text = trimmed(spfx->value) + " " + surname_text;
        }
      }
    } else {
      // Pieces that say something the value does not are not carried.
      // A piece whose every word the value has says nothing more ("GIVN Joseph" beside
      // "Joseph Tag /Torture/").
      auto differs = [](const GedcomNode* piece, const std::string& text) {
        if (!piece) return false;
        const std::vector<std::string> have = split_words(text, " ,\t");
        for (const std::string& word : split_words(piece->value, " ,\t")) {
          if (std::find(have.begin(), have.end(), word) == have.end()) return true;
        }
        return false;
      };
      if (differs(givn, given_text)) report().count(kNameDetails);
      const std::string prefixed_surn = surn && spfx ? trimmed(spfx->value) + " " + surn->value
                                        : surn       ? surn->value
                                                     : "";
      if (has_surname && surn && name_words(prefixed_surn) != name_words(surname_text) &&
          differs(surn, surname_text)) {
        report().count(kNameDetails);
      }
      if (has_surname && spfx &&
          name_words(surname_text).find(name_words(spfx->value)) == std::string::npos) {
        report().count(kNameAffixes);
      }
    }
    if (suffix.empty() && nsfx) suffix = trimmed(nsfx->value);
    for (const GedcomNode& c : name.children) {
      if (c.tag == "NPFX") {
        if (name_words(v).find(name_words(c.value)) == std::string::npos) {
          report().count(kNameAffixes);
        }
      } else if (c.tag != "GIVN" && c.tag != "SURN" && c.tag != "SPFX" && c.tag != "NSFX") {
        count_detail(c, kNameDetails);
      }
    }
    person.surname = stored_text(surname_text, name, false);
    if (given.size() > 4) {
      report().count(kExtraGiven, static_cast<int>(given.size() - 4));
      message(name, "given names beyond the fourth left out of \"" + shown_value(v) + "\"");
      given.resize(4);
    }
    for (const std::string& g : given) person.given_names.push_back(stored_text(g, name, false));
    if (!suffix.empty()) add_suffix(name, suffix, person);
  }

  // A suffix (Jr., Sr., III) follows the given names where a given-name piece is free and the
  // card's name column still shows it; otherwise it is left out and reported.
  void add_suffix(const GedcomNode& name, const std::string& suffix, paf::Person& person) {
    std::vector<std::string> pieces;
    for (const std::string& word : split_words(suffix, " \t")) {
      pieces.push_back(stored_text(word, name, false));
    }
    // The card joins SURNAME, given pieces with one blank before each, and drops the blanks
    // inside a piece.
    std::size_t joined = person.surname.size() + 1;
    for (const auto* list : {&person.given_names, &pieces}) {
      for (const std::string& piece : *list) {
        joined += 1 + static_cast<std::size_t>(std::count_if(piece.begin(), piece.end(),
                                                             [](char c) { return c != ' '; }));
      }
    }
    if (person.given_names.size() + pieces.size() > 4 || joined > kNameColumns) {
      message(name, "suffix \"" + shown_value(suffix) + "\" of \"" + shown_value(name.value) +
                        "\" left out: the name has no room for it");
      report().count(kSuffixesLeftOut);
      return;
    }
    for (std::string& piece : pieces) person.given_names.push_back(std::move(piece));
  }

  void write_persons() {
    for (std::size_t index : persons_in_rin_order()) {
      PersonData& data = persons_[index];
      const GedcomNode node = file_.record(data.record);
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
      for (const GedcomNode& c : node.children) {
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
      for (const GedcomNode& c : node.children) {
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
          // Read with the links.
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
      person.sex = data.sex;
      result_.database.person(data.rin, person);
    }
  }

  void write_families() {
    for (std::size_t index : families_in_mrin_order()) {
      FamilyData& f = families_[index];
      const GedcomNode node = file_.record(f.record);
      paf::MarriageRecord& record = result_.database.marriage_record(f.mrin);
      using namespace paf::marriage_offset;
      paf::write_u16(&record.bytes[kHusband], f.husband ? persons_[*f.husband].rin : 0);
      paf::write_u16(&record.bytes[kWife], f.wife ? persons_[*f.wife].rin : 0);
      bool have_marriage = false;
      for (const GedcomNode& c : node.children) {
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
      for (const auto& [slot, sex, other] :
           {std::tuple{f.husband, 'M', f.wife}, std::tuple{f.wife, 'F', f.husband}}) {
        // Not beside a spouse of that sex already: the role says nothing then.
        if (slot && persons_[*slot].sex == 'U' && !(other && persons_[*other].sex == sex)) {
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
          message(persons_[p], "FAMS " + describe(families_[f]) +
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
        message(families_[f], "marriage left out of the chain of " + describe(persons_[p]) +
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
        } else if (std::find(persons_[child].famc.begin(), persons_[child].famc.end(), f) ==
                   persons_[child].famc.end()) {
          // A further FAMC of the child is reported with the child's links.
          message(families_[f], "child " + describe(persons_[child]) +
                                    " is linked to the children of their parents' family only");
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

  const GedcomFile& file_;
  bool any_record_ = false;
  std::vector<std::string> pedigrees_{""};  // PEDI texts in lower case; 0 is none
  ImportResult result_;
  std::vector<PersonData> persons_;
  std::vector<FamilyData> families_;
  std::unordered_map<std::string, std::size_t> person_by_xref_;
  std::unordered_map<std::string, std::size_t> family_by_xref_;
  int replaced_characters_ = 0;
};

}  // namespace

ImportResult import_gedcom(const GedcomFile& file) { return Importer(file).run(); }

}  // namespace paf_convert
