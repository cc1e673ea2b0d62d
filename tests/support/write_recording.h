#pragma once
// The writes the program makes through platform/write_calls.h (the printer channel, the file
// replacements), recorded while the object lives, from whichever thread makes them: for each,
// the file written (device and inode) and the bytes it was asked to take, in order; with notes
// of the test's own in between ("show" when the screen is shown). One recording at a time.

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/write_calls.h"

namespace test_support {

class WriteRecording {
 public:
  struct Event {
    dev_t device = 0;
    ino_t inode = 0;
    std::size_t bytes = 0;
    std::string note;  // a note instead of a write
  };

  WriteRecording() {
    std::lock_guard lock(mutex());
    events().clear();
    platform::set_write_recorder(&hear);
  }
  ~WriteRecording() { platform::set_write_recorder(nullptr); }
  WriteRecording(const WriteRecording&) = delete;
  WriteRecording& operator=(const WriteRecording&) = delete;

  static void note(const std::string& text) {
    std::lock_guard lock(mutex());
    events().push_back(Event{0, 0, 0, text});
  }

  // The sizes of the writes to the file that `path` names now, in order.
  std::vector<std::size_t> sizes_to(const std::filesystem::path& path) const {
    struct stat st {};
    std::vector<std::size_t> sizes;
    if (::stat(path.c_str(), &st) != 0) return sizes;
    for (const Event& event : log()) {
      if (event.note.empty() && event.device == st.st_dev && event.inode == st.st_ino) {
        sizes.push_back(event.bytes);
      }
    }
    return sizes;
  }

  // The notes and the writes to `path` in order: "show", "write 1048576", ...
  std::vector<std::string> story_of(const std::filesystem::path& path) const {
    struct stat st {};
    std::vector<std::string> story;
    ::stat(path.c_str(), &st);
    for (const Event& event : log()) {
      if (!event.note.empty()) {
        story.push_back(event.note);
      } else if (event.device == st.st_dev && event.inode == st.st_ino) {
        story.push_back("write " + std::to_string(event.bytes));
      }
    }
    return story;
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<Event>& events() {
    static std::vector<Event> e;
    return e;
  }
  static std::vector<Event> log() {
    std::lock_guard lock(mutex());
    return events();
  }
  static void hear(int fd, std::size_t bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    std::lock_guard lock(mutex());
    events().push_back(Event{st.st_dev, st.st_ino, bytes, {}});
  }
};

// True when every write but the last takes at least `least` bytes.
inline bool large_but_the_last(const std::vector<std::size_t>& sizes, std::size_t least) {
  for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
    if (sizes[i] < least) return false;
  }
  return true;
}

}  // namespace test_support
