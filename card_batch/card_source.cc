/*
 * Turns the source named on the command line into an open database with a description for the
 * summary. open_card_source resolves the name, asks the file system once what stands there, and
 * hands a directory to open_directory and whatever else exists to import_gedcom_file. The first
 * path gives a locked database, the second one built in memory with its conversion report. Both
 * turn the errors they catch from the layers below into platform::ErrorStop, worded with the
 * source or its path.
 */
#include "card_batch/card_source.h"

#include <cerrno>
#include <sstream>
#include <string>

#include "paf/open_database.h"
#include "paf_convert/conversion_report.h"
#include "paf_convert/gedcom_import.h"
#include "paf_convert/gedcom_reader.h"
#include "platform/dos_path.h"
#include "platform/error_stop.h"
#include "platform/files.h"

namespace card_batch {
namespace {

namespace fs = std::filesystem;

// What the directory's lock and its journal have to say, on the report stream.
paf::OpenNotices notices_to(std::ostream& report) {
  paf::OpenNotices notices;
  // The callback holds the stream by reference and is copied into all three notices, so the stream
  // must outlive them.
  const auto say = [&report](const std::string& text) {
    // std::endl flushes, so that word of a wait is on the screen while the wait lasts.
    report << "zeb-cards: " << text << std::endl;
  };
  notices.waiting = say;
  notices.warning = say;
  notices.recovered = say;
  return notices;
}

CardSource open_directory(const fs::path& dir, const std::string& source, std::ostream& report) {
  try {
    // Filled in by open_database and then moved into the result, so that the lock lasts as long as
    // the CardSource and not just this call.
    platform::DirectoryLock lock;
    paf::Database db = paf::open_database(dir, paf::kNeedIndividuals, notices_to(report), &lock);
    return CardSource{std::move(db), "the PAF 2 data in " + dir.string(), false, "",
                      std::move(lock)};
  } catch (const paf::DatabaseError& error) {
    // The directory was there when open_card_source looked, but it can vanish before it is opened;
    // the first two cases then give the same message as a name that never existed.
    switch (error.fault()) {
      case paf::DatabaseFault::kNoDirectory:
      case paf::DatabaseFault::kNotADirectory:
        throw platform::ErrorStop(source + ": no such data directory or GEDCOM file");
      case paf::DatabaseFault::kFileMissing:
        throw platform::ErrorStop(source + " is not a PAF 2 data directory: it holds no " +
                                  std::string(paf::data_file(*error.file()).dos_name));
      default:
        throw platform::ErrorStop("cannot read the database: " + std::string(error.what()));
    }
  }
}

std::string read_gedcom_file(const fs::path& path) {
  try {
    return platform::read_whole_stream(path, paf_convert::kGedcomFileSizeLimit);
  } catch (const platform::FileError& error) {
    std::string reason = error.reason();
    // EFBIG alone does not tell the user which limit was met, so the message adds it.
    if (error.error() == EFBIG) reason += " (the limit for a GEDCOM file)";
    throw platform::ErrorStop("cannot read " + path.string() + ": " + reason);
  }
}

CardSource import_gedcom_file(const fs::path& path, std::ostream& report,
                              const std::string& full_report_file) {
  try {
    const paf_convert::GedcomFile gedcom(read_gedcom_file(path));
    paf_convert::ImportResult result = paf_convert::import_gedcom(gedcom);
    // Both counts must be zero for a refusal: a file with families but no individuals goes on. The
    // test comes before anything is printed, so a refused file leaves no report.
    if (result.individuals == 0 && result.families == 0) {
      throw platform::ErrorStop(path.string() +
                                " does not import: it holds no individuals or families");
    }
    // Run twice over one result: cut to 50 messages for the report stream, then with every message
    // into a string that CardSource carries.
    const auto print = [&](std::ostream& to, std::size_t limit) {
      paf_convert::print_warnings(to, result.report);
      to << "Imported " << path.string() << " in memory (" << gedcom.description()
         << "): " << result.individuals << " individuals, " << result.families << " families\n";
      paf_convert::print_report(to, result.report, limit, full_report_file);
    };
    print(report, 50);
    std::ostringstream full;
    print(full, paf_convert::kAllMessages);
    // The empty lock is deliberate: the database lives in memory and has no directory to guard.
    return CardSource{
        result.database.database(), path.string() + " (GEDCOM)", true, full.str(), {}};
  } catch (const paf_convert::ConversionError& error) {
    throw platform::ErrorStop(path.string() + " does not import: " + error.what());
  }
}

}  // namespace

CardSource open_card_source(const std::string& source, const fs::path& current_dir,
                            std::ostream& report, std::ostream& notices,
                            const std::string& full_report_file) {
  const fs::path path = platform::resolve_dos_path(source, current_dir);
  std::error_code error;
  // With an error code given, this does not throw for a missing path; such a path fails both tests
  // below and reaches the last line.
  const fs::file_status status = fs::status(path, error);
  if (fs::is_directory(status)) return open_directory(path, source, notices);
  if (fs::exists(status)) return import_gedcom_file(path, report, full_report_file);
  throw platform::ErrorStop(source + ": no such data directory or GEDCOM file");
}

}  // namespace card_batch
