#include "platform/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/error_stop.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class RecordFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("record_file_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return dir_ / name;
  }
  static std::string record(const RecordFile& file, std::uint64_t number) {
    std::string out(file.record_length(), 'X');
    file.read(number, reinterpret_cast<unsigned char*>(out.data()));
    return out;
  }
  fs::path dir_;
};

TEST_F(RecordFileTest, ReadsRecordsByNumber) {
  RecordFile file = RecordFile::open(write("f.dat", "abcdefghij"), 4);
  EXPECT_EQ(file.record_count(), 3u);
  EXPECT_EQ(record(file, 1), "abcd");
  EXPECT_EQ(record(file, 2), "efgh");
  EXPECT_EQ(record(file, 3), std::string("ij\0\0", 4));  // partial record: zeros after
  EXPECT_EQ(record(file, 4), std::string(4, '\0'));      // past the end: zeros
  EXPECT_EQ(record(file, 0), std::string(4, '\0'));
}

TEST_F(RecordFileTest, MissingFileIsCreatedEmpty) {
  fs::path path = dir_ / "missing.dat";
  RecordFile file = RecordFile::open(path, 92);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
  EXPECT_EQ(file.record_count(), 0u);
  EXPECT_EQ(record(file, 1), std::string(92, '\0'));
}

TEST_F(RecordFileTest, MissingDirectoryIsAnErrorStopNamingThePath) {
  fs::path path = dir_ / "no_such_dir" / "indiv2.dat";
  try {
    RecordFile::open(path, 92);
    FAIL() << "no error";
  } catch (const ErrorStop& error) {
    EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos);
  }
}

TEST_F(RecordFileTest, DirectoryInsteadOfFileIsAnErrorStop) {
  fs::create_directories(dir_ / "sub.dat");
  EXPECT_THROW(RecordFile::open(dir_ / "sub.dat", 21), ErrorStop);
}

TEST_F(RecordFileTest, Record65536OfALargeFile) {
  // Record numbers go past what 16 bits hold: RIN 65535 is record 65536.
  const std::size_t length = 28;
  std::string bytes(65536 * length, '\0');
  for (std::size_t i = 0; i < length; ++i)
    bytes[65535 * length + i] = static_cast<char>('A' + i % 26);
  RecordFile file = RecordFile::open(write("big.dat", bytes), length);
  EXPECT_EQ(file.record_count(), 65536u);
  EXPECT_EQ(record(file, 65536), bytes.substr(65535 * length));
  EXPECT_EQ(record(file, 65537), std::string(length, '\0'));
}

TEST_F(RecordFileTest, FromBytesAndMoves) {
  RecordFile file = RecordFile::from_bytes("0123456789", 5);
  EXPECT_EQ(record(file, 2), "56789");
  RecordFile moved = std::move(file);
  EXPECT_EQ(record(moved, 1), "01234");
  RecordFile mapped = RecordFile::open(write("m.dat", "abcdef"), 3);
  mapped = std::move(moved);  // the open file is released, the bytes come along
  EXPECT_EQ(record(mapped, 2), "56789");
  // A short in-memory buffer (held inside the string object) survives a move too.
  RecordFile small = RecordFile::from_bytes("ab", 2);
  std::vector<RecordFile> files;
  files.push_back(std::move(small));
  files.emplace_back();
  files.push_back(RecordFile::from_bytes("cd", 2));
  EXPECT_EQ(record(files[0], 1), "ab");
  EXPECT_EQ(record(files[2], 1), "cd");
}

// What another program does to an open data file: zeb reads zeros where the file has no bytes
// any more, before and after it looks at the file again; never a crash.
TEST_F(RecordFileTest, AFileCutShortWhileOpenReadsZerosPastItsNewEnd) {
  const std::size_t length = 92;
  std::string bytes(3000 * length, 'r');  // several blocks of the cache
  const fs::path path = write("indiv2.dat", bytes);
  RecordFile file = RecordFile::open(path, length);
  EXPECT_EQ(record(file, 1), std::string(length, 'r'));  // block 0 is read now

  fs::resize_file(path, 10 * length + 5);
  // Not yet looked at again: a block read before keeps its bytes, one never read has zeros
  // past the new end.
  EXPECT_EQ(record(file, 2999), std::string(length, '\0'));
  EXPECT_TRUE(file.refresh());
  EXPECT_FALSE(file.refresh());
  EXPECT_EQ(file.record_count(), 11u);
  EXPECT_EQ(record(file, 10), std::string(length, 'r'));
  EXPECT_EQ(record(file, 11), std::string(5, 'r') + std::string(length - 5, '\0'));
  EXPECT_EQ(record(file, 12), std::string(length, '\0'));

  fs::resize_file(path, 0);
  EXPECT_TRUE(file.refresh());
  EXPECT_EQ(record(file, 1), std::string(length, '\0'));
}

