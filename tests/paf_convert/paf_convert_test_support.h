#pragma once
// Shared helpers of the converter tests: fixture files, imports in memory, texts of records.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "paf/records.h"
#include "paf_convert/gedcom_import.h"
#include "paf_convert/gedcom_reader.h"
#include "paf_convert/paf_record_text.h"

namespace paf_convert_test {

inline std::string fixture_path(const std::string& name) {
  return std::string(PAF_CONVERT_FIXTURES) + "/" + name;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline paf_convert::ImportResult import_text(const std::string& gedcom) {
  return paf_convert::import_gedcom(paf_convert::GedcomFile(gedcom));
}

// The raw code page 437 text of a name pointer, up to its first NUL.
inline std::string stored(const paf::Database& db, std::uint16_t pointer) {
  if (pointer == 0) return {};
  const auto field = db.name(pointer).text_field();
  std::string text;
  for (unsigned char c : field) {
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

// Place levels 1 to 4 as stored, "" for an absent level.
inline std::array<std::string, 4> levels(const paf::Database& db, const paf::PlaceField& place) {
  std::array<std::string, 4> out;
  for (int i = 0; i < 4; ++i) out[i] = stored(db, place.levels[i]);
  return out;
}

// A fresh, empty scratch directory for one test.
inline std::filesystem::path scratch_directory(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("paf_convert_test_" + std::to_string(::getpid()) + "_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace paf_convert_test
