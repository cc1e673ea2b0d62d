// The record layouts of the three files and the database's fetch by number.

#include "paf/records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "paf/database_builder.h"

namespace paf {
namespace {

// A record whose two-byte field at each even offset p holds 1000 + p, written low byte first.
template <std::size_t N>
std::array<unsigned char, N> numbered_bytes() {
  std::array<unsigned char, N> bytes{};
  // The bound p + 1 < N keeps both bytes of a write inside the array; with an odd N the last byte
  // has no partner and stays zero.
  for (std::size_t p = 0; p + 1 < N; p += 2)
    write_u16(&bytes[p], static_cast<std::uint16_t>(1000 + p));
  return bytes;
}

TEST(Records, TwoByteNumbersAreUnsignedLowByteFirst) {
  // The pair {0, 1} gives 256 because the second byte is the high one, and {0, 128} gives 32768,
  // so the top bit counts as value and not as a sign.
  const unsigned char bytes[][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 128}, {255, 255}};
  const std::uint16_t values[] = {0, 1, 256, 32768, 65535};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(read_u16(bytes[i]), values[i]);
    unsigned char written[2];
    write_u16(written, values[i]);
    EXPECT_EQ(written[0], bytes[i][0]);
    EXPECT_EQ(written[1], bytes[i][1]);
  }
}

// Each field at the byte positions of the PAF 2 layout.
TEST(Records, IndividualFieldsLieWhereTheLayoutPutsThem) {
  IndividualRecord r;
  r.bytes = numbered_bytes<kIndividualRecordLength>();
  // Set after the fill, which left the low byte of 1010 here. The fourth given name ends at byte
  // 9, so no number read below is disturbed.
  r.bytes[10] = 'M';
  // Less 1000, each expected value is the field's own offset: 1074 means bytes 74 and 75. A field
  // read from the wrong place therefore shows where it was read.
  const struct {
    const char* field;
    std::function<std::uint16_t()> read;
    std::uint16_t expected;
  } fields[] = {
      {"surname", [&] { return r.surname(); }, 1000},
      {"given 1", [&] { return r.given_name(0); }, 1002},
      {"given 4", [&] { return r.given_name(3); }, 1008},
      {"next sibling", [&] { return r.next_sibling(); }, 1074},
      {"first marriage", [&] { return r.first_marriage(); }, 1076},
      {"parents' marriage", [&] { return r.parents_marriage(); }, 1078},
  };
  for (const auto& f : fields) EXPECT_EQ(f.read(), f.expected) << f.field;
  EXPECT_TRUE(r.is_male());
  // Dates at offsets 11, 23, 35, 47, each followed by its eight-byte place.
  const struct {
    Event event;
    std::size_t offset;
  } events[] = {{Event::kBirth, 11}, {Event::kRel, 23}, {Event::kDeath, 35}, {Event::kBurial, 47}};
  // These offsets are odd, so a place level straddles two of the filled numbers and is not 1000 +
  // p. At offset 15 it takes the high byte of 1014 and the low byte of 1016, giving 0xF803; hence
  // the comparison with read_u16 at the same position.
  for (const auto& e : events) {
    SCOPED_TRACE(e.offset);
    const PackedDate date = r.date(e.event);
    EXPECT_TRUE(std::equal(date.begin(), date.end(), r.bytes.begin() + e.offset));
    EXPECT_EQ(r.place(e.event).levels[0], read_u16(&r.bytes[e.offset + 4]));
    EXPECT_EQ(r.place(e.event).levels[3], read_u16(&r.bytes[e.offset + 10]));
  }
  r.bytes[10] = 'm';
  EXPECT_FALSE(r.is_male());  // only "M" is male
}

TEST(Records, MarriageFieldsIncludingTheOddOffsets) {
  MarriageRecord m;
  // Each byte holds its own index, so a number names the bytes it came from: 0x0504 is byte 5 as
  // the high half over byte 4.
  for (std::size_t i = 0; i < m.bytes.size(); ++i) m.bytes[i] = static_cast<unsigned char>(i);
  EXPECT_EQ(m.husband(), 0x0100);
  EXPECT_EQ(m.wife(), 0x0302);
  EXPECT_EQ(m.first_child(), 0x0504);
  EXPECT_EQ(m.date(), (PackedDate{6, 7, 8, 9}));
  EXPECT_EQ(m.place().levels[0], 0x0B0A);
  EXPECT_EQ(m.place().levels[3], 0x1110);
  // The positions noted beside these two count from one; counted from zero, 0x1817 is bytes 23 and
  // 24.
  EXPECT_EQ(m.husband_next(), 0x1817);  // bytes 24-25
  EXPECT_EQ(m.wife_next(), 0x1A19);     // bytes 26-27
}

Database database(std::string individuals, std::string names, std::string marriages) {
  return Database(platform::RecordFile::from_bytes(std::move(individuals), kIndividualRecordLength),
                  platform::RecordFile::from_bytes(std::move(names), kNameRecordLength),
                  platform::RecordFile::from_bytes(std::move(marriages), kMarriageRecordLength));
}

