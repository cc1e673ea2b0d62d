#include "platform/record_file.h"

#include <gtest/gtest.h>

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
  mapped = std::move(moved);  // the mapping is released, the bytes come along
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

}  // namespace
}  // namespace platform
