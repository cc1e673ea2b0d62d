// The opener of a database: each policy against the states a data directory is found in.

#include "paf/open_database.h"

#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace paf {
namespace {

namespace fs = std::filesystem;

// Each file's record 1 is filled with its own letter, so a read shows which file it came from.
void write_data_file(const fs::path& path, DataFile file) {
  // The letter is picked by the numeric value of the DataFile, so the enumerators must stay in the
  // order individuals, names, marriages. The file is exactly one record long, which leaves record
  // 2 past its end.
  const DataFileInfo& info = data_file(file);
  test_support::write_file(path, std::string(info.record_length, "INM"[static_cast<int>(file)]));
}

// Uses the names from kDataFiles, which are the lower-case spellings. Cases that want capitals
// write their files one by one.
void write_all(const fs::path& dir) {
  for (const DataFileInfo& info : kDataFiles) write_data_file(dir / info.name, info.file);
}

// With the error code, a path that is missing or is no directory gives an empty set instead of an
// exception. The states without a directory depend on this, since the test lists the path before
// and after the open.
std::set<std::string> entries(const fs::path& dir) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& e : fs::directory_iterator(dir, ignored)) names.insert(e.path().filename());
  return names;
}

// What record 1 of each file reads: its letter, or '-' for zeros.
std::string first_records(const Database& db) {
  // A record that is not in the file reads as zeros, so an absent or newly created file shows as
  // '-'. A directory without NAME2.DAT gives "I-M".
  std::string reads;
  reads +=
      db.individual_record(1).bytes[0] ? static_cast<char>(db.individual_record(1).bytes[0]) : '-';
  reads += db.name_record(1).bytes[0] ? static_cast<char>(db.name_record(1).bytes[0]) : '-';
  reads += db.marriage_record(1).bytes[0] ? static_cast<char>(db.marriage_record(1).bytes[0]) : '-';
  return reads;
}

// What one open gives: the database, reading `reads`, with the entries `created` added; or a
// fault concerning `file`.
struct Outcome {
  // An expected outcome with empty reads and no fault, as {} makes it, marks a combination that
  // the test skips.
  std::string reads;
  std::set<std::string> created;
  std::optional<DatabaseFault> fault;
  std::optional<DataFile> file;
};

// Expects a successful open; by default it must add nothing to the directory.
Outcome opens(std::string reads, std::set<std::string> created = {}) {
  return {std::move(reads), std::move(created), std::nullopt, std::nullopt};
}
// Expects a fault and no new entries. Without a file the fault concerns the directory itself.
Outcome fails(DatabaseFault fault, std::optional<DataFile> file = std::nullopt) {
  return {"", {}, fault, file};
}

constexpr DataFile kIndiv = DataFile::kIndividuals;
constexpr DataFile kNames = DataFile::kNames;
constexpr DataFile kMarr = DataFile::kMarriages;
using F = DatabaseFault;

// One state of the directory with the outcome expected under each of the three policies. The
// outcomes are positional in the table below: create missing, need individuals, need all whole.
struct Case {
  const char* state;
  // Builds the state in `top`; returns the directory to open.
  std::function<fs::path(const fs::path& top)> make;
  Outcome create_missing;     // kCreateMissingFiles (zeb)
  Outcome need_individuals;   // kNeedIndividuals (zeb-cards)
  Outcome need_all_whole;     // kNeedAllFilesWhole (the converter)
  bool needs_a_user = false;  // permissions mean nothing to root
};

// Creating a directory that already exists is no error here, so a case may call this as often as
// it needs the path.
fs::path data(const fs::path& top) {
  fs::create_directories(top / "data");
  return top / "data";
}

