#include "paf_convert/gedcom_export.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <map>
#include <set>
#include <vector>

#include "paf_convert/gedcom_date.h"
#include "paf_convert/gedcom_place.h"
#include "paf_convert/paf_record_text.h"

namespace paf_convert {
namespace {

constexpr std::size_t kNameLimit = 16;   // the cards read 16 characters of a name
constexpr std::size_t kPlaceLimit = 17;  // and a place level up to its first NUL

constexpr const char* kDamagedLinks = "damaged links cut";

std::string escaped(std::string_view value) {
  std::string out;
  for (char c : value) {
    out.push_back(c);
    if (c == '@') out.push_back('@');
  }
  return out;
}

class Exporter {
 public:
  Exporter(const paf::Database& db, const GedcomSink& sink) : db_(db), sink_(sink) {
    const auto individuals = db.individual_file().record_count();
    const auto marriages = db.marriage_file().record_count();
    // Record 1 (number 0) is PAF's own; all-zero records hold no one.
    for (std::uint64_t rin = 1; rin < individuals && rin <= 65535; ++rin) {
      if (!is_all_zero(db.individual(static_cast<std::uint32_t>(rin)).bytes.data(),
                       paf::kIndividualRecordLength)) {
        individuals_.insert(static_cast<std::uint16_t>(rin));
      }
    }
    for (std::uint64_t mrin = 1; mrin < marriages && mrin <= 65535; ++mrin) {
      if (!is_all_zero(db.marriage(static_cast<std::uint32_t>(mrin)).bytes.data(),
                       paf::kMarriageRecordLength)) {
        marriages_.insert(static_cast<std::uint16_t>(mrin));
      }
    }
    for (std::uint16_t mrin : marriages_) {
      const paf::MarriageRecord m = db.marriage(mrin);
      for (std::uint16_t rin : {m.husband(), m.wife()}) {
        if (rin != 0 && individuals_.count(rin)) {
          auto& list = spouse_in_[rin];
          if (list.empty() || list.back() != mrin) list.push_back(mrin);
        }
      }
    }
  }

  ExportResult run(std::string_view header_date) {
    write_header(header_date);
    for (std::uint16_t rin : individuals_) write_individual(rin);
    for (std::uint16_t mrin : marriages_) write_family(mrin);
    line(0, "TRLR");
    send();
    result_.individuals = static_cast<int>(individuals_.size());
    result_.families = static_cast<int>(marriages_.size());
    return std::move(result_);
  }

 private:
  // The text goes out in blocks, so that a large database is never held as one string.
  void send() {
    if (!out_.empty()) sink_(out_);
    out_.clear();
  }

  void line(int level, std::string_view tag, std::string_view value = {}) {
    if (out_.size() >= 64 * 1024) send();
    std::string& out = out_;
    out += std::to_string(level);
    out += ' ';
    out += tag;
    if (!value.empty()) {
      out += ' ';
      out += value;
    }
    out += '\n';
  }

  void damaged(const std::string& text) {
    result_.report.message(text);
    result_.report.count(kDamagedLinks);
  }

  static std::string individual_id(std::uint16_t rin) { return "@I" + std::to_string(rin) + "@"; }
  static std::string family_id(std::uint16_t mrin) { return "@F" + std::to_string(mrin) + "@"; }

  void write_header(std::string_view header_date) {
    line(0, "HEAD");
    line(1, "SOUR", std::string(kExportSource));
    line(2, "NAME", "paf-gedcom");
    line(2, "VERS", "2.0");
    line(1, "DATE", header_date);
    line(1, "SUBM", "@U1@");
    line(1, "GEDC");
    line(2, "VERS", "5.5.1");
    line(2, "FORM", "LINEAGE-LINKED");
    line(1, "CHAR", "UTF-8");
    line(0, "@U1@ SUBM");
    line(1, "NAME", "Unknown");
  }

