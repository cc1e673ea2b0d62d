#include "tools/varied_database.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace varied {
namespace {

using paf::write_u16;
namespace io = paf::individual_offset;
namespace mo = paf::marriage_offset;

// Numbers from the generator alone (no distribution objects, whose results differ between
// standard libraries), so a seed gives the same files everywhere.
class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  std::uint32_t below(std::uint32_t n) {
    return n == 0 ? 0 : static_cast<std::uint32_t>(engine_() % n);
  }
  bool percent(std::uint32_t p) { return below(100) < p; }
  unsigned char byte() { return static_cast<unsigned char>(engine_()); }

 private:
  std::mt19937 engine_;
};

constexpr std::uint32_t kNameTexts = 60000;

std::array<unsigned char, paf::kNameTextLength> random_text(Random& random) {
  std::array<unsigned char, paf::kNameTextLength> text{};
  // Mostly a short word; some fill all 17 bytes with no NUL at all.
  const std::size_t length = random.percent(3) ? paf::kNameTextLength : 2 + random.below(13);
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint32_t kind = random.below(100);
    unsigned char c;
    if (kind < 55) {
      c = static_cast<unsigned char>('a' + random.below(26));
    } else if (kind < 85) {
      c = static_cast<unsigned char>('A' + random.below(26));
    } else if (kind < 92) {
      c = ' ';
    } else if (kind < 97) {
      c = static_cast<unsigned char>(128 + random.below(128));  // code page 437 letters
    } else if (kind < 99) {
      c = "'-,."[random.below(4)];
    } else {
      c = random.percent(50) ? static_cast<unsigned char>(random.below(32)) : 127;  // damage
    }
    text[i] = c;
  }
  return text;
}

// A name pointer: one of the texts, sometimes none, rarely past the end of the name file.
std::uint16_t name_pointer(Random& random, std::uint32_t none_percent) {
  if (random.percent(none_percent)) return 0;
  if (random.below(1000) < 15)
    return static_cast<std::uint16_t>(kNameTexts + 1 + random.below(65535 - kNameTexts));
  return static_cast<std::uint16_t>(1 + random.below(kNameTexts));
}

void random_date(Random& random, unsigned char* p) {
  if (random.percent(30)) return;  // no date
  const std::uint32_t year = 1500 + random.below(500);
  const std::uint32_t month = random.percent(2) ? 13 + random.below(3) : random.below(13);
  const std::uint32_t day = random.below(32);
  const std::uint32_t qualifier = random.below(4);
  p[0] = static_cast<unsigned char>(year >> 4);
  p[1] = static_cast<unsigned char>((year & 15) << 4 | month >> 1);
  p[2] = static_cast<unsigned char>((month & 1) << 7 | day << 2 | qualifier);
  p[3] = random.byte();  // not part of the date
}

void random_place(Random& random, unsigned char* p) {
  for (int level = 0; level < 4; ++level) write_u16(p + 2 * level, name_pointer(random, 25));
}

}  // namespace