const std::vector<Case>& cases() {
  static const std::vector<Case> kCases = {
      {"all three in lower case",
       [](const fs::path& top) {
         write_all(data(top));
         return data(top);
       },
       opens("INM"), opens("INM"), opens("INM")},
      {"DOS capitals",
       [](const fs::path& top) {
         // The three spellings differ on purpose: names are matched without regard to case, and
         // under the creating policy no lower-case twin may appear beside them.
         write_data_file(data(top) / "INDIV2.DAT", kIndiv);
         write_data_file(data(top) / "Name2.Dat", kNames);
         write_data_file(data(top) / "MARR2.DAT", kMarr);
         return data(top);
       },
       opens("INM"), opens("INM"), opens("INM")},
      {"an exact spelling beside a capital one",
       [](const fs::path& top) {
         write_all(data(top));
         // Both spellings are present, and the exact one must win. Had the capital file been
         // opened, record 1 would read X instead of I.
         test_support::write_file(data(top) / "INDIV2.DAT", std::string(92, 'X'));
         return data(top);
       },
       opens("INM"), opens("INM"), opens("INM")},
      {"a link to a regular file",
       [](const fs::path& top) {
         write_all(data(top));
         // The target lies in top, outside the directory that is opened, so the data can be
         // reached only through the link.
         fs::rename(data(top) / "name2.dat", top / "elsewhere.dat");
         fs::create_symlink(top / "elsewhere.dat", data(top) / "name2.dat");
         return data(top);
       },
       opens("INM"), opens("INM"), opens("INM")},
      {"an empty directory", [](const fs::path& top) { return data(top); },
       opens("---", {"indiv2.dat", "name2.dat", "marr2.dat"}), fails(F::kFileMissing, kIndiv),
       fails(F::kFileMissing, kIndiv)},
      {"no NAME2.DAT",
       [](const fs::path& top) {
         write_all(data(top));
         // The three policies part here: the first creates the file, the second opens without it
         // and leaves the directory as it was, and the third refuses.
         fs::remove(data(top) / "name2.dat");
         return data(top);
       },
       opens("I-M", {"name2.dat"}), opens("I-M"), fails(F::kFileMissing, kNames)},
      {"no MARR2.DAT beside capitals",
       [](const fs::path& top) {
         // The created file gets its lower-case name even though its neighbours are in capitals.
         write_data_file(data(top) / "INDIV2.DAT", kIndiv);
         write_data_file(data(top) / "NAME2.DAT", kNames);
         return data(top);
       },
       opens("IN-", {"marr2.dat"}), opens("IN-"), fails(F::kFileMissing, kMarr)},
      {"a directory named INDIV2.DAT, no NAME2.DAT",
       [](const fs::path& top) {
         write_all(data(top));
         fs::remove(data(top) / "indiv2.dat");
         fs::remove(data(top) / "name2.dat");
         // The directory matches the name of the data file, so it counts as found and not as
         // missing. Reading by record rejects its type, while reading whole fails in the read
         // itself, hence the different fault.
         fs::create_directories(data(top) / "INDIV2.DAT");
         return data(top);
       },
       // Nothing is created after the file that stops the open.
       fails(F::kNotRegularFile, kIndiv), fails(F::kNotRegularFile, kIndiv),
       fails(F::kCannotRead, kIndiv)},
      {"a FIFO named marr2.dat",
       [](const fs::path& top) {
         write_all(data(top));
         fs::remove(data(top) / "marr2.dat");
         // A failed mkfifo throws, because going on without the FIFO would test the state of a
         // missing file under the wrong name.
         if (mkfifo((data(top) / "marr2.dat").c_str(), 0600) != 0)
           throw fs::filesystem_error("mkfifo", std::error_code(errno, std::generic_category()));
         return data(top);
       },
       // The converter reads its files whole and would wait for a writer: not tried here.
       fails(F::kNotRegularFile, kMarr),
       fails(F::kNotRegularFile, kMarr),
       {}},
      {"a link to /dev/zero named name2.dat",
       [](const fs::path& top) {
         write_all(data(top));
         fs::remove(data(top) / "name2.dat");
         // The device never reaches an end, so reading it whole would not finish. That is why the
         // last outcome is left empty.
         fs::create_symlink("/dev/zero", data(top) / "name2.dat");
         return data(top);
       },
       fails(F::kNotRegularFile, kNames),
       fails(F::kNotRegularFile, kNames),
       {}},
      {"a dangling link named indiv2.dat",
       [](const fs::path& top) {
         write_all(data(top));
         fs::remove(data(top) / "indiv2.dat");
         // The link itself is a directory entry, so the file is not reported as missing although
         // its target is. Creating through the link would put gone.dat into top.
         fs::create_symlink(top / "gone.dat", data(top) / "indiv2.dat");
         return data(top);
       },
       // Never a new file in the link's place.
       fails(F::kCannotOpen, kIndiv), fails(F::kCannotOpen, kIndiv), fails(F::kCannotRead, kIndiv)},
      {"an unreadable NAME2.DAT",
       [](const fs::path& top) {
         write_all(data(top));
         // Root can read the file in spite of its permissions, so the case carries the final true
         // and is skipped for that user.
         fs::permissions(data(top) / "name2.dat", fs::perms::none);
         return data(top);
       },
       fails(F::kCannotOpen, kNames), fails(F::kCannotOpen, kNames), fails(F::kCannotRead, kNames),
       true},
      {"no directory", [](const fs::path& top) { return top / "nowhere"; }, fails(F::kNoDirectory),
       fails(F::kNoDirectory), fails(F::kNoDirectory)},
      {"a file in place of the directory",
       [](const fs::path& top) {
         test_support::write_file(top / "data", "x");
         return top / "data";
       },
       fails(F::kNotADirectory), fails(F::kNotADirectory), fails(F::kNotADirectory)},
  };
  return kCases;
}

