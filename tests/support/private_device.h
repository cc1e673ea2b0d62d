#pragma once
// Device nodes of a test's own. A test that writes to a full or null device as its target makes
// the node inside its temporary directory, so a program that wrongly replaced its target would
// replace that node and never the machine's /dev/full or /dev/null. Making a node needs root;
// elsewhere (or where the directory's file system refuses devices) the system's device stands in.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

namespace test_support {

// A character device `major`,`minor` at `path`, or `system_device` when none can be made there
// and opened for writing.
inline std::filesystem::path private_device(const std::filesystem::path& path, unsigned major,
                                            unsigned minor,
                                            const std::filesystem::path& system_device) {
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    ::unlink(path.c_str());
  }
  return system_device;
}

// A device that takes no bytes ("No space left on device"), named `name` in `directory`.
inline std::filesystem::path private_full_device(const std::filesystem::path& directory,
                                                 const char* name = "full") {
  return private_device(directory / name, 1, 7, "/dev/full");
}

// A device that takes every byte and keeps none, named `name` in `directory`.
inline std::filesystem::path private_null_device(const std::filesystem::path& directory,
                                                 const char* name = "null") {
  return private_device(directory / name, 1, 3, "/dev/null");
}

}  // namespace test_support
