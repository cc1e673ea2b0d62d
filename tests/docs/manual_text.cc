#include "tests/docs/manual_text.h"

#include <fstream>
#include <sstream>

namespace docs_test {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string manual_path() { return std::string(ZEB_SOURCE_DIR) + "/ZEB.DOC"; }

std::vector<std::string> section(const std::vector<std::string>& lines, std::string_view heading,
                                 std::string_view next_heading) {
  std::vector<std::string> result;
  bool inside = false;
  for (const std::string& line : lines) {
    if (!inside) {
      inside = line.rfind(heading, 0) == 0;
    } else if (line.rfind(next_heading, 0) == 0) {
      break;
    }
    if (inside) result.push_back(line);
  }
  return result;
}

std::vector<std::string> quoted_entries(const std::vector<std::string>& lines) {
  std::vector<std::string> entries;
  for (const std::string& line : lines) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    std::string_view text(line);
    text.remove_prefix(first);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"' &&
        text.substr(1, text.size() - 2).find('"') == std::string_view::npos) {
      entries.emplace_back(text.substr(1, text.size() - 2));
    }
  }
  return entries;
}

std::string trim_right(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace docs_test