// Pairs a policy with a pointer to the member of Case that holds its expected outcome, so one loop
// can serve all three columns.
struct PolicyColumn {
  const char* name;
  const OpenPolicy& policy;
  Outcome Case::*expected;
};

TEST(OpenDatabase, EachPolicyAgainstEachStateOfTheDirectory) {
  const PolicyColumn columns[] = {
      {"create missing files", kCreateMissingFiles, &Case::create_missing},
      {"need individuals", kNeedIndividuals, &Case::need_individuals},
      {"need all files whole", kNeedAllFilesWhole, &Case::need_all_whole},
  };
  for (const Case& c : cases()) {
    for (const PolicyColumn& column : columns) {
      const Outcome& expected = c.*column.expected;
      if (expected.reads.empty() && !expected.fault) continue;  // not tried
      SCOPED_TRACE(std::string(c.state) + ", " + column.name);
      if (c.needs_a_user && geteuid() == 0) continue;
      // A new directory for each pair of state and policy: files created under the first policy
      // would otherwise be found by the next.
      test_support::TempDir temp;
      const fs::path dir = c.make(temp.path());
      const std::set<std::string> before = entries(dir);
      try {
        const Database db = open_database(dir, column.policy);
        EXPECT_FALSE(expected.fault) << "opened";
        EXPECT_EQ(first_records(db), expected.reads);
      } catch (const DatabaseError& error) {
        // This must be an ASSERT, because the next line dereferences the optional fault. A failure
        // ends the whole test, not just this case.
        ASSERT_TRUE(expected.fault) << error.what();
        EXPECT_EQ(error.fault(), *expected.fault) << error.what();
        EXPECT_EQ(error.file(), expected.file) << error.what();
        if (expected.file) {
          EXPECT_EQ(error.path().parent_path(), dir);
          const std::string name = error.path().filename();
          // The path in the error carries the spelling found on disk, such as INDIV2.DAT, while
          // the table holds lower case, so the names are compared without case.
          EXPECT_EQ(strcasecmp(name.c_str(), std::string(data_file(*expected.file).name).c_str()),
                    0)
              << name;
        } else {
          EXPECT_EQ(error.path(), dir);
        }
      }
      std::set<std::string> added;
      for (const std::string& name : entries(dir)) {
        if (!before.count(name)) added.insert(name);
      }
      // Checked after a success and after a failure alike, so a refused open that leaves a new
      // file behind is noticed.
      EXPECT_EQ(added, expected.created);
    }
  }
}