  // DATE and PLAC of an event, under a level-1 tag, when either is present.
  void write_event(std::string_view tag, const paf::PackedDate& date,
                   const paf::PlaceField& place) {
    bool phrase = false;
    const std::string date_value = gedcom_date_value(date, &phrase);
    if (phrase) {
      result_.report.message(what_ + " " + std::string(tag) + ": the date " + date_value +
                             " has no GEDCOM form; written as a date phrase");
      result_.report.count("dates GEDCOM cannot write (no year, or no such day), as phrases");
    }
    const paf::Date unpacked = paf::unpack_date(date);
    if (unpacked.month > 12) result_.report.count("month numbers past 12 left out");
    if (unpacked.day != 0 && !paf::is_calendar_month(unpacked.month))
      result_.report.count("days without a month left out");
    std::array<std::string, 4> levels;
    for (int i = 0; i < 4; ++i) levels[i] = record_text(db_, place.levels[i], kPlaceLimit);
    const std::string place_value = gedcom_place_value(levels);
    if (date_value.empty() && place_value.empty()) return;
    line(1, tag);
    if (!date_value.empty()) line(2, "DATE", date_value);
    if (!place_value.empty()) {
      line(2, "PLAC", escaped(place_value));
      // Commas separate the jurisdictions, so a level holding a comma of its own would come
      // back as two (a fourth level joined from several, as an import makes it, comes back
      // whole); the parts of each level say where the levels are.
      if (convert_gedcom_place(place_value).levels != levels) {
        line(3, kLevelPartsTag, level_parts(levels));
      }
    }
  }

  // NAME "given pieces /surname/". An import takes the given names of the value word by word
  // and the surname between its first two slashes; where that would not give the pieces back
  // (a piece holding a blank, a slash in a piece), GIVN and SURN say them exactly: GIVN lists
  // the pieces, separated by commas when one of them holds a blank ("Mary Ann, Louise", and
  // "Mary Ann," for that one piece alone).
  void write_name(const paf::IndividualRecord& person) {
    const std::string surname = record_text(db_, person.surname(), kNameLimit);
    std::vector<std::string> pieces;
    for (int i = 0; i < 4; ++i) {
      std::string piece = record_text(db_, person.given_name(i), kNameLimit);
      if (!piece.empty()) pieces.push_back(std::move(piece));
    }
    if (surname.empty() && pieces.empty()) return;
    const auto any_piece = [&](const char* text) {
      return std::any_of(pieces.begin(), pieces.end(), [&](const std::string& piece) {
        return piece.find(text) != std::string::npos;
      });
    };
    const bool blank = any_piece(" ") || any_piece("\xC2\xA0");  // a no-break space reads as one
    const bool comma = any_piece(",");
    std::string given, givn;
    for (const std::string& piece : pieces) {
      if (!given.empty()) given += ' ';
      given += piece;
      if (!givn.empty()) givn += blank ? ", " : " ";
      givn += piece;
    }
    // One piece holding a blank ends with a comma, which says it is one piece.
    if (blank && pieces.size() == 1) givn += ',';
    std::string value = given;
    if (!value.empty()) value += ' ';
    value += "/" + surname + "/";
    line(1, "NAME", escaped(value));
    if (blank || any_piece("/") || surname.find('/') != std::string::npos) {
      if (!givn.empty()) line(2, "GIVN", escaped(givn));
      if (!surname.empty()) line(2, "SURN", escaped(surname));
    }
    // GIVN's commas separate its pieces, so a piece can hold a blank or a comma, not both
    // kinds in one name.
    if (blank && comma) {
      result_.report.message(what_ + ": the given names \"" + given +
                             "\" hold blanks and commas; an import reads other pieces back");
      result_.report.count("given names GEDCOM cannot keep apart (blanks and commas)");
    }
  }

  bool names_spouse(std::uint16_t mrin, std::uint16_t rin) const {
    const paf::MarriageRecord m = db_.marriage(mrin);
    return m.husband() == rin || m.wife() == rin;
  }

