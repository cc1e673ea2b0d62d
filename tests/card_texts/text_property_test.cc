/*
 * Feeds pseudo-random records to the name, place and date texts and checks rules that must hold
 * whatever bytes come in, such as widths, fixed columns and the absence of control codes, rather
 * than complete expected texts. One seeded engine supplies the name file, the individual record
 * and the RIN of each round, so adding, removing or reordering a draw changes the data that
 * follows. A second test steps through packed dates without random data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "card_texts/date_text.h"
#include "card_texts/name_text.h"
#include "card_texts/place_text.h"

namespace {

constexpr paf::Event kEvents[] = {paf::Event::kBirth, paf::Event::kRel, paf::Event::kDeath,
                                  paf::Event::kBurial};

class RandomRecords {
 public:
  explicit RandomRecords(std::uint32_t seed) : random_(seed) {}

  // n must be at least 1, or the range of the distribution is empty.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  unsigned char byte() { return static_cast<unsigned char>(below(256)); }

  // A name file of a few records whose texts are rich in NULs and blanks.
  std::string name_file(std::size_t records) {
    std::string bytes(records * paf::kNameRecordLength, '\0');
    for (char& c : bytes) {
      // Of the eight kinds, two give a NUL, one a blank, one a lower-case letter and four an
      // arbitrary byte, which can be a control code.
      const int kind = below(8);
      c = static_cast<char>(kind < 2 ? 0 : kind == 2 ? ' ' : kind == 3 ? 'a' + below(26) : byte());
    }
    // Sometimes a last record cut short.
    if (!bytes.empty() && below(4) == 0) bytes.resize(bytes.size() - 1 - below(20));
    return bytes;
  }

  // A random pointer: none, one inside the file, one just past it, or anywhere.
  std::uint16_t pointer(std::size_t records) {
    switch (below(4)) {
      case 0:
        return 0;
      case 1:
        return static_cast<std::uint16_t>(below(static_cast<int>(records) + 1));
      case 2:
        // With 5 records this gives 5, 6 or 7, values around the end of the file where an
        // off-by-one would show.
        return static_cast<std::uint16_t>(records + below(3));
      default:
        return static_cast<std::uint16_t>(below(65536));
    }
  }

  paf::IndividualRecord individual(std::size_t records) {
    paf::IndividualRecord record;
    // Random bytes go in first and the pointers over them; in the other order the pointers would
    // be lost. What the loops below leave alone stays random.
    for (auto& b : record.bytes) b = byte();
    for (std::size_t offset = 0; offset < 10; offset += 2) {
      paf::write_u16(&record.bytes[offset], pointer(records));
    }
    for (paf::Event event : kEvents) {
      // Places lie 4 bytes after each date.
      const std::size_t place = event == paf::Event::kBirth ? paf::individual_offset::kBirthPlace
                                : event == paf::Event::kRel ? paf::individual_offset::kRelPlace
                                : event == paf::Event::kDeath
                                    ? paf::individual_offset::kDeathPlace
                                    : paf::individual_offset::kBurialPlace;
      for (std::size_t level = 0; level < 4; ++level) {
        // The four level pointers of a place are two bytes each, at offsets 0, 2, 4 and 6 from its
        // start.
        paf::write_u16(&record.bytes[place + 2 * level], pointer(records));
      }
    }
    return record;
  }

  // RINs as the cards pass them: record numbers, typed whole numbers and fractions, and
  // arbitrary float values.
  float rin() {
    switch (below(4)) {
      case 0:
        return static_cast<float>(below(65536));
      case 1:
        return static_cast<float>(below(2'000'000'000));
      case 2:
        // The divisor runs from 1 to 1000, so it is never zero.
        return static_cast<float>(below(1'000'000)) / static_cast<float>(1 + below(1000));
      default:
        // Any bit pattern can come up, so this includes NaN, infinities and negative values.
        return std::bit_cast<float>(static_cast<std::uint32_t>(random_()));
    }
  }

 private:
  std::mt19937 random_;
};

bool is_control(char c) {
  // Where char is signed, code 129 would be -127 and pass for a control code below 32.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

TEST(TextProperty, RandomRecordsGiveTextsOfTheirWidths) {
  RandomRecords random(20240611);
  for (int round = 0; round < 4000; ++round) {
    // From 0 to 39 records; with 0 the name file is empty.
    const std::size_t records = static_cast<std::size_t>(random.below(40));
    const paf::Database db(
        platform::RecordFile::from_bytes("", paf::kIndividualRecordLength),
        platform::RecordFile::from_bytes(random.name_file(records), paf::kNameRecordLength),
        platform::RecordFile::from_bytes("", paf::kMarriageRecordLength));
    const paf::IndividualRecord person = random.individual(records);
    const float rin = random.rin();

    const std::string name = card_texts::name_text(db, person, rin);
    // Stops the test on a wrong width, because the checks below read by position: the name in
    // columns 0 to 36, a blank in 37, the sex in 38 and the RIN in 39 to 43.
    ASSERT_EQ(name.size(), 45u) << "round " << round;
    EXPECT_EQ(name[37], ' ') << "round " << round;
    const unsigned char sex = person.sex();
    EXPECT_EQ(static_cast<unsigned char>(name[38]), sex < 32 || sex == 127 ? ' ' : sex)
        << "round " << round;
    // No control byte of the data reaches the card: they come out as blanks.
    EXPECT_TRUE(std::none_of(name.begin(), name.end(), is_control)) << "round " << round;
    EXPECT_NE(name.substr(0, 37).find(','), std::string::npos) << "round " << round;
    // Only whole RINs of at most five digits have a known field here: 42 must appear as three
    // blanks and "42". The limit of 99999 also keeps 5 - field.size() from wrapping below zero.
    if (rin == static_cast<float>(static_cast<int>(rin)) && rin >= 0 && rin <= 99999) {
      std::string field = std::to_string(static_cast<int>(rin));
      field.insert(0, 5 - field.size(), ' ');
      EXPECT_EQ(name.substr(39, 5), field) << "round " << round << ", RIN " << rin;
    }

    for (paf::Event event : kEvents) {
      const std::string place = card_texts::place_text(db, person.place(event));
      ASSERT_GE(place.size(), 33u) << "round " << round;
      ASSERT_LE(place.size(), 35u) << "round " << round;
      EXPECT_TRUE(std::none_of(place.begin(), place.end(), is_control)) << "round " << round;

      paf::PackedDate date = person.date(event);
      const std::string text = card_texts::date_text(date);
      ASSERT_EQ(text.size(), 12u) << "round " << round;
      // The first nine characters are the date, the last three its qualifier or blanks.
      const std::string qualifier = text.substr(9);
      EXPECT_TRUE(qualifier == "BEF" || qualifier == "ABT" || qualifier == "AFT" ||
                  qualifier == "   ")
          << "round " << round;
      // Flipping every bit is sure to change the fourth byte, so an equal text shows that this
      // byte has no influence on it.
      date[3] = static_cast<unsigned char>(date[3] ^ 0xFF);
      EXPECT_EQ(card_texts::date_text(date), text) << "round " << round;
    }
  }
}

TEST(TextProperty, EveryPackedDateGivesTwelveCharacters) {
  // All 2^24 values of the three date bytes would take long under the sanitizers; every
  // value of each byte against a spread of the others covers every field value.
  for (unsigned n = 0; n < (1u << 24); n += 4093) {
    // The step of 4093 gives 4100 dates. Being odd, it takes the low byte through all 256 values
    // in every 256 steps. For example, n = 4093 is 15 * 256 + 253 and gives the bytes 0, 15 and
    // 253.
    const paf::PackedDate date = {static_cast<unsigned char>(n >> 16),
                                  static_cast<unsigned char>(n >> 8 & 0xFF),
                                  static_cast<unsigned char>(n & 0xFF), 0};
    const std::string text = card_texts::date_text(date);
    ASSERT_EQ(text.size(), 12u) << n;
    // A qualifier must not stand alone: when the date part is blank, the last three characters
    // must be blank too.
    if (text.substr(0, 9) == "         ") {
      EXPECT_EQ(text, "            ") << n;
    }
  }
}

}  // namespace
