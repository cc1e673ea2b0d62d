#pragma once
// Makes every write past a few bytes fail with EFBIG ("File too large") while the object
// lives, by a file size limit: a full disk that binds root too, for the tests of what a failed
// write leaves behind.

#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

namespace test_support {

class FailingWrites {
 public:
  explicit FailingWrites(std::size_t bytes_allowed = 4) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
    rlimit limit = saved_;
    limit.rlim_cur = bytes_allowed;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FailingWrites() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previous_;
};

}  // namespace test_support
