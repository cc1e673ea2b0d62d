#pragma once
// A printer that someone watches, for the end-to-end tests: a FIFO that a thread empties as the
// bytes come out, keeping them in a file (so that a test reads the paper as it would read a
// printer file). zeb sends what it has printed before every wait to a printer like this, as it
// does to a device or a printer command; a printer file gets its bytes in large writes instead.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace test_support {

class PaperWatcher {
 public:
  // The FIFO at `fifo` (made here), its bytes appended to `paper` as they come.
  PaperWatcher(const std::filesystem::path& fifo, const std::filesystem::path& paper)
      : paper_(paper) {
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    // Read and write: opening waits for nobody, and the printer finds a reader at once.
    fd_ = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("cannot open the FIFO");
    std::ofstream(paper_, std::ios::binary | std::ios::app);
    thread_ = std::thread([this] { watch(); });
  }
  ~PaperWatcher() { stop(); }
  PaperWatcher(const PaperWatcher&) = delete;
  PaperWatcher& operator=(const PaperWatcher&) = delete;

  // Takes what is still in the FIFO and stops watching: the paper file is complete once the
  // printing program has ended.
  void stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    thread_.join();
    ::close(fd_);
  }

 private:
  void watch() {
    char buffer[65536];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      const ssize_t n = ::poll(&p, 1, 10) > 0 ? ::read(fd_, buffer, sizeof buffer) : 0;
      if (n > 0) {
        std::ofstream(paper_, std::ios::binary | std::ios::app)
            .write(buffer, static_cast<std::streamsize>(n));
      } else if (stopping_) {
        return;
      }
    }
  }

  std::filesystem::path paper_;
  int fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace test_support
