// The card printer on damaged PAF files, as users bring them from old floppy disks: files cut
// in the middle of a record, a name file shorter than the pointers into it, numbers of 65535,
// chains that loop, a marriage whose husband is also its child. Each case runs build/zeb in
// the terminal, prints one card, checks every printed byte against the card the data gives,
// and quits from the menu.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "paf/database_builder.h"
#include "tests/support/paper_watcher.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/worked_example_family.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using paf::DatabaseBuilder;

constexpr int kCardLength = 32;
constexpr std::string_view kOverflowPrompt = "'C'ontinue or 'I'gnore rest of card:";

// --- What the cards print, built from the layout of their texts ------------------------------

// A 45-character name text: the joined name in columns 1-37, a blank, the sex code, the RIN in
// five columns, a blank.
std::string name_text(const std::string& joined, char sex, int rin) {
  std::string text = joined;
  text.resize(37, ' ');
  std::string number = std::to_string(rin);
  return text + " " + std::string(1, sex) + std::string(5 - number.size(), ' ') + number + " ";
}

// A place text: the joined place with 31 blanks appended, cut to 35 characters.
std::string place_text(const std::string& joined) {
  return (joined + std::string(31, ' ')).substr(0, 35);
}

const std::string kNoDate(12, ' ');
const std::string kNoPlace = place_text(",,,");
const std::string kSalem = place_text("Salem,Marion,Oregon,USA");

// A list line of the individual card: marriage number, name text, date text, place text.
std::string list_line(int marriage, const std::string& name, const std::string& date,
                      const std::string& place) {
  return "(" + std::to_string(marriage) + ") " + name + " " + date + " " + place;
}

// A child line of the marriage card.
std::string child_line(const std::string& name, const std::string& date, const std::string& place) {
  return name + " " + date + " " + place;
}

// The worked example's lines with lines replaced, removed or inserted.
struct Edit {
  enum Kind { kReplace, kRemove, kInsert } kind;
  std::size_t index;  // in the card as it stands when the edit is made
  std::string line;
};
std::vector<std::string> edited(std::vector<std::string> lines, const std::vector<Edit>& edits) {
  for (const Edit& e : edits) {
    switch (e.kind) {
      case Edit::kReplace:
        lines.at(e.index) = e.line;
        break;
      case Edit::kRemove:
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(e.index));
        break;
      case Edit::kInsert:
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(e.index), e.line);
        break;
    }
  }
  return lines;
}

// Line indexes of the worked example cards.
namespace individual_line {
constexpr std::size_t kFirst = 0, kSecond = 1, kDeath = 4, kBurial = 5, kSpouse = 8, kRuth = 11,
                      kPaul = 12;
}
namespace marriage_line {
constexpr std::size_t kHusband = 2, kMarr = 6, kRuth = 19, kPaul = 20;
}

// --- The damaged databases -------------------------------------------------------------------

// The three files as bytes, so that a case can cut them.
struct DataFiles {
  std::string individuals, names, marriages;
};

