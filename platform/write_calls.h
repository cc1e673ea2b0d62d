#pragma once
// The one place where the printer channel and the file replacements write to a descriptor, and a
// seam for tests: a recorder that a test sets hears of every write made through here (the
// descriptor and the bytes it was asked to take), so that the test can see the pattern of writes
// a program makes. There is no recorder unless a test sets one; nothing outside tests sets it,
// and no environment variable or file can.

#include <sys/types.h>

#include <cstddef>

namespace platform {

using WriteRecorder = void (*)(int fd, std::size_t bytes);

// Sets the recorder (nullptr: none). It may be called on any thread that writes.
void set_write_recorder(WriteRecorder recorder);

// write(2), heard by the recorder first.
ssize_t write_to(int fd, const void* bytes, std::size_t size);

}  // namespace platform
