// zeb-cards writing its raw stream to a file: every card of both kinds goes out in writes of at
// least 256 KiB, only the last one shorter, into the file that is then put in place.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "card_batch/zeb_cards_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_recording.h"
#include "tools/varied_database.h"

namespace {

TEST(ZebCardsWrites, TheStreamGoesToItsFileInLargePieces) {
  test_support::TempDir dir;
  paf::DatabaseBuilder builder;
  varied::build_varied_database(builder, {3000, 4});
  builder.write(dir.path() / "data");
  std::ostringstream out, err;
  const card_batch::BatchEnvironment env{dir.path(), out, err};
  const std::filesystem::path file = dir.path() / "cards.prn";
  test_support::WriteRecording writes;
  ASSERT_EQ(card_batch::run_zeb_cards({"--people", "all", "--marriages", "all", "--output",
                                       file.string(), (dir.path() / "data").string()},
                                      env),
            0)
      << err.str();
  const std::vector<std::size_t> sizes = writes.sizes_to(file);
  ASSERT_GE(sizes.size(), 3u);
  EXPECT_TRUE(test_support::large_but_the_last(sizes, 256 * 1024)) << testing::PrintToString(sizes);
  std::size_t total = 0;
  for (std::size_t size : sizes) total += size;
  EXPECT_EQ(total, std::filesystem::file_size(file));
}

}  // namespace