  void write_individual(std::uint16_t rin) {
    const paf::IndividualRecord person = db_.individual(rin);
    what_ = "individual " + std::to_string(rin);
    line(0, individual_id(rin) + " INDI");
    write_name(person);
    const unsigned char sex = person.sex();
    if (sex == 'M' || sex == 'F' || sex == 'X') {
      line(1, "SEX", std::string(1, static_cast<char>(sex)));
    } else {
      line(1, "SEX", "U");
      // A blank or a NUL says no more than U; any other code is a sex GEDCOM has no word for.
      if (sex != 'U' && sex != ' ' && sex != 0) {
        result_.report.count("sex codes other than M, F, X and U, written as U");
      }
    }
    write_event("BIRT", person.date(paf::Event::kBirth), person.place(paf::Event::kBirth));
    write_event("CHR", person.date(paf::Event::kRel), person.place(paf::Event::kRel));
    write_event("DEAT", person.date(paf::Event::kDeath), person.place(paf::Event::kDeath));
    write_event("BURI", person.date(paf::Event::kBurial), person.place(paf::Event::kBurial));

    // The marriage chain, as the cards walk it.
    std::set<std::uint16_t> visited;
    const std::string who = "individual " + std::to_string(rin);
    for (std::uint16_t mrin = person.first_marriage(); mrin != 0;) {
      if (!marriages_.count(mrin)) {
        damaged(who + ": marriage chain reaches MRIN " + std::to_string(mrin) +
                ", which holds no marriage; cut there");
        break;
      }
      if (!visited.insert(mrin).second) {
        damaged(who + ": marriage chain comes back to MRIN " + std::to_string(mrin) +
                "; cut there");
        break;
      }
      if (!names_spouse(mrin, rin)) {
        damaged(who + ": marriage chain reaches MRIN " + std::to_string(mrin) +
                ", which does not name them; cut there");
        break;
      }
      line(1, "FAMS", family_id(mrin));
      const paf::MarriageRecord m = db_.marriage(mrin);
      mrin = person.is_male() ? m.husband_next() : m.wife_next();
    }
    // Every family that names the person as a spouse is linked back, also one the chain does
    // not reach (the second husband or wife of a marriage of two people of one sex).
    if (auto named = spouse_in_.find(rin); named != spouse_in_.end()) {
      for (std::uint16_t m : named->second) {
        if (visited.insert(m).second) line(1, "FAMS", family_id(m));
      }
    }
    if (const std::uint16_t parents = person.parents_marriage(); parents != 0) {
      if (marriages_.count(parents)) {
        line(1, "FAMC", family_id(parents));
      } else {
        damaged(who + ": parents' MRIN " + std::to_string(parents) +
                " holds no marriage; left out");
      }
    }
  }

  void write_spouse(std::string_view tag, std::uint16_t rin, std::uint16_t mrin) {
    if (rin == 0) return;
    if (individuals_.count(rin)) {
      line(1, tag, individual_id(rin));
    } else {
      damaged("marriage " + std::to_string(mrin) + ": " + std::string(tag) + " RIN " +
              std::to_string(rin) + " holds no individual; left out");
    }
  }

  void write_family(std::uint16_t mrin) {
    const paf::MarriageRecord m = db_.marriage(mrin);
    what_ = "marriage " + std::to_string(mrin);
    line(0, family_id(mrin) + " FAM");
    write_spouse("HUSB", m.husband(), mrin);
    write_spouse("WIFE", m.wife(), mrin);
    write_event("MARR", m.date(), m.place());
    // The child chain runs youngest first; the file lists children in birth order.
    std::vector<std::uint16_t> children;
    std::set<std::uint16_t> visited;
    const std::string what = "marriage " + std::to_string(mrin);
    for (std::uint16_t rin = m.first_child(); rin != 0; rin = db_.individual(rin).next_sibling()) {
      if (!individuals_.count(rin)) {
        damaged(what + ": child chain reaches RIN " + std::to_string(rin) +
                ", which holds no individual; cut there");
        break;
      }
      if (!visited.insert(rin).second) {
        damaged(what + ": child chain comes back to RIN " + std::to_string(rin) + "; cut there");
        break;
      }
      // A child belongs to the family its parents' MRIN names. A chain that runs on into
      // another family's children (damaged links) would list them under every marriage
      // that reaches them.
      if (const std::uint16_t parents = db_.individual(rin).parents_marriage();
          parents != mrin && marriages_.count(parents)) {
        damaged(what + ": child chain reaches RIN " + std::to_string(rin) +
                ", whose parents' MRIN is " + std::to_string(parents) + "; cut there");
        break;
      }
      children.push_back(rin);
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      line(1, "CHIL", individual_id(*it));
  }

  const paf::Database& db_;
  const GedcomSink& sink_;
  std::string out_;
  std::set<std::uint16_t> individuals_;
  std::set<std::uint16_t> marriages_;
  std::map<std::uint16_t, std::vector<std::uint16_t>> spouse_in_;  // RIN -> MRINs naming it
  std::string what_;  // the record being written, for messages
  ExportResult result_;
};

}  // namespace

ExportResult export_gedcom(const paf::Database& db, std::string_view header_date,
                           const GedcomSink& sink) {
  return Exporter(db, sink).run(header_date);
}

ExportResult export_gedcom(const paf::Database& db, std::string_view header_date) {
  std::string gedcom;
  ExportResult result =
      export_gedcom(db, header_date, [&gedcom](std::string_view text) { gedcom.append(text); });
  result.gedcom = std::move(gedcom);
  return result;
}

std::string today_as_gedcom_date() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::to_string(local.tm_mday) + " " + std::string(paf::kMonthAbbreviations[local.tm_mon]) +
         " " + std::to_string(local.tm_year + 1900);
}

}  // namespace paf_convert
