#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error_stop.h"

namespace platform {

RecordFile::RecordFile(RecordFile&& other) noexcept { *this = std::move(other); }

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    release();
    record_length_ = other.record_length_;
    size_ = other.size_;
    mapping_ = other.mapping_;
    owned_ = std::move(other.owned_);
    data_ = mapping_ ? other.data_ : reinterpret_cast<const unsigned char*>(owned_.data());
    other.mapping_ = nullptr;
    other.data_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

RecordFile::~RecordFile() { release(); }

void RecordFile::release() {
  if (mapping_) munmap(mapping_, size_);
  mapping_ = nullptr;
  data_ = nullptr;
  size_ = 0;
}

RecordFile RecordFile::open(const std::filesystem::path& path, std::size_t record_length) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  }
  if (fd < 0) {
    throw ErrorStop("Cannot open " + path.string() + ": " + std::strerror(errno));
  }
  RecordFile file;
  file.record_length_ = record_length;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    file.size_ = static_cast<std::size_t>(st.st_size);
    if (file.size_ > 0) {
      void* map = mmap(nullptr, file.size_, PROT_READ, MAP_PRIVATE, fd, 0);
      if (map != MAP_FAILED) {
        file.mapping_ = map;
        file.data_ = static_cast<const unsigned char*>(map);
      }
    }
  }
  if (!file.mapping_ && (file.size_ > 0 || !S_ISREG(st.st_mode))) {
    // Not mappable (a pipe or special file): read it whole.
    std::string bytes;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
    if (n < 0) {
      int err = errno;
      ::close(fd);
      throw ErrorStop("Cannot read " + path.string() + ": " + std::strerror(err));
    }
    file.owned_ = std::move(bytes);
    file.size_ = file.owned_.size();
    file.data_ = reinterpret_cast<const unsigned char*>(file.owned_.data());
  }
  ::close(fd);
  return file;
}

RecordFile RecordFile::from_bytes(std::string bytes, std::size_t record_length) {
  RecordFile file;
  file.record_length_ = record_length;
  file.owned_ = std::move(bytes);
  file.size_ = file.owned_.size();
  file.data_ = reinterpret_cast<const unsigned char*>(file.owned_.data());
  return file;
}

std::uint64_t RecordFile::record_count() const {
  if (record_length_ == 0) return 0;
  return (size_ + record_length_ - 1) / record_length_;
}

void RecordFile::read(std::uint64_t record_number, unsigned char* out) const {
  read_part(record_number, 0, record_length_, out);
}

void RecordFile::read_part(std::uint64_t record_number, std::size_t offset, std::size_t length,
                           unsigned char* out) const {
  std::size_t available = 0;
  if (record_number >= 1 && record_length_ != 0 && offset + length <= record_length_) {
    const std::uint64_t index = record_number - 1;
    if (index < record_count()) {
      const std::uint64_t start = index * record_length_ + offset;
      if (start < size_) available = std::min<std::uint64_t>(length, size_ - start);
      std::memcpy(out, data_ + start, available);
    }
  }
  if (available < length) std::memset(out + available, 0, length - available);
}

}  // namespace platform
