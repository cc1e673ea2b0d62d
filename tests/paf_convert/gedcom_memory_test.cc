// build/paf-gedcom importing GEDCOM files of tens of megabytes shaped to cost the most memory
// (one value of megabytes in CONC lines, a record of a million lines, a million records): its
// peak memory stays within a few times the file's size. (Not under the sanitizers, whose own
// memory would be measured.)

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = 40u << 20;

// Writes a GEDCOM file: `head`, then `line` over and over to about kFileBytes, then the trailer.
void write_flood(const fs::path& path, const std::string& head,
                 const std::function<std::string(std::size_t)>& line) {
  std::ofstream out(path, std::ios::binary);
  out << "0 HEAD\n1 CHAR UTF-8\n" << head;
  std::size_t written = 0;
  for (std::size_t i = 0; written < kFileBytes; ++i) {
    const std::string text = line(i);
    out << text;
    written += text.size();
  }
  out << "0 TRLR\n";
}

// The peak resident memory of `paf-gedcom import FILE DIR`, in bytes, and its exit status.
std::pair<std::size_t, int> import_peak(const fs::path& file, const fs::path& dir) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(PAF_GEDCOM_BINARY, PAF_GEDCOM_BINARY, "import", file.c_str(), dir.c_str(),
          static_cast<char*>(nullptr));
    _exit(126);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return {static_cast<std::size_t>(usage.ru_maxrss) * 1024,
          WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(GedcomMemory, AnImportStaysWithinAFewTimesTheFileSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own memory would be measured";
#endif
  struct Case {
    const char* name;
    std::string head;
    std::function<std::string(std::size_t)> line;
  };
  const std::string x100(100, 'x');
  const Case cases[] = {
      {"a name of megabytes in CONC lines", "0 @I1@ INDI\n1 NAME John /Smith/\n",
       [&](std::size_t) { return "2 CONC " + x100 + "\n"; }},
      {"a note of megabytes in short CONC lines", "0 @I1@ INDI\n1 NAME A /B/\n1 NOTE n\n",
       [](std::size_t) { return std::string("2 CONC x\n"); }},
      {"a record of a million notes", "0 @I1@ INDI\n1 NAME A /B/\n",
       [](std::size_t) { return std::string("1 NOTE xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n"); }},
      {"a record of millions of tiny lines", "0 @I1@ INDI\n1 NAME A /B/\n",
       [](std::size_t) { return std::string("1 X\n"); }},
      {"millions of records", "0 @I1@ INDI\n1 NAME A /B/\n",
       [](std::size_t i) { return "0 @N" + std::to_string(i) + "@ NOTE\n"; }},
  };
  test_support::TempDir temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = temp / "flood.ged";
    write_flood(file, c.head, c.line);
    const std::size_t size = fs::file_size(file);
    fs::remove_all(temp / "db");
    const auto [peak, status] = import_peak(file, temp / "db");
    EXPECT_EQ(status, 0);
    EXPECT_LE(peak, 3 * size + (32u << 20)) << "peak " << peak << " for " << size << " bytes";
  }
}

}  // namespace