// Messages as zeb shows them; the other programs word their own from fault, path and reason.
TEST(OpenDatabase, TheMessageNamesThePathAndTheReason) {
  // The steps share one directory and build on each other. At first both indiv2.dat, a dangling
  // link, and name2.dat, a directory, would stop an open; the message must name indiv2.dat, the
  // first of the two.
  test_support::TempDir temp;
  write_all(temp.path());
  fs::remove(temp / "name2.dat");
  fs::create_directories(temp / "name2.dat");
  fs::remove(temp / "indiv2.dat");
  fs::create_symlink(temp / "gone", temp / "indiv2.dat");
  try {
    open_database(temp.path(), kCreateMissingFiles);
    FAIL() << "opened";
  } catch (const DatabaseError& error) {
    const std::string path = (temp / "indiv2.dat").string();
    EXPECT_EQ(std::string(error.what()), "Cannot open " + path + ": No such file or directory");
    EXPECT_EQ(error.reason(), "No such file or directory");
  }
  // Removing the link turns the same name from one that cannot be opened into one that is missing,
  // which has its own message.
  fs::remove(temp / "indiv2.dat");
  try {
    open_database(temp.path(), kNeedIndividuals);
    FAIL() << "opened";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(std::string(error.what()), "File not found: " + (temp / "indiv2.dat").string());
  }
  // With indiv2.dat whole again, the open gets as far as the directory named name2.dat.
  write_data_file(temp / "indiv2.dat", kIndiv);
  for (const OpenPolicy* policy : {&kCreateMissingFiles, &kNeedAllFilesWhole}) {
    try {
      open_database(temp.path(), *policy);
      FAIL() << "opened";
    } catch (const DatabaseError& error) {
      const std::string path = (temp / "name2.dat").string();
      // Reading by record checks the type of the file and words the reason itself. Reading whole
      // passes on the system's reason for the failed read.
      if (policy->reading == Reading::kByRecord) {
        EXPECT_EQ(std::string(error.what()), "Not a regular file: " + path);
        EXPECT_EQ(error.reason(), "not a regular file");
      } else {
        EXPECT_EQ(std::string(error.what()), "Cannot read " + path + ": Is a directory");
        EXPECT_EQ(error.reason(), "Is a directory");
      }
    }
  }
}

// Records read by number follow a file that another program changes; files read whole are
// the bytes of the moment they were opened.
TEST(OpenDatabase, ReadingByRecordFollowsChangesAndReadingWholeDoesNot) {
  test_support::TempDir temp;
  write_all(temp.path());
  // Both databases are opened before the file changes, so they start from the same single record
  // of M.
  const Database by_record = open_database(temp.path(), kNeedIndividuals);
  const Database whole = open_database(temp.path(), kNeedAllFilesWhole);
  // Two records of Z change the first record and add a second, which neither database had when it
  // was opened.
  test_support::write_file(temp / "marr2.dat", std::string(2 * kMarriageRecordLength, 'Z'));
  // refresh tells whether the data may have changed: true for the database read by record, whose
  // record 2 now exists, and false for the copy in memory.
  EXPECT_TRUE(by_record.refresh());
  EXPECT_EQ(by_record.marriage_record(2).bytes[0], 'Z');
  EXPECT_FALSE(whole.refresh());
  // For the whole copy record 2 is still past the end and reads as zeros, and record 1 keeps its
  // old letter.
  EXPECT_EQ(whole.marriage_record(2).bytes[0], 0);
  EXPECT_EQ(whole.marriage_record(1).bytes[0], 'M');
}

}  // namespace
}  // namespace paf