struct DamageCase {
  std::string name;
  std::function<void(DatabaseBuilder&)> damage_records;  // before the files are written
  std::function<void(DataFiles&, DatabaseBuilder&)> damage_files;
  std::string entry;   // "1" individual card, "4" marriage card
  std::string number;  // the RIN or MRIN typed
  // The printed lines up to the last line of content: the cards before the last one whole
  // (padded to the card length), the last one without its filling blank lines.
  std::vector<std::string> card;
  std::vector<std::string> overflow_answers = {};  // typed at each overflow prompt
  friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

paf::IndividualRecord& person(DatabaseBuilder& b, std::uint16_t rin) {
  return b.individual_record(rin);
}
void set_u16(unsigned char* p, std::uint16_t value) { paf::write_u16(p, value); }
void set_next_sibling(DatabaseBuilder& b, std::uint16_t rin, std::uint16_t next) {
  set_u16(&person(b, rin).bytes[paf::individual_offset::kNextSibling], next);
}

// Cuts a file `bytes_into` bytes into the record of number `number` (RIN, MRIN or pointer).
void cut_at(std::string& file, std::size_t record_length, std::size_t number,
            std::size_t bytes_into) {
  file.resize(number * record_length + bytes_into);
}

using namespace worked_example;

const std::string kJane = name_text("DOE, Jane Mary", 'F', kJaneRin);
const std::string kPeter = name_text("BROWN, Peter", 'M', kPeterRin);
const std::string kGeorge = name_text("BROWN, George", 'M', kGeorgeRin);
const std::string kPaul = name_text("BROWN, Paul", 'M', kPaulRin);
const std::string kRuth = name_text("BROWN, Ruth", 'F', kRuthRin);
// The card of a record past the end of its file, or of an all-zero record.
// Its NUL sex code prints as a blank.
std::string nobody(int rin) { return name_text(",", ' ', rin); }

// The connector lines of a person whose parents' marriage is missing.
std::string without_father(const std::string& name) { return name + " --,-- "; }
std::string mother_line(const std::string& mother) {
  return std::string(45, ' ') + "   '-- " + mother;
}

std::vector<DamageCase> damage_cases() {
  std::vector<DamageCase> cases;

  // INDIV2.DAT ends 60 bytes into Paul's record: his next sibling RIN is lost with the rest,
  // so the child chain ends with him; Ruth and George lie past the end.
  auto cut_in_paul = [](DataFiles& f, DatabaseBuilder&) {
    cut_at(f.individuals, paf::kIndividualRecordLength, kPaulRin, 60);
  };
  cases.push_back({"IndividualFileCutInARecord_IndividualCard",
                   {},
                   cut_in_paul,
                   "1",
                   "12",
                   edited(individual_card_lines(), {{Edit::kRemove, individual_line::kRuth, {}}})});
  cases.push_back({"IndividualFileCutInARecord_MarriageCard",
                   {},
                   cut_in_paul,
                   "4",
                   "7",
                   edited(marriage_card_lines(),
                          {{Edit::kReplace, marriage_line::kHusband,
                            kPeter + " --,-- UNKNOWN"},  // George's record lies past the end
                           {Edit::kRemove, marriage_line::kRuth, {}}})});

  // MARR2.DAT ends 12 bytes into the record of MRIN 7: the marriage keeps its spouses, first
  // child, date and the first level of its place (USA); the other levels and both next MRINs
  // are gone.
  cases.push_back({"MarriageFileCutInARecord",
                   {},
                   [](DataFiles& f, DatabaseBuilder&) {
                     cut_at(f.marriages, paf::kMarriageRecordLength, kMarriageMrin, 12);
                   },
                   "1",
                   "12",
                   edited(individual_card_lines(),
                          {{Edit::kReplace, individual_line::kSpouse,
                            list_line(1, kPeter, "01JUN1925   ", place_text(",,USA"))}})});

  // NAME2.DAT ends four bytes into the text of "Multnomah": that text reads "Mult", and every
  // text stored after it (Portland, the names of Peter, John, Ann and the children) lies past
  // the end and reads empty.
  {
    const std::string portland = place_text(",Mult,Oregon,USA");
    DamageCase c{"NameFileShorterThanItsPointers",
                 {},
                 [](DataFiles& f, DatabaseBuilder& b) {
                   cut_at(f.names, paf::kNameRecordLength, b.text("Multnomah"), 2 + 4);
                 },
                 "1",
                 "12",
                 {}};
    std::vector<std::string> card = individual_card_lines();
    card[individual_line::kFirst] =
        kJane + " --,-- " + name_text("DOE, ", 'M', kJohnRin);  // "John" reads empty
    card[individual_line::kSecond] = mother_line("UNKNOWN");    // neither Roe nor Ann is left
    card[individual_line::kDeath] = "Death:    14JUN1970              " + portland;
    card[individual_line::kBurial] = "Burial:   17JUN1970              " + portland;
    card[individual_line::kSpouse] =
        list_line(1, name_text(", ", 'M', kPeterRin), "01JUN1925   ", kSalem);
    card[individual_line::kRuth] =
        list_line(1, name_text(", ", 'F', kRuthRin), "09SEP1928   ", kSalem);
    card[individual_line::kPaul] =
        list_line(1, name_text(", ", 'M', kPaulRin), "02APR1926   ", kSalem);
    // Trailing blanks are part of each line: the fixed texts keep their widths.
    c.card = std::move(card);
    cases.push_back(std::move(c));
  }

  // Numbers of 65535 select record 65536, far past the end of every file.
  cases.push_back(
      {"MarriageNumbersOf65535",
       [](DatabaseBuilder& b) {
         set_u16(&person(b, kJaneRin).bytes[paf::individual_offset::kFirstMarriage], 65535);
         set_u16(&person(b, kJaneRin).bytes[paf::individual_offset::kParentsMarriage], 65535);
       },
       {},
       "1",
       "12",
       edited(
           individual_card_lines(),
           {{Edit::kReplace, individual_line::kFirst, without_father(kJane)},
            {Edit::kReplace, individual_line::kSecond, mother_line("UNKNOWN")},
            // The missing marriage has husband RIN 0 (an empty record) and no children.
            {Edit::kReplace, individual_line::kSpouse, list_line(1, nobody(0), kNoDate, kNoPlace)},
            {Edit::kRemove, individual_line::kRuth, {}},
            {Edit::kRemove, individual_line::kRuth, {}}})});
  cases.push_back(
      {"NextSiblingOf65535",
       [](DatabaseBuilder& b) { set_next_sibling(b, kRuthRin, 65535); },
       {},
       "4",
       "7",
       edited(marriage_card_lines(), {{Edit::kInsert, marriage_line::kRuth,
                                       child_line(nobody(65535), kNoDate, kNoPlace)}})});
  cases.push_back({"TypedRinOf65535",
                   {},
                   {},
                   "1",
                   "65535",
                   {without_father(nobody(65535)), mother_line("UNKNOWN"),
                    "Born:     " + kNoDate + "   Place:  " + kNoPlace,
                    "Rel:      " + kNoDate + "           " + kNoPlace,
                    "Death:    " + kNoDate + "           " + kNoPlace,
                    "Burial:   " + kNoDate + "           " + kNoPlace, "",
                    individual_card_lines()[7], "", individual_card_lines()[10]}});

  // Chains that come back to a record already visited end there.
  cases.push_back({"ChildChainLoopsBack",
                   [](DatabaseBuilder& b) { set_next_sibling(b, kRuthRin, kPaulRin); },
                   {},
                   "1",
                   "12",
                   individual_card_lines()});
  cases.push_back({"ChildChainLoopsOnItself",
                   [](DatabaseBuilder& b) { set_next_sibling(b, kPaulRin, kPaulRin); },
                   {},
                   "4",
                   "7",
                   edited(marriage_card_lines(), {{Edit::kRemove, marriage_line::kRuth, {}}})});
  cases.push_back({"MarriageChainLoopsOnItself",
                   [](DatabaseBuilder& b) {
                     set_u16(
                         &b.marriage_record(kMarriageMrin).bytes[paf::marriage_offset::kWifeNext],
                         kMarriageMrin);
                   },
                   {},
                   "1",
                   "12",
                   individual_card_lines()});
  cases.push_back(
      {"MarriageChainLoopsBack",
       [](DatabaseBuilder& b) {
         // A second marriage of Jane, to George, whose next marriage is the first one again.
         b.marriage(8, kGeorgeRin, kJaneRin,
                    paf::EventEntry{{1930, 1, 1}, {"Portland", "Multnomah", "Oregon", "USA"}}, {});
         set_u16(&b.marriage_record(8).bytes[paf::marriage_offset::kWifeNext], kMarriageMrin);
       },
       {},
       "1",
       "12",
       edited(individual_card_lines(),
              {{Edit::kInsert, individual_line::kSpouse + 1,
                list_line(2, kGeorge, "01JAN1930   ",
                          place_text("Portland,Multnomah,Oregon,USA"))}})});

  // The husband is also the first child of his own marriage, and the chain comes back to him.
  auto husband_is_child = [](DatabaseBuilder& b) {
    set_u16(&b.marriage_record(kMarriageMrin).bytes[paf::marriage_offset::kFirstChild], kPeterRin);
    set_next_sibling(b, kPeterRin, kPaulRin);
    set_next_sibling(b, kRuthRin, kPeterRin);
  };
  cases.push_back({"HusbandIsAlsoAChild_MarriageCard",
                   husband_is_child,
                   {},
                   "4",
                   "7",
                   edited(marriage_card_lines(), {{Edit::kInsert, marriage_line::kPaul + 1,
                                                   child_line(kPeter, "12FEB1899   ", kSalem)}})});
  cases.push_back(
      {"HusbandIsAlsoAChild_HisIndividualCard",
       husband_is_child,
       {},
       "1",
       "20",
       {kPeter + " --,-- " + kGeorge, std::string(45, ' ') + "   '-- UNKNOWN",
        "Born:     12FEB1899      Place:  " + kSalem, "Rel:      19FEB1899              " + kSalem,
        "Death:    03JAN1960              " + place_text("Portland,Multnomah,Oregon,USA"),
        "Burial:   06JAN1960              " + place_text("Portland,Multnomah,Oregon,USA"), "",
        individual_card_lines()[7], list_line(1, kJane, "01JUN1925   ", kSalem), "",
        individual_card_lines()[10], list_line(1, kRuth, "09SEP1928   ", kSalem),
        list_line(1, kPaul, "02APR1926   ", kSalem),
        list_line(1, kPeter, "12FEB1899   ", kSalem)}});
  // Forty children whose chain comes back to the first: they fill three cards.
  {
    auto forty_children = [](DatabaseBuilder& b) {
      constexpr std::uint16_t kFirst = 100, kCount = 40;
      for (std::uint16_t i = 0; i < kCount; ++i) {
        b.person(kFirst + i, paf::Person{"Brown",
                                         {"Kid" + std::to_string(kFirst + i)},
                                         i % 2 == 0 ? 'M' : 'F',
                                         {},
                                         {},
                                         {},
                                         {}});
        set_next_sibling(b, kFirst + i, i + 1 < kCount ? kFirst + i + 1 : kFirst);
      }
      set_u16(&b.marriage_record(kMarriageMrin).bytes[paf::marriage_offset::kFirstChild], kFirst);
    };
    auto kid = [](int rin) {
      return child_line(
          name_text("BROWN, Kid" + std::to_string(rin), rin % 2 == 0 ? 'M' : 'F', rin), kNoDate,
          kNoPlace);
    };
    const std::vector<std::string> worked = marriage_card_lines();
    auto heading = [&](int page) {
      return std::vector<std::string>{
          "MARRIAGE CARD:  MRIN= 7       Page: " + std::to_string(page) + " ", "", worked[18]};
    };
    std::vector<std::string> three_cards(worked.begin(), worked.begin() + 19);
    for (int rin = 139; rin >= 129; --rin) three_cards.push_back(kid(rin));
    three_cards.resize(kCardLength);
    for (const std::string& line : heading(2)) three_cards.push_back(line);
    for (int rin = 128; rin >= 102; --rin) three_cards.push_back(kid(rin));
    three_cards.resize(2 * kCardLength);
    std::vector<std::string> two_cards = three_cards;
    for (const std::string& line : heading(3)) three_cards.push_back(line);
    for (int rin = 101; rin >= 100; --rin) three_cards.push_back(kid(rin));
    cases.push_back({"LongChildChainLoopsBack_Continued",
                     forty_children,
                     {},
                     "4",
                     "7",
                     three_cards,
                     {"C", "c"}});
    // After I the record is dropped: the second card, already ended, is the last.
    cases.push_back({"LongChildChainLoopsBack_RestIgnored",
                     forty_children,
                     {},
                     "4",
                     "7",
                     two_cards,
                     {"C", "I"}});
  }
  return cases;
}

// --- Running the program ---------------------------------------------------------------------

std::vector<std::string> printed_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start != bytes.size()) lines.push_back("<not ended by CR LF>" + bytes.substr(start));
  return lines;
}

