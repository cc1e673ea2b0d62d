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
  // A data directory is locked (shared) for the whole run, so no program replaces its files
  // while the cards are made.
  platform::DirectoryLock lock;
};

// Opens `source` relative to `current_dir`. A directory must hold INDIV2.DAT (in any letter
// case); a missing NAME2.DAT or MARR2.DAT reads as empty, and nothing is created. A journal
// that a stopped program left in the directory is ended first. A GEDCOM file's conversion
// report goes to `report`, what the lock and the journal have to say (a wait, a replacement
// ended) to `notices`. Throws platform::ErrorStop naming the source.
CardSource open_card_source(const std::string& source, const std::filesystem::path& current_dir,
                            std::ostream& report, std::ostream& notices);

}  // namespace card_batch