Summary build_varied_database(paf::DatabaseBuilder& builder, const Shape& shape) {
  Random random(shape.seed);
  Summary summary;
  const std::uint32_t people = std::clamp<std::uint32_t>(shape.individuals, 1, 65535);

  for (std::uint32_t i = 0; i < kNameTexts; ++i) builder.raw_text(random_text(random));
  summary.names = kNameTexts;

  for (std::uint32_t rin = 1; rin <= people; ++rin) {
    paf::IndividualRecord& person = builder.individual_record(static_cast<std::uint16_t>(rin));
    write_u16(&person.bytes[io::kSurname], name_pointer(random, 4));
    const std::uint32_t given = random.below(5);
    for (std::uint32_t g = 0; g < given; ++g) {
      write_u16(&person.bytes[io::kGivenNames + 2 * g], name_pointer(random, 0));
    }
    const std::uint32_t sex = random.below(100);
    person.bytes[io::kSex] = sex < 48   ? 'M'
                             : sex < 96 ? 'F'
                             : sex < 98 ? ' '
                                        : random.byte();  // NUL, ESC, lower case ...
    for (std::size_t date : {io::kBirthDate, io::kRelDate, io::kDeathDate, io::kBurialDate}) {
      random_date(random, &person.bytes[date]);
      random_place(random, &person.bytes[date + 4]);
    }
  }

  // Marriages: couples of random people; children taken from people no marriage has yet.
  std::vector<std::uint16_t> unparented(people);
  for (std::uint32_t i = 0; i < people; ++i) unparented[i] = static_cast<std::uint16_t>(i + 1);
  for (std::size_t i = unparented.size(); i > 1; --i) {
    std::swap(unparented[i - 1], unparented[random.below(static_cast<std::uint32_t>(i))]);
  }
  std::vector<std::uint32_t> marriages_of(people + 1, 0);
  std::uint16_t mrin = 0;
  const std::uint32_t marriage_count = std::min<std::uint32_t>(people * 2 / 5, 65534);
  for (std::uint32_t m = 0; m < marriage_count; ++m) {
    ++mrin;
    // A few people marry again and again: long marriage chains.
    const auto pick = [&] {
      if (random.below(1000) < 5) return static_cast<std::uint16_t>(1 + random.below(20));
      return static_cast<std::uint16_t>(1 + random.below(people));
    };
    const std::uint16_t husband = random.percent(3) ? 0 : pick();
    const std::uint16_t wife = random.percent(3) ? 0 : pick();
    std::uint32_t children = random.below(6);
    if (random.below(1000) < 3) children = 100 + random.below(300);  // a very long child chain
    std::vector<std::uint16_t> chain;
    while (chain.size() < children && !unparented.empty()) {
      const std::uint16_t child = unparented.back();
      unparented.pop_back();
      if (child != husband && child != wife) chain.push_back(child);
    }
    builder.marriage(mrin, husband, wife, {}, chain);
    paf::MarriageRecord& record = builder.marriage_record(mrin);
    random_date(random, &record.bytes[mo::kDate]);
    random_place(random, &record.bytes[mo::kPlace]);
    summary.longest_child_chain =
        std::max(summary.longest_child_chain, static_cast<std::uint32_t>(chain.size()));
    for (std::uint16_t spouse : {husband, wife}) {
      if (spouse != 0) {
        summary.most_marriages = std::max(summary.most_marriages, ++marriages_of[spouse]);
      }
    }
  }
  summary.marriages = mrin;

  // Damage, about one record in a hundred.
  for (std::uint32_t i = 0; i < people / 100; ++i) {
    const auto rin = static_cast<std::uint16_t>(1 + random.below(people));
    paf::IndividualRecord& person = builder.individual_record(rin);
    switch (random.below(5)) {
      case 0:  // a marriage past the end of the marriage file
        write_u16(&person.bytes[io::kFirstMarriage],
                  static_cast<std::uint16_t>(mrin + 1 + random.below(65535 - mrin)));
        break;
      case 1:  // parents past the end
        write_u16(&person.bytes[io::kParentsMarriage], 65535);
        break;
      case 2:  // a child chain that loops back to this person
        write_u16(&person.bytes[io::kNextSibling], rin);
        break;
      case 3:  // a sibling past the end of the individual file
        write_u16(&person.bytes[io::kNextSibling], 65535);
        break;
      default:  // a marriage chain that loops
        if (const std::uint16_t m = person.first_marriage(); m != 0 && m <= mrin) {
          paf::MarriageRecord& marriage = builder.marriage_record(m);
          write_u16(&marriage.bytes[person.is_male() ? mo::kHusbandNext : mo::kWifeNext], m);
        }
        break;
    }
    ++summary.damaged;
  }
  for (std::uint32_t i = 0; i < mrin / 200; ++i) {
    paf::MarriageRecord& marriage =
        builder.marriage_record(static_cast<std::uint16_t>(1 + random.below(mrin)));
    write_u16(&marriage.bytes[random.percent(50) ? mo::kHusband : mo::kWife], 65535);
    ++summary.damaged;
  }
  summary.individuals = people;
  return summary;
}

paf::Database varied_database_in_memory(const Shape& shape) {
  paf::DatabaseBuilder builder;
  build_varied_database(builder, shape);
  return builder.database();
}

}  // namespace varied