// The text starts at byte 2, after two zero bytes. It must fit in the rest of the record: a longer
// one would lengthen the string and shift every record joined after it.
std::string name_record(std::string_view text) {
  std::string record(kNameRecordLength, '\0');
  record.replace(2, text.size(), text);
  return record;
}

// Number n reads record n + 1; what lies past the end of a file reads as zeros.
TEST(Records, NumbersSelectTheNextRecordAndThePastEndIsZero) {
  // Two whole records and the first ten bytes of a third, so number 2 has data in bytes 0 to 9 and
  // zeros from byte 10.
  std::string individuals(2 * kIndividualRecordLength + 10, 'b');
  std::fill_n(individuals.begin(), kIndividualRecordLength, 'a');
  const Database db = database(individuals, "", std::string(kMarriageRecordLength, 'm'));
  EXPECT_EQ(db.individual(0).bytes[0], 'a');
  EXPECT_EQ(db.individual(1).bytes[0], 'b');
  EXPECT_EQ(db.individual(2).bytes[9], 'b');  // a part of the last record
  EXPECT_EQ(db.individual(2).bytes[10], 0);
  EXPECT_EQ(db.individual(3).bytes[0], 0);
  // The largest two-byte number: its record, n + 1, is 65536, which no longer fits in two bytes.
  EXPECT_EQ(db.individual(65535).bytes[0], 0);
  EXPECT_EQ(db.marriage(0).bytes[0], 'm');
  EXPECT_EQ(db.marriage(1).bytes[0], 0);
  EXPECT_EQ(db.name(0).bytes[0], 0);
}

TEST(Records, StoredTextEndsAtItsFirstNulOrItsLimit) {
  const std::string seventeen = "ABCDEFGHIJKLMNOPQ";
  // Four records, for pointers 0 to 3. The last text is built with its length, since the literal
  // alone would end at its NUL.
  const Database db = database("",
                               name_record("") + name_record("Salem") + name_record(seventeen) +
                                   name_record(std::string("a\0b", 3)),
                               "");
  EXPECT_EQ(db.stored_text(0), "");  // pointer 0 is no text, whatever record 1 holds
  EXPECT_EQ(db.stored_text(1), "Salem");
  // Seventeen characters fill the text field and leave no NUL, so here the field's size ends the
  // text.
  EXPECT_EQ(db.stored_text(2), seventeen);
  EXPECT_EQ(db.stored_text(2, 16), seventeen.substr(0, 16));
  EXPECT_EQ(db.stored_text(3), "a");
  EXPECT_EQ(db.stored_text(4), "");  // past the end
  const auto field = db.name_text_field(2);
  EXPECT_EQ(std::string(field.begin(), field.end()), seventeen);
  EXPECT_EQ(db.name(2).text_field(), field);
}

// The builder's chains are the ones the cards walk.
TEST(Records, TheBuilderLinksMarriageAndChildChains) {
  DatabaseBuilder b;
  b.person(1, {"SMITH", {"John"}, 'M', {}, {}, {}, {}});
  b.person(2, {"JONES", {"Mary"}, 'F', {}, {}, {}, {}});
  b.person(3, {"BROWN", {"Ann"}, 'F', {}, {}, {}, {}});
  b.person(4, {"SMITH", {"Paul"}, 'M', {}, {}, {}, {}});
  b.person(5, {"SMITH", {"Ruth"}, 'F', {}, {}, {}, {}});
  // Person 1 is the husband in both marriages, which gives a chain of two; each wife has one
  // marriage, and only the first marriage has children.
  b.marriage(1, 1, 2, {}, {4, 5});
  b.marriage(2, 1, 3, {}, {});
  const Database db = b.database();
  // A chain starts in the person's record and goes on through the marriage records, by the link
  // for that spouse's side: 1, then 2, then 0 as its end.
  EXPECT_EQ(db.individual(1).first_marriage(), 1);
  EXPECT_EQ(db.marriage(1).husband_next(), 2);
  EXPECT_EQ(db.marriage(2).husband_next(), 0);
  EXPECT_EQ(db.individual(2).first_marriage(), 1);
  EXPECT_EQ(db.individual(3).first_marriage(), 2);
  // Children are chained through their own records: the marriage names 4, 4 names 5, and 5 ends
  // the chain with 0, while parents_marriage leads back up.
  EXPECT_EQ(db.marriage(1).first_child(), 4);
  EXPECT_EQ(db.individual(4).next_sibling(), 5);
  EXPECT_EQ(db.individual(5).next_sibling(), 0);
  EXPECT_EQ(db.individual(5).parents_marriage(), 1);
  // One stored text for both SMITHs.
  EXPECT_EQ(db.individual(1).surname(), db.individual(4).surname());
  EXPECT_EQ(db.stored_text(db.individual(4).given_name(0)), "Paul");
}

}  // namespace
}  // namespace paf
