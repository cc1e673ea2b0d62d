#pragma once
// The database the cards are printed from: a PAF 2 data directory, found by its DOS spelling
// as zeb finds it, or a GEDCOM file imported in memory by the converter's rules.

#include <filesystem>
#include <ostream>
#include <string>

#include "paf/records.h"
#include "platform/directory_lock.h"

namespace card_batch {

struct CardSource {
  paf::Database db;
  std::string description;  // for the summary: "the PAF 2 data in DIR", "FILE (GEDCOM)"
  bool imported = false;    // a GEDCOM file
  std::string full_report;  // a GEDCOM file's whole conversion report, every message in it
  // A data directory is locked (shared) for the whole run, so no program replaces its files
  // while the cards are made.
  platform::DirectoryLock lock;
};

// Opens `source` relative to `current_dir`. A directory must hold INDIV2.DAT (in any letter
// case); a missing NAME2.DAT or MARR2.DAT reads as empty, and nothing is created. A journal
// that a stopped program left in the directory is ended first; what the lock and the journal
// have to say (a wait, a replacement ended) goes to `notices`. A GEDCOM file's conversion
// report goes to `report`, its first 50 messages; where they are more, the report names
// `full_report_file` (the --report file, or "" for none) as the place of them all. Throws
// platform::ErrorStop naming the source.
CardSource open_card_source(const std::string& source, const std::filesystem::path& current_dir,
                            std::ostream& report, std::ostream& notices,
                            const std::string& full_report_file = {});

}  // namespace card_batch
