/*
 * Forwards writes to write(2), first reporting them through a shared atomic function pointer.
 */
#include "platform/write_calls.h"

#include <unistd.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<WriteRecorder> recorder{nullptr};

}  // namespace

void set_write_recorder(WriteRecorder new_recorder) { recorder.store(new_recorder); }

ssize_t write_to(int fd, const void* bytes, std::size_t size) {
  // Loaded once, so a concurrent reset to nullptr cannot fall between test and call.
  if (const WriteRecorder hear = recorder.load(std::memory_order_relaxed)) hear(fd, size);
  return ::write(fd, bytes, size);
}

}  // namespace platform
