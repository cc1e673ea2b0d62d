#include "card_preview/png_set.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "card_preview/card_renderer.h"
#include "tests/support/temp_dir.h"

namespace card_preview {
namespace {

namespace fs = std::filesystem;

std::string content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A run of thousands of images reads its directory once, at the start: what killed runs left
// of the set's temporaries goes then, while a temporary a live program holds and those of other
// files stay. The images of the set leave nothing beside them.
TEST(PreviewPngSet, ClearsWhatKilledRunsLeftOnceAndItsImagesLeaveNothingElse) {
  test_support::TempDir temp;
  const fs::path dir = temp.path();
  const std::vector<std::string> stale = {".cards-001.png.tmp-Ab12Cd",
                                          ".cards-1234.png.tmp-Xy98Zw"};
  const std::vector<std::string> kept = {
      ".cards-002.png.tmp-Ef34Gh",  // held by a live program
      ".cards-x.png.tmp-Ij56Kl",    // not a number of the set
      ".other-001.png.tmp-Mn78Op",  // another set
      ".cards-001.pdf.tmp-Qr90St",  // not an image
      "cards-003.png",              // an image of an earlier run
  };
  for (const auto& name : stale) std::ofstream(dir / name) << "left";
  for (const auto& name : kept) std::ofstream(dir / name) << "kept";
  const int live = ::open((dir / kept[0]).c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  const std::string prefix = (dir / "cards").string();
  PngSet set(prefix, ImageOptions{}, true);
  for (std::size_t number : {1, 2}) set.add(Page{}, number);
  set.finish();
  ::close(live);

  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert({"cards-001.png", "cards-002.png"});
  EXPECT_EQ(names, expected);
  EXPECT_EQ(content(dir / "cards-002.png"), render_png(Page{}, ImageOptions{}));
}

}  // namespace
}  // namespace card_preview
