/*
 * Puts a buffer under std::cout that remembers why a write failed, which the stream itself cannot
 * tell. StandardOutput installs it, and g_buffer lets flush() and standard_output_failure() read
 * its error, so the reason is at hand only while that object lives.
 */
#include "platform/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/error_stop.h"

namespace platform {
namespace {

class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    // Sending empties the buffer, which makes room for the character that did not fit.
    if (!send()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return send() ? 0 : -1; }

 private:
  // Writes what the buffer holds; false once a write has failed (what follows is dropped).
  bool send() {
    const char* next = pbase();
    const char* end = pptr();
    while (error_ == 0 && next < end) {
      const ssize_t n = ::write(fd_, next, static_cast<std::size_t>(end - next));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write that returns 0 sets no errno, so EIO keeps error_ nonzero.
        error_ = n < 0 ? errno : EIO;
        break;
      }
      next += n;
    }
    // Emptied after a failure too; error_ then keeps later sends from writing.
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_ == 0;
  }

  int fd_;
  int error_ = 0;
  char buffer_[64 * 1024];
};

DescriptorBuffer* g_buffer = nullptr;
std::streambuf* g_previous = nullptr;

}  // namespace

StandardOutput::StandardOutput() {
  g_buffer = new DescriptorBuffer(STDOUT_FILENO);
  g_previous = std::cout.rdbuf(g_buffer);
}

StandardOutput::~StandardOutput() {
  flush();
  // The old buffer goes back before the delete, since std::cout outlives this object and is
  // flushed again at exit.
  std::cout.rdbuf(g_previous);
  delete g_buffer;
  g_buffer = nullptr;
}

int StandardOutput::flush() {
  std::cout.flush();
  return g_buffer ? g_buffer->error() : 0;
}

std::string standard_output_failure() {
  const int error = g_buffer ? g_buffer->error() : 0;
  if (error == 0) return "cannot write standard output";
  return "cannot write standard output: " + std::string(std::strerror(error));
}

void check_written(std::ostream& out) {
  out.flush();
  if (!out) throw ErrorStop(standard_output_failure());
}

}  // namespace platform
