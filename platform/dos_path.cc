/*
 * Resolves DOS paths by walking them left to right, looking each component up in the directory
 * found so far. The directory check tests that result, while the single-name lookup skips the walk
 * and does not split its argument.
 */
#include "platform/dos_path.h"

#include <string>
#include <system_error>
#include <vector>

#include "platform/files.h"

namespace platform {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::filesystem::path resolve_dos_path(std::string_view dos_path,
                                       const std::filesystem::path& current_dir) {
  if (dos_path.size() >= 2 && dos_path[1] == ':' &&
      ((dos_path[0] >= 'A' && dos_path[0] <= 'Z') || (dos_path[0] >= 'a' && dos_path[0] <= 'z'))) {
    // "C:DATA" becomes "DATA" and starts at `current_dir`; "C:\DATA" starts at "/".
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
    // Doubled, leading and trailing separators give empty components, so an empty path returns
    // `current_dir` unchanged.
    if (component.empty()) continue;
    if (looking) {
      if (auto spelling = find_dos_spelling(result, component)) {
        result /= *spelling;
        continue;
      }
      // Nothing below a missing name can be found, so later components skip the lookup.
      looking = false;
    }
    result /= std::string(component);
  }
  return result;
}

std::optional<std::filesystem::path> existing_directory(std::string_view dos_directory,
                                                        const std::filesystem::path& current_dir) {
  std::filesystem::path path = resolve_dos_path(dos_directory, current_dir);
  // Taking the error code makes a path that cannot be examined yield nullopt instead of throwing.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return path;
  return std::nullopt;
}

std::filesystem::path find_in_directory(const std::filesystem::path& dir, std::string_view name) {
  return find_dos_name(dir, name);
}

}  // namespace platform
