// The file writers on arbitrary sequences of writes into one directory that also holds
// symlinks, subdirectories and leftovers of earlier writes: platform::replace_file with every
// combination of options, platform::replace_files_together (the converter's database), the
// code files of escgen, the output files of zeb-preview and the converter's database and
// name index. After each write the new content is there and nothing else changed; after a
// refused or failed one, nothing changed at all; no temporary file or staging directory is
// ever left behind, and no file a symlink names is ever written through it. The directory is
// on /dev/shm where there is one, so that syncing costs nothing.
//
// Input layout: operation bytes, each followed by what it reads:
//   0 replace one file: name byte, options byte, one-byte length and content
//   1 replace a set: a byte of which of the three names, then a content for each
//   2 make the name a symlink to "victim" (name byte)
//   3 make the name a directory (name byte)
//   4 remove the name (name byte)
//   5 escgen's code file: name byte, content;  6 zeb-preview's output: name byte, content
//   7 paf-gedcom's database (a byte: --force), then its name index
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "card_preview/output_file.h"
#include "escape_codes/code_file.h"
#include "paf_convert/conversion_report.h"
#include "paf_convert/database_files.h"
#include "paf_convert/name_index.h"
#include "platform/error_stop.h"
#include "platform/files.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/worked_example_family.h"

namespace {

namespace fs = std::filesystem;
using fuzz::check;

constexpr const char* kNames[] = {"a", "B", "b", "indiv2.dat", "NAME2.DAT", "marr2.dat"};
constexpr const char* kSet[] = {"indiv2.dat", "name2.dat", "marr2.dat"};

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything under `dir`: each entry's kind and, for files, the content.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (e.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_directory()) {
      entries[name] = "dir";
    } else {
      entries[name] = "file " + read(e.path());
    }
  }
  return entries;
}

void check_no_leftovers(const fs::path& dir) {
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    check(e.path().filename().string()[0] != '.', "a temporary file or directory is left");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path dir = fuzz::scratch_dir() / "w";
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directories(dir / "db");
  std::ofstream(dir / "victim") << "victim";

  fuzz::FuzzInput input(data, size);
  for (int steps = 0; !input.empty() && steps < 64; ++steps) {
    const std::uint8_t op = input.byte() % 8;
    const fs::path name = dir / "db" / kNames[input.byte() % std::size(kNames)];
    const auto before = snapshot(dir);
    switch (op) {
      case 0: {
        const std::uint8_t bits = input.byte();
        platform::ReplaceOptions options;
        options.replace_existing = bits & 1;
        options.refuse_write_protected = bits & 2;
        options.keep_mode = bits & 4;
        const std::string content = input.short_text();
        const bool existed = fs::exists(fs::symlink_status(name));
        try {
          platform::replace_file(name, content, options);
          check(!existed || options.replace_existing, "an existing file replaced unasked");
          check(fs::is_regular_file(fs::symlink_status(name)), "the target is no regular file");
          check(read(name) == content, "the replaced file holds other bytes");
          check(read(dir / "victim") == "victim", "written through a symlink");
        } catch (const platform::FileError&) {
          check(snapshot(dir) == before, "a refused or failed write changed something");
        }
        break;
      }
      case 1: {
        const std::uint8_t which = input.byte();
        std::vector<platform::NamedContent> files;
        for (int i = 0; i < 3; ++i) {
          if (which & (1 << i)) files.push_back({kSet[i], input.short_text()});
        }
        try {
          platform::replace_files_together(dir / "db", files);
          for (const auto& f : files) {
            check(read(dir / "db" / f.name) == f.bytes, "a file of the set holds other bytes");
          }
        } catch (const platform::FileError&) {
          check(snapshot(dir) == before, "a set that failed changed something");
        }
        break;
      }
      case 2:
        if (!fs::exists(fs::symlink_status(name))) fs::create_symlink(dir / "victim", name);
        break;
      case 3:
        if (!fs::exists(fs::symlink_status(name))) fs::create_directory(name);
        break;
      case 4:
        fs::remove_all(name, ignored);
        break;
      case 5: {
        const std::string content = input.short_text();
        try {
          escape_codes::write_code_file(dir / "db", name.filename().string(), content);
          check(read(platform::find_dos_name(dir / "db", name.filename().string())) == content,
                "the code file holds other bytes");
        } catch (const platform::ErrorStop&) {
          check(snapshot(dir) == before, "a code file that failed changed something");
        }
        break;
      }
      case 6: {
        const std::string content = input.short_text();
        try {
          card_preview::write_output_file(name.string(), content);
          check(read(name) == content, "the output file holds other bytes");
        } catch (const platform::ErrorStop&) {
          check(snapshot(dir) == before, "an output file that failed changed something");
        }
        break;
      }
      default: {
        const bool force = input.byte() & 1;
        const paf::DatabaseBuilder family = worked_example::family();
        try {
          paf_convert::write_database(family, dir / "db", force, {});
          const paf::Database db = paf_convert::read_database(dir / "db");
          check(!paf_convert::name_index(db, paf_convert::IndexOrder::kName).empty(),
                "no name index");
        } catch (const paf_convert::ConversionError&) {
          check(snapshot(dir) == before, "a database that failed changed something");
        }
        break;
      }
    }
    check(read(dir / "victim") == "victim", "written through a symlink");
    check_no_leftovers(dir);
  }
  return 0;
}
