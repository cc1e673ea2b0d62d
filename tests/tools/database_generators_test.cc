// The generators of the benchmark's databases: a seed gives the same files every time, and the
// varied database holds what it promises (damaged records, pointers past the end, control
// bytes), yet every card of it prints with every text at its width.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "card_printer/card_output.h"
#include "card_printer/individual_card.h"
#include "card_printer/marriage_card.h"
#include "tests/support/recording_printer.h"
#include "tools/synthetic_database.h"
#include "tools/varied_database.h"

namespace {

struct Files {
  std::string individuals, names, marriages;
  bool operator==(const Files&) const = default;
};

template <typename Build>
Files files_of(Build build) {
  paf::DatabaseBuilder builder;
  build(builder);
  return {builder.individual_bytes(), builder.name_bytes(), builder.marriage_bytes()};
}

TEST(DatabaseGenerators, ASeedGivesTheSameFilesEveryTime) {
  const auto varied = [](std::uint32_t seed) {
    return files_of([&](paf::DatabaseBuilder& b) {
      varied::build_varied_database(b, {4000, seed});
    });
  };
  const auto synthetic = [](std::uint32_t seed) {
    return files_of([&](paf::DatabaseBuilder& b) {
      synthetic::build_synthetic_database(b, {4000, seed});
    });
  };
  EXPECT_TRUE(varied(3) == varied(3));
  EXPECT_FALSE(varied(3) == varied(4));
  EXPECT_TRUE(synthetic(3) == synthetic(3));
}

TEST(DatabaseGenerators, TheVariedDatabaseIsVariedAndItsCardsPrint) {
  paf::DatabaseBuilder builder;
  const varied::Summary summary = varied::build_varied_database(builder, {65535, 1});
  EXPECT_EQ(summary.individuals, 65535u);
  EXPECT_GT(summary.marriages, 20000u);
  EXPECT_GT(summary.damaged, 500u);
  EXPECT_GE(summary.longest_child_chain, 100u);
  EXPECT_GE(summary.most_marriages, 10u);
  const std::string names = builder.name_bytes();
  EXPECT_NE(std::find(names.begin(), names.end(), '\x1b'), names.end());

  // A sample of cards: every line ends with CR LF, no control byte of the data comes through.
  const paf::Database db = builder.database();
  const card_printer::CardForm form;
  const card_printer::BoxCharacters box = {",", ",", "'", "'", "'", "-", ",", " "};
  card_printer::AlwaysContinue prompts;
  test_support::RecordingPrinter printer;
  card_printer::CardEnvironment env{form, box, db, printer, prompts};
  for (std::uint16_t n = 1; n < 65535; n += 97) {
    card_printer::print_individual_card(env, n, db.individual(n));
    if (n <= summary.marriages) card_printer::print_marriage_card(env, n, db.marriage(n));
  }
  const std::string& bytes = printer.bytes();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r') {
      ASSERT_EQ(bytes.at(i + 1), '\n') << "at " << i;
      ++i;
    } else {
      ASSERT_FALSE(c < 32 || c == 127) << "byte " << int(c) << " at " << i;
    }
  }
}

}  // namespace
