#include "card_batch/card_source.h"

#include <cerrno>
#include <string>

#include "card_batch/batch_error.h"
#include "paf_convert/conversion_report.h"
#include "paf_convert/gedcom_import.h"
#include "paf_convert/gedcom_reader.h"
#include "paf_convert/text_encoding.h"
#include "platform/dos_path.h"
#include "platform/error_stop.h"
#include "platform/file_journal.h"
#include "platform/files.h"
#include "platform/record_file.h"

namespace card_batch {
namespace {

namespace fs = std::filesystem;

platform::RecordFile record_file(const fs::path& dir, std::string_view name, std::size_t length,
                                 bool required, const std::string& source) {
  const fs::path path = platform::find_dos_name(dir, name);
  std::error_code error;
  if (!fs::exists(path, error)) {
    if (required) {
      throw BatchError(source + " is not a PAF 2 data directory: it holds no INDIV2.DAT");
    }
    return platform::RecordFile::from_bytes("", length);
  }
  try {
    return platform::RecordFile::open(path, length);
  } catch (const platform::ErrorStop& stop) {
    throw BatchError("cannot read the database: " + std::string(stop.what()));
  }
}

platform::DirectoryLock lock_directory(const fs::path& dir, std::ostream& report) {
  platform::RecoveryNotices notices;
  const auto say = [&report](const std::string& text) {
    report << "zeb-cards: " << text << std::endl;
  };
  notices.waiting = say;
  notices.warning = say;
  notices.recovered = say;
  try {
    return platform::lock_and_recover(dir, platform::LockMode::kShared, notices);
  } catch (const platform::FileError& error) {
    throw BatchError("cannot read the database: " + error.path().string() + ": " + error.reason());
  }
}

CardSource open_directory(const fs::path& dir, const std::string& source, std::ostream& report) {
  platform::DirectoryLock lock = lock_directory(dir, report);
  platform::RecordFile individuals =
      record_file(dir, "indiv2.dat", paf::kIndividualRecordLength, true, source);
  platform::RecordFile names = record_file(dir, "name2.dat", paf::kNameRecordLength, false, source);
  platform::RecordFile marriages =
      record_file(dir, "marr2.dat", paf::kMarriageRecordLength, false, source);
  return CardSource{paf::Database(std::move(individuals), std::move(names), std::move(marriages)),
                    "the PAF 2 data in " + dir.string(), std::move(lock)};
}

std::string read_gedcom_file(const fs::path& path) {
  try {
    return platform::read_whole_file(path, paf_convert::kGedcomFileSizeLimit);
  } catch (const platform::FileError& error) {
    throw BatchError("cannot read " + path.string() + ": " + error.reason() +
                     (error.error() == EFBIG ? " (the limit for a GEDCOM file)" : ""));
  }
}

CardSource import_gedcom_file(const fs::path& path, std::ostream& report) {
  try {
    const paf_convert::GedcomFile gedcom(read_gedcom_file(path));
    paf_convert::ImportResult result = paf_convert::import_gedcom(gedcom);
    if (result.individuals == 0 && result.families == 0) {
      throw BatchError(path.string() + " does not import: it holds no individuals or families");
    }
    paf_convert::print_warnings(report, result.report);
    report << "Imported " << path.string() << " in memory (character set "
           << paf_convert::charset_display_name(gedcom.charset()) << ", " << gedcom.charset_source()
           << "): " << result.individuals << " individuals, " << result.families << " families\n";
    paf_convert::print_report(report, result.report);
    return CardSource{result.database.database(), path.string() + " (GEDCOM)", {}};
  } catch (const paf_convert::ConversionError& error) {
    throw BatchError(path.string() + " does not import: " + error.what());
  }
}

}  // namespace

CardSource open_card_source(const std::string& source, const fs::path& current_dir,
                            std::ostream& report) {
  const fs::path path = platform::resolve_dos_path(source, current_dir);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (fs::is_directory(status)) return open_directory(path, source, report);
  if (fs::exists(status)) return import_gedcom_file(path, report);
  throw BatchError(source + ": no such data directory or GEDCOM file");
}

}  // namespace card_batch
