// The fifth phase of an import, for the persons: each INDI record as an individual record with
// its name, sex and four events.

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "paf_convert/import_phases.h"
#include "paf_convert/import_report_lines.h"
#include "paf_convert/import_texts.h"
#include "paf_convert/text_encoding.h"
#include "paf_convert/transliteration.h"

namespace paf_convert::import {
namespace {

constexpr std::size_t kNameColumns = 37;  // the card shows this much of the joined name
// A joined name of 45 characters or more puts its 45th character after the RIN on the card.
constexpr std::size_t kJoinedNameLimit = 44;

// The length of the joined name the card makes of `surname` and the given pieces: SURNAME, a
// comma, then each piece after one blank, with the blanks inside a piece dropped.
std::size_t joined_length(const std::string& surname,
                          std::initializer_list<const std::vector<std::string>*> given) {
  std::size_t joined = surname.size() + 1;
  for (const auto* list : given) {
    for (const std::string& piece : *list) {
      joined += 1 + static_cast<std::size_t>(
                        std::count_if(piece.begin(), piece.end(), [](char c) { return c != ' '; }));
    }
  }
  return joined;
}

// Keeps an imported name within the 44 characters a name text holds before its 45th column:
// the last given pieces that do not fit are left out (the card's 37 name columns could not
// show them anyway) and reported.
void fit_name_to_card(ImportState& state, const GedcomNode& name, paf::Person& person) {
  std::vector<std::string>& given = person.given_names;
  std::size_t kept = given.size();
  while (kept > 0) {
    const std::vector<std::string> first(given.begin(), given.begin() + kept);
    if (joined_length(person.surname, {&first}) <= kJoinedNameLimit) break;
    --kept;
  }
  if (kept == given.size()) return;
  state.message(name, "given names of \"" + trimmed(name.value) + "\" left out after the first " +
                          std::to_string(kept) + ": the name would be longer than 44 characters");
  state.report().count(kLongNames, static_cast<int>(given.size() - kept));
  given.resize(kept);
}

// The pieces GEDCOM writes beside or under a name value.
bool is_name_piece(std::string_view tag) {
  return tag == "GIVN" || tag == "SURN" || tag == "SPFX" || tag == "NSFX" || tag == "NPFX";
}

// A suffix (Jr., Sr., III) follows the given names where a given-name piece is free and the
// card's name column still shows it; otherwise it is left out and reported.
void add_suffix(ImportState& state, const GedcomNode& name, const std::string& suffix,
                paf::Person& person) {
  std::vector<std::string> pieces;
  for (const std::string& word : split_words(suffix, " \t")) {
    pieces.push_back(stored_text(state, word, name, false));
  }
  const std::size_t joined = joined_length(person.surname, {&person.given_names, &pieces});
  if (person.given_names.size() + pieces.size() > 4 || joined > kNameColumns) {
    state.message(name, "suffix \"" + shown_value(suffix) + "\" of \"" + shown_value(name.value) +
                            "\" left out: the name has no room for it");
    state.report().count(kSuffixesLeftOut);
    return;
  }
  for (std::string& piece : pieces) person.given_names.push_back(std::move(piece));
}

// A NAME line and the lines under it with each no-break space as a plain blank: the name file
// stores one as a blank, so it parts the words of a name as a blank does.
GedcomNode with_plain_blanks(GedcomNode name) {
  const auto replace = [](std::string& text) {
    for (std::size_t at; (at = text.find("\xC2\xA0")) != std::string::npos;)
      text.replace(at, 2, " ");
  };
  replace(name.value);
  for (GedcomNode& c : name.children) replace(c.value);
  return name;
}

// The pieces of GIVN and SURN where they spell the NAME value exactly, as "GIVN /SURN/" with
// the given pieces between single blanks (what an export writes where the value alone would
// not give the pieces back: a slash in a piece, a piece holding a blank). GIVN's pieces are
// separated by its commas, or by blanks where it has none or its commas do not spell the value.
// A piece holding a blank stays one piece only in a file of this converter's export, whose
// pieces are the database's; another program's "GIVN Mary Ann, Louise" means the given names
// a card shows as "Mary Ann Louise", so its pieces are taken word by word, as PAF holds them.
std::optional<std::vector<std::string>> pieces_spelling_value(const GedcomNode& name,
                                                              bool own_export,
                                                              std::string& surname) {
  const GedcomNode* givn = name.child("GIVN");
  const GedcomNode* surn = name.child("SURN");
  if (!givn && !surn) return std::nullopt;
  const std::string value = trimmed(name.value);
  const std::string surn_text = surn ? trimmed(surn->value) : "";
  const bool commas = givn && givn->value.find(',') != std::string::npos;
  for (const char* separators : {commas ? "," : " \t", " \t"}) {
    std::vector<std::string> pieces;
    if (givn) {
      for (const std::string& piece : split_words(givn->value, separators)) {
        if (std::string t = trimmed(piece); !t.empty()) pieces.push_back(std::move(t));
      }
    }
    std::string spelled;
    for (const std::string& piece : pieces) spelled += piece + " ";
    if (spelled + "/" + surn_text + "/" == value) {
      surname = surn_text;
      if (own_export) return pieces;
      std::vector<std::string> words;
      for (const std::string& piece : pieces) {
        for (std::string& word : split_words(piece, " \t")) words.push_back(std::move(word));
      }
      return words;
    }
  }
  return std::nullopt;
}

// Name pieces as the file writes them. The NAME value is the name: "given /surname/ suffix".
// GIVN, SURN and SPFX stand in for it only where the value has no slashes, or where GIVN and
// SURN spell it exactly. `name` may be a NAME's TRAN, whose LANG says nothing more.
void read_name_pieces(ImportState& state, const GedcomNode& name, paf::Person& person) {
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
  // A slash of the name's own makes the value's surname end early; the pieces say it.
  const std::optional<std::vector<std::string>> spelled =
      has_surname ? pieces_spelling_value(name, state.own_export, surname_text) : std::nullopt;
  if (spelled) {
    given = *spelled;
    suffix.clear();
  }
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
    if (!spelled && differs(givn, given_text)) state.report().count(kNameDetails);
    const std::string prefixed_surn = surn && spfx ? trimmed(spfx->value) + " " + surn->value
                                      : surn       ? surn->value
                                                   : "";
    if (!spelled && has_surname && surn && name_words(prefixed_surn) != name_words(surname_text) &&
        differs(surn, surname_text)) {
      state.report().count(kNameDetails);
    }
    if (has_surname && spfx &&
        name_words(surname_text).find(name_words(spfx->value)) == std::string::npos) {
      state.report().count(kNameAffixes);
    }
  }
  if (suffix.empty() && nsfx) suffix = trimmed(nsfx->value);
  for (const GedcomNode& c : name.children) {
    if (c.tag == "NPFX") {
      if (name_words(v).find(name_words(c.value)) == std::string::npos) {
        state.report().count(kNameAffixes);
      }
    } else if (!is_name_piece(c.tag) && !(name.tag == "TRAN" && c.tag == "LANG")) {
      count_detail(state, c, kNameDetails);
    }
  }
  person.surname = stored_text(state, surname_text, name, false);
  if (given.size() > 4) {
    state.report().count(kExtraGiven, static_cast<int>(given.size() - 4));
    state.message(name, "given names beyond the fourth left out of \"" + shown_value(v) + "\"");
    given.resize(4);
  }
  for (const std::string& g : given)
    person.given_names.push_back(stored_text(state, g, name, false));
  if (!suffix.empty()) add_suffix(state, name, suffix, person);
  fit_name_to_card(state, name, person);
}

// GEDCOM 7's translation of a name that code page 437 cannot show, into a language written in
// Latin letters ("2 TRAN Ivan /Petrov/" with "3 LANG ru-Latn"), or null.
const GedcomNode* latin_translation(const GedcomNode& name) {
  for (const GedcomNode& c : name.children) {
    if (c.tag != "TRAN" || trimmed(c.value).empty()) continue;
    const GedcomNode* language = c.child("LANG");
    if (language && is_latin_language(trimmed(language->value))) {
      return fits_cp437(name.value) ? nullptr : &c;
    }
  }
  return nullptr;
}

// The name a card shows: the NAME, else its TRAN in Latin letters when code page 437 cannot
// show the NAME's letters, else the NAME written in Latin letters. Either is said on the
// NAME's line.
void read_name(ImportState& state, const GedcomNode& name, paf::Person& person) {
  if (const GedcomNode* tran = latin_translation(name)) {
    state.message(name, "name \"" + name.value + "\" taken from its TRAN \"" + tran->value +
                            "\" (" + trimmed(tran->child("LANG")->value) +
                            "): code page 437 cannot show its letters");
    state.report().count(kNamesFromTran);
    for (const GedcomNode& c : name.children) {
      if (&c != tran && !is_name_piece(c.tag)) count_detail(state, c, kNameDetails);
    }
    read_name_pieces(state, *tran, person);
    return;
  }
  // A name in another script is written in Latin letters as a whole, before it is split into
  // pieces: the two syllables of a Chinese given name become two given names, as the export
  // writes them and an import reads them back.
  GedcomNode latin_name;
  const GedcomNode* shown = &name;
  if (const auto latin = state.latin.to_latin(name.value)) {
    latin_name = name;
    latin_name.value = *latin;
    for (GedcomNode& c : latin_name.children) {
      if (!is_name_piece(c.tag)) continue;
      if (const auto piece = state.latin.to_latin(c.value)) c.value = *piece;
    }
    shown = &latin_name;
  }
  const int in_latin = state.texts_in_latin;
  read_name_pieces(state, *shown, person);
  if (shown != &name || state.texts_in_latin != in_latin) {
    state.message(name, "name \"" + name.value + "\" written in Latin letters: " + shown->value);
    state.report().count(kNamesInLatin);
  }
}

}  // namespace

void write_persons(ImportState& state) {
  for (std::size_t index : state.persons_in_rin_order()) {
    PersonData& data = state.persons[index];
    const GedcomNode node = state.file.record(data.record);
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
          state.report().count(kRepeatedEvents);
      } else if (c.tag == "BAPM") {
        if (!bapm)
          bapm = &c;
        else
          state.report().count(kRepeatedEvents);
      }
    }
    for (const GedcomNode& c : node.children) {
      auto event = [&](bool& have, paf::EventEntry& slot) {
        if (have) {
          state.report().count(kRepeatedEvents);
          return;
        }
        have = true;
        slot = read_event(state, c);
      };
      if (c.tag == "NAME") {
        if (have_name) {
          state.report().count(kExtraNames);
        } else {
          have_name = true;
          read_name(state, with_plain_blanks(c), person);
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
        if (&c == bapm) state.report().count(kOtherEvents);  // a baptism beside a christening
      } else if (c.tag == "FAMS" || c.tag == "FAMC" || c.tag == "RIN") {
        // Links and numbers are handled with the families.
      } else {
        count_detail(state, c, kOtherEvents);
      }
    }
    person.sex = data.sex;
    state.store_person(data.rin, person);
  }
}

}  // namespace paf_convert::import
