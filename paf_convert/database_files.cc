#include "paf_convert/database_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "paf_convert/conversion_report.h"

namespace paf_convert {
namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 3> kFileNames = {"indiv2.dat", "name2.dat", "marr2.dat"};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every entry of `dir` whose name is `name` in any letter case; the exact spelling first.
std::vector<fs::path> spellings(const fs::path& dir, const std::string& name) {
  std::vector<fs::path> found;
  std::error_code ec;
  if (fs::exists(dir / name, ec)) found.push_back(dir / name);
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string entry_name = entry.path().filename().string();
    if (entry_name != name && lower(entry_name) == name) found.push_back(entry.path());
  }
  return found;
}

std::string read_whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ConversionError("cannot read " + path.string() + ": " + std::strerror(errno));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw ConversionError("cannot read " + path.string());
  return bytes.str();
}

// Writes and flushes a file to disk; throws naming the file.
void write_and_sync(const fs::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw ConversionError("cannot write " + path.string() + ": " + std::strerror(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string reason = std::strerror(errno);
      ::close(fd);
      throw ConversionError("cannot write " + path.string() + ": " + reason);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    throw ConversionError("cannot write " + path.string() + ": " + std::strerror(errno));
  }
}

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

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A new empty directory beside `target`, with the permissions a plain mkdir would give.
fs::path temporary_directory_beside(const fs::path& target) {
  std::string pattern =
      (parent_of(target) / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    throw ConversionError("cannot create a temporary directory beside " + target.string() + ": " +
                          std::strerror(errno));
  }
  ::chmod(buffer.data(), 0777 & ~current_umask());
  return fs::path(buffer.data());
}

}  // namespace

paf::Database read_database(const fs::path& dir) {
  std::error_code ec;
  if (!fs::exists(dir, ec)) throw ConversionError(dir.string() + " does not exist");
  if (!fs::is_directory(dir, ec)) throw ConversionError(dir.string() + " is not a directory");
  std::array<std::string, 3> contents;
  for (std::size_t i = 0; i < kFileNames.size(); ++i) {
    const auto found = spellings(dir, kFileNames[i]);
    if (found.empty()) {
      throw ConversionError(dir.string() + " holds no PAF database: " + kFileNames[i] +
                            " not found");
    }
    contents[i] = read_whole_file(found.front());
  }
  return paf::Database(
      platform::RecordFile::from_bytes(std::move(contents[0]), paf::kIndividualRecordLength),
      platform::RecordFile::from_bytes(std::move(contents[1]), paf::kNameRecordLength),
      platform::RecordFile::from_bytes(std::move(contents[2]), paf::kMarriageRecordLength));
}

void write_database(const paf::DatabaseBuilder& database, const fs::path& given_dir, bool force) {
  const fs::path dir = without_trailing_separator(given_dir);
  std::error_code ec;
  const bool exists = fs::exists(dir, ec);
  bool empty = true;
  if (exists) {
    if (!fs::is_directory(dir, ec))
      throw ConversionError(dir.string() + " exists and is not a directory");
    empty = fs::is_empty(dir, ec);
    if (ec) throw ConversionError("cannot read " + dir.string() + ": " + ec.message());
    if (!empty && !force) {
      throw ConversionError(dir.string() +
                            " is not empty; give --force to replace its database files");
    }
  } else {
    fs::create_directories(parent_of(dir), ec);
    if (ec) throw ConversionError("cannot create " + parent_of(dir).string() + ": " + ec.message());
  }

  const fs::path temp = temporary_directory_beside(dir);
  try {
    const std::array<std::string, 3> contents = {database.individual_bytes(), database.name_bytes(),
                                                 database.marriage_bytes()};
    for (std::size_t i = 0; i < kFileNames.size(); ++i)
      write_and_sync(temp / kFileNames[i], contents[i]);
    if (!exists) {
      // A new directory appears whole, in one step.
      if (::rename(temp.c_str(), dir.c_str()) != 0) {
        throw ConversionError("cannot create " + dir.string() + ": " + std::strerror(errno));
      }
      return;
    }
    for (const char* name : kFileNames) {
      const auto old_spellings = spellings(dir, name);
      if (::rename((temp / name).c_str(), (dir / name).c_str()) != 0) {
        throw ConversionError("cannot replace " + (dir / name).string() + ": " +
                              std::strerror(errno));
      }
      // A copy under another letter case would hide or shadow the new file.
      for (const fs::path& old : old_spellings) {
        if (old.filename() != name) fs::remove(old, ec);
      }
    }
    fs::remove_all(temp, ec);
  } catch (...) {
    fs::remove_all(temp, ec);
    throw;
  }
}

void write_file_atomically(const fs::path& given_path, const std::string& bytes) {
  const fs::path path = without_trailing_separator(given_path);
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw ConversionError(path.string() + " is a directory");
  const fs::path temp = temporary_directory_beside(path);
  try {
    const fs::path file = temp / path.filename();
    write_and_sync(file, bytes);
    if (::rename(file.c_str(), path.c_str()) != 0) {
      throw ConversionError("cannot write " + path.string() + ": " + std::strerror(errno));
    }
  } catch (...) {
    fs::remove_all(temp, ec);
    throw;
  }
  fs::remove_all(temp, ec);
}

}  // namespace paf_convert
