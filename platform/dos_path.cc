#include "platform/dos_path.h"

#include <string>
#include <system_error>
#include <vector>

namespace platform {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

// The spelling `name` has in `dir`: the exact name when it exists, else the first (in byte
// order) entry that matches it ignoring letter case; nothing when there is none.
std::optional<std::string> existing_spelling(const std::filesystem::path& dir,
                                             std::string_view name) {
  std::error_code error;
  if (name == "." || name == "..") return std::string(name);
  if (std::filesystem::exists(std::filesystem::symlink_status(dir / name, error))) {
    return std::string(name);
  }
  std::optional<std::string> found;
  std::filesystem::directory_iterator it(dir, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (same_ignoring_case(entry, name) && (!found || entry < *found)) found = entry;
  }
  return found;
}

}  // namespace

std::filesystem::path resolve_dos_path(std::string_view dos_path,
                                       const std::filesystem::path& current_dir) {
  if (dos_path.size() >= 2 && dos_path[1] == ':' &&
      ((dos_path[0] >= 'A' && dos_path[0] <= 'Z') || (dos_path[0] >= 'a' && dos_path[0] <= 'z'))) {
    dos_path.remove_prefix(2);
  }
  std::filesystem::path result =
      !dos_path.empty() && is_separator(dos_path[0]) ? std::filesystem::path("/") : current_dir;
  bool looking = true;  // false once a component does not exist
  std::size_t start = 0;
  while (start <= dos_path.size()) {
    std::size_t end = start;
    while (end < dos_path.size() && !is_separator(dos_path[end])) ++end;
    std::string_view component = dos_path.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    if (looking) {
      if (auto spelling = existing_spelling(result, component)) {
        result /= *spelling;
        continue;
      }
      looking = false;
    }
    result /= std::string(component);
  }
  return result;
}

std::optional<std::filesystem::path> existing_directory(std::string_view dos_directory,
                                                        const std::filesystem::path& current_dir) {
  std::filesystem::path path = resolve_dos_path(dos_directory, current_dir);
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return path;
  return std::nullopt;
}

std::filesystem::path find_in_directory(const std::filesystem::path& dir, std::string_view name) {
  if (auto spelling = existing_spelling(dir, name)) return dir / *spelling;
  return dir / std::string(name);
}

}  // namespace platform