TEST_F(RecordFileTest, RefreshSeesNewBytesAndAFileRenamedOverThePath) {
  const fs::path path = write("name2.dat", "aaaabbbb");
  RecordFile file = RecordFile::open(path, 4);
  EXPECT_EQ(record(file, 2), "bbbb");
  {
    std::fstream change(path, std::ios::in | std::ios::out | std::ios::binary);
    change.seekp(4);
    change << "BBBBcccc";
  }
  EXPECT_TRUE(file.refresh());
  EXPECT_EQ(record(file, 2), "BBBB");
  EXPECT_EQ(record(file, 3), "cccc");

  // A copy renamed over the path (as an editor or a restore does) is the file read from then.
  const fs::path copy = write("copy.dat", "xxxx");
  fs::rename(copy, path);
  EXPECT_TRUE(file.refresh());
  EXPECT_EQ(file.record_count(), 1u);
  EXPECT_EQ(record(file, 1), "xxxx");
}

// Records read in place are what read() copies out: whole records of the file, a partial last
// record with zeros after it, zeros past the end and below record 1, for a file on disk (where
// blocks hold whole records, none across two) and one in memory alike; beyond the cached
// records of a file on disk there is no place, and read() goes to the file.
TEST_F(RecordFileTest, RecordsInPlaceAreWhatReadGives) {
  const std::size_t length = 92;
  std::string bytes;
  for (std::size_t i = 0; i < 3000 * length + 40; ++i) {
    bytes.push_back(static_cast<char>('!' + (i * 13) % 90));
  }
  RecordFile on_disk = RecordFile::open(write("indiv2.dat", bytes), length);
  RecordFile in_memory = RecordFile::from_bytes(bytes, length);
  for (const RecordFile* file : {&on_disk, &in_memory}) {
    for (std::uint64_t number : {0ull, 1ull, 2ull, 511ull, 512ull, 513ull, 1024ull, 1025ull,
                                 3000ull, 3001ull, 3002ull, 65536ull, 65537ull}) {
      SCOPED_TRACE(number);
      const unsigned char* in_place = file->record_in_place(number);
      ASSERT_NE(in_place, nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(in_place), length),
                record(*file, number));
    }
  }
  EXPECT_EQ(record(on_disk, 3001), bytes.substr(3000 * length) + std::string(length - 40, '\0'));
  EXPECT_EQ(on_disk.record_in_place(65538), nullptr);
  EXPECT_EQ(record(on_disk, 65538), std::string(length, '\0'));

  // A file that grows: after refresh() the records in place are the new ones.
  std::ofstream(dir_ / "indiv2.dat", std::ios::binary | std::ios::app) << std::string(length, 'N');
  EXPECT_TRUE(on_disk.refresh());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(on_disk.record_in_place(3001)), length),
            bytes.substr(3000 * length) + std::string(length - 40, 'N'));
}

// A replacement that spells the name anew (a database copied from DOS, imported again) leaves
// the new file under the other spelling: that one is read from then.
TEST_F(RecordFileTest, RefreshFollowsTheFileUnderItsNewSpelling) {
  const fs::path path = write("INDIV2.DAT", "oooo");
  RecordFile file = RecordFile::open(path, 4);
  write("indiv2.dat", "nnnnmmmm");
  fs::remove(path);
  EXPECT_TRUE(file.refresh());
  EXPECT_EQ(file.record_count(), 2u);
  EXPECT_EQ(record(file, 1), "nnnn");
}

TEST_F(RecordFileTest, AnInMemoryFileNeverChanges) {
  RecordFile file = RecordFile::from_bytes("abcd", 2);
  EXPECT_FALSE(file.refresh());
  EXPECT_EQ(record(file, 2), "cd");
  EXPECT_EQ(record(file, 3), std::string(2, '\0'));
}

TEST_F(RecordFileTest, RecordsBeyondTheCachedOnesAreReadFromTheFile) {
  // Typed record numbers may lie far beyond what a PAF pointer reaches.
  const std::size_t length = 21;
  const std::uint64_t records = 70000;
  std::string bytes(records * length, '\0');
  bytes.replace((records - 1) * length, 3, "END");
  RecordFile file = RecordFile::open(write("big.dat", bytes), length);
  EXPECT_EQ(record(file, records).substr(0, 3), "END");
  EXPECT_EQ(record(file, records + 1), std::string(length, '\0'));
  EXPECT_EQ(record(file, std::uint64_t{1} << 52), std::string(length, '\0'));
}

// Only regular files are data files: reading /dev/zero would give endless records, a FIFO
// would wait for a writer, a directory has no records.
TEST_F(RecordFileTest, WhatIsNotARegularFileIsRefusedNamingIt) {
  fs::create_directories(dir_ / "dir.dat");
  fs::create_symlink("/dev/zero", dir_ / "zero.dat");
  ASSERT_EQ(mkfifo((dir_ / "fifo.dat").c_str(), 0600), 0);
  for (const char* name : {"dir.dat", "zero.dat", "fifo.dat"}) {
    try {
      RecordFile::open(dir_ / name, 92);
      ADD_FAILURE() << name << " was opened";
    } catch (const ErrorStop& error) {
      EXPECT_EQ(std::string(error.what()), "Not a regular file: " + (dir_ / name).string());
    }
  }
  // A link to a regular file is that file.
  write("real.dat", "abcd");
  fs::create_symlink(dir_ / "real.dat", dir_ / "link.dat");
  EXPECT_EQ(record(RecordFile::open(dir_ / "link.dat", 4), 1), "abcd");
}

}  // namespace
}  // namespace platform
