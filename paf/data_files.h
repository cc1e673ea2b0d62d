#pragma once
// The three files of a PAF 2 database, in the order they are opened: their names as a new
// file is created (lower case, as the DOS program appends them to the data path), as DOS
// lists them, and their record lengths. An existing file is found in any letter case.

#include <array>
#include <cstddef>
#include <string_view>

#include "paf/records.h"

namespace paf {

enum class DataFile { kIndividuals, kNames, kMarriages };

struct DataFileInfo {
  DataFile file;
  std::string_view name;      // "indiv2.dat"
  std::string_view dos_name;  // "INDIV2.DAT"
  std::size_t record_length;
};

inline constexpr std::array<DataFileInfo, 3> kDataFiles = {{
    {DataFile::kIndividuals, "indiv2.dat", "INDIV2.DAT", kIndividualRecordLength},
    {DataFile::kNames, "name2.dat", "NAME2.DAT", kNameRecordLength},
    {DataFile::kMarriages, "marr2.dat", "MARR2.DAT", kMarriageRecordLength},
}};

inline const DataFileInfo& data_file(DataFile file) {
  return kDataFiles[static_cast<std::size_t>(file)];
}

}  // namespace paf
