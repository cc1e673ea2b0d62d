/*
 * Stores people in small in-memory databases and checks the 45-character name text made from each:
 * surname in capitals, a comma, the given names, the sex code and the RIN. For the tables, store()
 * turns each piece into a name-file pointer, name_text_of() puts the pointers and the sex code in
 * an individual record, and the text is then made from the finished database. The unknown-name
 * table passes such texts on to is_unknown_name_text(). Two tests fill the name file themselves,
 * to show that a zero pointer brings no text.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "card_texts/name_text.h"
#include "paf/database_builder.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// One of the five name pieces of a person: absent (pointer 0), a stored 17-byte text field,
// or a pointer past the end of the name file.
struct Piece {
  enum Kind { kAbsent, kField, kPastEnd } kind = kAbsent;
  // A literal with a NUL inside needs the sv suffix, since a view made from a plain char pointer
  // ends at the first NUL.
  std::string_view bytes;  // up to 17 bytes; the rest of the field is NUL
};

constexpr Piece kAbsent{};
constexpr Piece kPastEnd{Piece::kPastEnd, {}};
constexpr Piece field(std::string_view bytes) { return {Piece::kField, bytes}; }

// Fits the 16-bit pointer field and lies far beyond the few texts a case stores. The cases expect
// such a piece to read like an empty text, not like an absent one.
constexpr std::uint16_t kPastEndPointer = 60000;

std::uint16_t store(paf::DatabaseBuilder& builder, const Piece& piece) {
  switch (piece.kind) {
    case Piece::kAbsent:
      return 0;
    case Piece::kPastEnd:
      return kPastEndPointer;
    case Piece::kField:
      break;
  }
  // Zero-filled, so that a short piece is padded with NULs: "smith" is followed by twelve of them.
  std::array<unsigned char, paf::kNameTextLength> text{};
  // ASSERT_LE would not compile here, because it returns without a value from a function that must
  // return one.
  EXPECT_LE(piece.bytes.size(), text.size());
  std::copy(piece.bytes.begin(), piece.bytes.end(), text.begin());
  return builder.raw_text(text);
}

struct Person {
  Piece surname;
  // Given names that a case leaves out stay absent and are written as pointer 0.
  std::array<Piece, 4> given{};
  unsigned char sex = 'M';
};

// The name text of `person` stored at RIN 1, shown with `rin`.
std::string name_text_of(const Person& person, float rin) {
  paf::DatabaseBuilder builder;
  paf::IndividualRecord& record = builder.individual_record(1);
  paf::write_u16(&record.bytes[paf::individual_offset::kSurname], store(builder, person.surname));
  for (int i = 0; i < 4; ++i) {
    // The four pointers lie side by side, two bytes each, so the third goes to kGivenNames + 4.
    paf::write_u16(&record.bytes[paf::individual_offset::kGivenNames + 2 * i],
                   store(builder, person.given[i]));
  }
  record.bytes[paf::individual_offset::kSex] = person.sex;
  const paf::Database db = builder.database();
  // The person is always fetched at RIN 1; rin only supplies the number to print, so a case can
  // use 123456 or 1.5.
  return card_texts::name_text(db, db.individual(1), rin);
}

struct NameCase {
  const char* what;
  Person person;
  float rin;
  // The joined name is the surname, a comma, and a blank plus the text for each given name
  // present, even an empty one. Its first 37 characters fill columns 1-37, column 38 is blank, the
  // sex code stands in 39 and the RIN right-aligned in 40-44, cut after five characters. Column 45
  // shows the joined name's own 45th character, if it has one: with 16 + 2 + 16 + 1 = 35
  // characters before QRSTUVWXYZ, that is the Z.
  std::string_view expected;  // all 45 characters
};

// Columns:        1234567890123456789012345678901234567890123456789
const std::vector<NameCase> kNameCases = {
    {"surname and two given names",
     {field("smith\0\0\0\0"sv), {field("John"), field("Henry")}},
     268,
     "SMITH, John Henry                     M  268 "sv},
    {"all five pointers 0",
     {kAbsent, {}, 'F'},
     7,
     ",                                     F    7 "sv},
    {"surname beginning with a NUL",
     {field("\0mith"sv), {field("Ann")}},
     1,
     ", Ann                                 M    1 "sv},
    {"surname of 17 characters drops the 17th",
     {field("abcdefghijklmnopq")},
     1,
     "ABCDEFGHIJKLMNOP,                     M    1 "sv},
    {"surname in capitals",
     {field("McDonald")},
     1,
     "MCDONALD,                             M    1 "sv},
    {"blank inside a surname kept",
     {field("van Dyke")},
     1,
     "VAN DYKE,                             M    1 "sv},
    {"code 129 in a surname kept",
     {field("\x81"
            "ber")},
     1,
     "\x81"
     "BER,                                 M    1 "sv},
    {"only a to z are raised",
     {field("a`z{")},
     1,
     "A`Z{,                                 M    1 "sv},
    {"punctuation and digits kept",
     {field("o'brien-2")},
     1,
     "O'BRIEN-2,                            M    1 "sv},
    {"surname stops at its first NUL",
     {field("o'brien-2\0xyz"sv)},
     1,
     "O'BRIEN-2,                            M    1 "sv},
    {"blank inside a given name dropped",
     {field("smith"), {field("Mary Ann")}},
     1,
     "SMITH, MaryAnn                        M    1 "sv},
    {"given names keep their case and code 129",
     {field("smith"), {field("jOHN"), field("\x81mit")}},
     1,
     "SMITH, jOHN \x81mit                      M    1 "sv},
    {"given name goes on past a NUL and drops the 17th character",
     {field("smith"), {field("Anna\0Ma ri\0a LuxQ"sv)}},
     1,
     "SMITH, AnnaMariaLux                   M    1 "sv},
    {"given name of NULs and blanks is a lone blank",
     {field("smith"), {field(" \0 \0  \0"sv), field("Ann")}},
     1,
     "SMITH,  Ann                           M    1 "sv},
    {"four given names",
     {field("li"), {field("A"), field("B"), field("C"), field("D")}},
     1,
     "LI, A B C D                           M    1 "sv},
    {"absent given name 3 leaves no gap",
     {field("smith"), {field("John"), kAbsent, kAbsent, field("Paul")}},
     1,
     "SMITH, John Paul                      M    1 "sv},
    {"joined name of 40 characters",
     {field("abcdefghijklmnop"), {field("abcdefghijklmnop"), field("vwxyz")}},
     1,
     "ABCDEFGHIJKLMNOP, abcdefghijklmnop vw M    1 "sv},
    {"joined name of 51 characters shows its 45th in column 45",
     {field("abcdefghijklmnop"), {field("abcdefghijklmnop"), field("QRSTUVWXYZ012345")}},
     1,
     "ABCDEFGHIJKLMNOP, abcdefghijklmnop QR M    1Z"sv},
    {"joined name of exactly 45 characters",
     {field("abcdefghijklmnop"), {field("abcdefghijklmnop"), field("QRSTUVWXYZ")}},
     1,
     "ABCDEFGHIJKLMNOP, abcdefghijklmnop QR M    1Z"sv},
    {"joined name of 44 characters",
     {field("abcdefghijklmnop"), {field("abcdefghijklmnop"), field("QRSTUVWXY")}},
     1,
     "ABCDEFGHIJKLMNOP, abcdefghijklmnop QR M    1 "sv},
    // Control bytes print as blanks, so a NUL keeps its column on paper.
    {"sex code NUL as a blank",
     {kAbsent, {}, 0},
     1,
     ",                                          1 "sv},
    {"sex code ESC as a blank",
     {kAbsent, {}, 27},
     1,
     ",                                          1 "sv},
    {"sex code DEL as a blank",
     {kAbsent, {}, 127},
     1,
     ",                                          1 "sv},
    {"ESC and FF inside names as blanks",
     {field("sm\x1bth"),
      {field("A\x0c"
             "B")}},
     1,
     "SM TH, A B                            M    1 "sv},
    {"sex code 233 kept",
     {kAbsent, {}, 233},
     1,
     ",                                     \xe9    1 "sv},
    {"pointers past the end of the name file",
     {kPastEnd, {kPastEnd}},
     1,
     ",                                     M    1 "sv},
    {"given name past the end is a lone blank",
     {kPastEnd, {kPastEnd, field("Ann")}},
     1,
     ",  Ann                                M    1 "sv},
    {"RIN 0", {}, 0, ",                                     M    0 "sv},
    {"RIN 65535", {}, 65535, ",                                     M65535 "sv},
    {"RIN of five digits", {}, 99999, ",                                     M99999 "sv},
    {"RIN of six digits shows its first five",
     {},
     123456,
     ",                                     M12345 "sv},
    {"RIN 100000", {}, 100000, ",                                     M10000 "sv},
    {"RIN with a fraction", {}, 1.5f, ",                                     M  1.5 "sv},
    {"RIN with a long fraction shows its first five",
     {},
     3.14159f,
     ",                                     M3.141 "sv},
};

TEST(NameText, GivesTheFortyFiveCharactersOfEachName) {
  for (const NameCase& c : kNameCases) {
    // Catches a miscounted literal in the table before it can pass for a wrong name text.
    ASSERT_EQ(c.expected.size(), 45u) << c.what;
    EXPECT_EQ(name_text_of(c.person, c.rin), c.expected) << c.what;
  }
}

TEST(NameText, AllZeroIndividualRecordFetchesNoName) {
  paf::DatabaseBuilder builder;
  // RIN 20 lies past the end of the individual file; the name file holds text at pointer 0,
  // which must not be read for a zero pointer.
  std::array<unsigned char, paf::kNameTextLength> text{};
  // This X would show up before the comma if the zero surname pointer were fetched.
  text[0] = 'X';
  builder.raw_text(text);
  const paf::Database db = builder.database();
  const paf::IndividualRecord person = db.individual(20);
  // The sex code of the zero record is NUL, which leaves column 39 blank.
  EXPECT_EQ(card_texts::name_text(db, person, 20),
            ",                                         20 "sv);
}

struct UnknownCase {
  const char* what;
  Person person;
  bool unknown;
};

// A given name that is present but empty adds one blank, so even four of them leave nothing but
// blanks after the comma.
const std::vector<UnknownCase> kUnknownCases = {
    {"no pointers", {}, true},
    {"empty surname text", {field("\0abc"sv)}, true},
    {"empty surname and lone-blank given names",
     {field(""), {field(" "), field(" \0"sv), kPastEnd, field("   ")}},
     true},
    {"surname present", {field("smith")}, false},
    {"given name present", {kAbsent, {field("Ann")}}, false},
    {"surname of a blank", {field(" ")}, false},
    {"given name after a NUL", {kAbsent, {field("\0\0A"sv)}}, false},
};

// The sixth character settles it. After three empty given names, a fourth one "Ann" gives a comma,
// four blanks and then the A in column 6, so a fifth blank there means that no given name has a
// character to show.
TEST(NameText, UnknownNameIsAnEmptySurnameWithNoGivenNameCharacters) {
  for (const UnknownCase& c : kUnknownCases) {
    EXPECT_EQ(card_texts::is_unknown_name_text(name_text_of(c.person, 3)), c.unknown) << c.what;
  }
}

TEST(NameText, UnknownNameTextIsACommaAndFiveBlanks) {
  EXPECT_TRUE(card_texts::is_unknown_name_text(",     "));
  // What follows the sixth character does not matter, since a full text goes on with the sex code
  // and the RIN.
  EXPECT_TRUE(card_texts::is_unknown_name_text(",     x"));
  EXPECT_FALSE(card_texts::is_unknown_name_text(",    x"));
  EXPECT_FALSE(card_texts::is_unknown_name_text(" ,     "));
  EXPECT_FALSE(card_texts::is_unknown_name_text(","));
  EXPECT_FALSE(card_texts::is_unknown_name_text(""));
}

TEST(NameText, FetchesOnlyThePiecesThatArePresent) {
  // Pointer 0 designates record 1 of the name file, which holds a real text here: an absent
  // piece must not show it.
  paf::DatabaseBuilder builder;
  paf::Person person;
  person.surname = "smith";
  // The empty first name has to come out as absent: stored as an empty text, it would add a second
  // blank before Ann.
  person.given_names = {"", "Ann"};
  builder.person(5, person);
  std::string bytes = builder.name_bytes();
  // The s suffix keeps the two leading NULs; a plain literal would give an empty string.
  const std::string first = "\0\0ZZZZ"s;
  // Six bytes replace six, so the records that follow keep their positions.
  bytes.replace(0, first.size(), first);
  // Assembled from the bytes directly, because builder.database() would not see the change made to
  // this copy.
  const paf::Database db(
      platform::RecordFile::from_bytes(builder.individual_bytes(), paf::kIndividualRecordLength),
      platform::RecordFile::from_bytes(bytes, paf::kNameRecordLength),
      platform::RecordFile::from_bytes(builder.marriage_bytes(), paf::kMarriageRecordLength));
  EXPECT_EQ(card_texts::name_text(db, db.individual(5), 5),
            "SMITH, Ann                            M    5 "sv);
}

}  // namespace