class DamagedData : public testing::TestWithParam<DamageCase> {
 protected:
  void write(const fs::path& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string printed() const {
    std::ifstream in(dir_ / "lpt1.out", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  test_support::TempDir temp_;
  const fs::path dir_ = temp_.path();
};

TEST_P(DamagedData, PrintsAFiniteWellFormedCardAndQuits) {
  const DamageCase& c = GetParam();
  DatabaseBuilder builder = family();
  if (c.damage_records) c.damage_records(builder);
  DataFiles files{builder.individual_bytes(), builder.name_bytes(), builder.marriage_bytes()};
  if (c.damage_files) c.damage_files(files, builder);
  fs::create_directory(dir_ / "paf");
  write("paf/indiv2.dat", files.individuals);
  write("paf/name2.dat", files.names);
  write("paf/marr2.dat", files.marriages);

  // A printer someone watches, so that each card is out before the prompt that follows it.
  test_support::PaperWatcher paper(dir_ / "lpt1.fifo", dir_ / "lpt1.out");
  LaunchOptions options;
  options.arguments = {"<paf>", "WN"};
  options.working_directory = dir_;
  options.environment["ZEB_LPT1"] = (dir_ / "lpt1.fifo").string();
  PtySession s(ZEB_BINARY, options);

  ASSERT_TRUE(s.wait_for_text_at(22, 29, "0  Quit"));
  s.type(c.entry);
  ASSERT_TRUE(
      s.wait_for_text_at(1, 1, c.entry == "1" ? "Enter RIN to print? " : "Enter MRIN to print? "));
  s.type(c.number + "\r");
  // Every overflow prompt is the same text on the same cleared screen, so the terminal shows no
  // change from one to the next; the printer shows it: each prompt comes after its card has
  // been ended and sent.
  for (std::size_t i = 0; i < c.overflow_answers.size(); ++i) {
    const std::size_t ended_lines = (i + 1) * kCardLength;
    ASSERT_TRUE(s.wait_until([&] { return printed_lines(printed()).size() >= ended_lines; },
                             "card " + std::to_string(i + 1) + " ended"));
    ASSERT_TRUE(s.wait_for_text_at(1, 1, kOverflowPrompt));
    s.type(c.overflow_answers[i]);
  }
  ASSERT_TRUE(s.wait_for_text_at(12, 29, "1  Single person"));
  ASSERT_TRUE(s.wait_for_cursor(23, 1));
  s.type("0");
  ASSERT_TRUE(s.wait_for_exit_code(0));
  paper.stop();

  // The card's lines, then blank lines up to the card length: nothing else, every line ended
  // by CR LF, every fixed-width text at its width.
  std::vector<std::string> expected = c.card;
  ASSERT_FALSE(expected.empty());
  expected.resize((expected.size() + kCardLength - 1) / kCardLength * kCardLength);
  EXPECT_EQ(printed_lines(printed()), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedData, testing::ValuesIn(damage_cases()),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace e2e
