/*
 * Turns pages into numbered PNG files, one background job each. The constructor first clears the
 * set's leftover temporaries, before a job can make new ones. add() then queues a job that draws
 * and writes one image, and finish() waits for the jobs before it syncs the directory.
 */
#include "card_preview/png_set.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include "card_preview/output_file.h"
#include "platform/files.h"

namespace card_preview {
namespace {

std::filesystem::path directory_of_set(const std::string& prefix) {
  const std::filesystem::path dir = std::filesystem::path(prefix).parent_path();
  // The prefix "out/cards" gives "out", while plain "cards" has no directory part and means the
  // current one.
  return dir.empty() ? std::filesystem::path(".") : dir;
}

// True for `base` ("NAME-") followed by three or more digits and ".png": the names
// png_file_name gives.
bool png_of_set(std::string_view name, std::string_view base) {
  constexpr std::string_view kPng = ".png";
  // The length test comes first so that the subtraction below can't wrap around. With base
  // "cards-", the name "cards-001.png" has exactly the least length, 6 + 3 + 4 = 13.
  if (name.size() < base.size() + 3 + kPng.size() || name.substr(0, base.size()) != base ||
      name.substr(name.size() - kPng.size()) != kPng) {
    return false;
  }
  const std::string_view digits = name.substr(base.size(), name.size() - base.size() - kPng.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Two for each image thread wait, so that memory stays flat.
BackgroundCommit make_files(int threads) {
  return BackgroundCommit(2 * static_cast<std::size_t>(threads), threads);
}

}  // namespace

PngSet::PngSet(std::string prefix, ImageOptions image, bool replace_existing)
    : prefix_(std::move(prefix)),
      image_(image),
      replace_existing_(replace_existing),
      files_(make_files(image_threads())) {
  const std::string base = std::filesystem::path(prefix_).filename().string() + "-";
  platform::remove_stale_temporaries(
      directory_of_set(prefix_), [&base](std::string_view name) { return png_of_set(name, base); });
}

void PngSet::add(Page page, std::size_t number) {
  // The job owns its page and name but reads the options through `this`, so the set must neither
  // move nor end while jobs run.
  files_.commit([this, page = std::move(page), name = png_file_name(prefix_, number)] {
    auto file = std::make_unique<OutputFile>(name, replace_existing_, true);
    file->write(render_png(page, image_));
    return file;
  });
}

void PngSet::finish() {
  files_.finish();
  platform::sync_directory(directory_of_set(prefix_));
}

}  // namespace card_preview
