#include "paf_convert/database_files.h"

#include <array>

#include "paf_convert/conversion_report.h"
#include "platform/file_journal.h"

namespace paf_convert {
namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 3> kFileNames = {"indiv2.dat", "name2.dat", "marr2.dat"};
constexpr std::array<std::size_t, 3> kRecordLengths = {
    paf::kIndividualRecordLength, paf::kNameRecordLength, paf::kMarriageRecordLength};
// PAF numbers records with 16 bits: no pointer reaches past record 65,537 of a file (the first
// is PAF's own), so a larger file is no PAF file (or a sparse file that would fill memory).
constexpr std::uint64_t kRecordsReached = 65537;

// "db/" names the directory "db".
fs::path without_trailing_separator(const fs::path& path) {
  fs::path p = path.lexically_normal();
  if (p.has_filename() || !p.has_parent_path() || p == p.root_path()) return p;
  return p.parent_path();
}

fs::path parent_of(const fs::path& path) {
  fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// The message of a file operation that failed, in the converter's words.
[[noreturn]] void convert_error(const platform::FileError& error) {
  const std::string what = error.path().string() + ": " + error.reason();
  switch (error.step()) {
    case platform::FileStep::kRead:
      throw ConversionError("cannot read " + what);
    case platform::FileStep::kCreate:
      throw ConversionError("cannot create " + what);
    case platform::FileStep::kReplace:
      throw ConversionError("cannot replace " + what);
    case platform::FileStep::kWrite:
    case platform::FileStep::kRefused:
      break;
  }
  throw ConversionError("cannot write " + what);
}

}  // namespace

paf::Database read_database(const fs::path& dir) {
  std::error_code ec;
  if (!fs::exists(dir, ec)) throw ConversionError(dir.string() + " does not exist");
  if (!fs::is_directory(dir, ec)) throw ConversionError(dir.string() + " is not a directory");
  std::array<std::string, 3> contents;
  for (std::size_t i = 0; i < kFileNames.size(); ++i) {
    const auto found = platform::find_dos_spelling(dir, kFileNames[i]);
    if (!found) {
      throw ConversionError(dir.string() + " holds no PAF database: " + kFileNames[i] +
                            " not found");
    }
    try {
      contents[i] = platform::read_whole_file(dir / *found, kRecordsReached * kRecordLengths[i]);
    } catch (const platform::FileError& error) {
      convert_error(error);
    }
  }
  return paf::Database(
      platform::RecordFile::from_bytes(std::move(contents[0]), paf::kIndividualRecordLength),
      platform::RecordFile::from_bytes(std::move(contents[1]), paf::kNameRecordLength),
      platform::RecordFile::from_bytes(std::move(contents[2]), paf::kMarriageRecordLength));
}

void write_database(const paf::DatabaseBuilder& database, const fs::path& given_dir, bool force,
                    const platform::RecoveryNotices& notices) {
  const fs::path dir = without_trailing_separator(given_dir);
  const std::vector<platform::NamedContent> files = {{kFileNames[0], database.individual_bytes()},
                                                     {kFileNames[1], database.name_bytes()},
                                                     {kFileNames[2], database.marriage_bytes()}};
  const auto refuse_not_empty = [&] {
    throw ConversionError(dir.string() +
                          " is not empty; give --force to replace its database files");
  };
  std::error_code ec;
  if (!fs::exists(dir, ec)) {
    fs::create_directories(parent_of(dir), ec);
    if (ec) throw ConversionError("cannot create " + parent_of(dir).string() + ": " + ec.message());
    try {
      platform::replace_files_together(dir, files);
      return;
    } catch (const platform::FileError& error) {
      // Another program made the directory meanwhile: it is an existing one now.
      if (error.step() != platform::FileStep::kRefused) convert_error(error);
      if (!force) refuse_not_empty();
    }
  }
  if (!fs::is_directory(dir, ec)) {
    throw ConversionError(dir.string() + " exists and is not a directory");
  }
  try {
    // One writer at a time, and what a stopped one left is ended first. Whether the directory
    // is empty is judged under the lock, so two imports without --force cannot both fill it.
    const platform::DirectoryLock lock =
        platform::lock_and_recover(dir, platform::LockMode::kExclusive, notices);
    const bool empty = fs::is_empty(dir, ec);
    if (ec) throw ConversionError("cannot read " + dir.string() + ": " + ec.message());
    if (!empty && !force) refuse_not_empty();
    platform::replace_files_together(dir, files);
  } catch (const platform::FileError& error) {
    convert_error(error);
  }
}

void write_output_file(const fs::path& given_path, bool force,
                       const std::function<void(platform::FileSink&)>& produce) {
  const fs::path path = without_trailing_separator(given_path);
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw ConversionError(path.string() + " is a directory");
  platform::ReplaceOptions options;
  options.replace_existing = force;
  try {
    platform::replace_file(path, produce, options);
  } catch (const platform::FileError& error) {
    if (error.step() == platform::FileStep::kRefused) {
      throw ConversionError(path.string() + " exists; give --force to replace it");
    }
    convert_error(error);
  }
}

}  // namespace paf_convert
