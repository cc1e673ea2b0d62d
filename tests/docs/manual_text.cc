/*
 * Reads the manual and the manual pages into strings and cuts them into the pieces that the docs
 * tests compare. A file's bytes normally go through split_lines first, and the section and
 * quoted-entry helpers then work on the resulting lines. Failures to read or to render come back
 * as empty strings, so a caller has to test for empty before it trusts a comparison. Apart from
 * the constant list of page names, no state is kept between calls.
 */
#include "tests/docs/manual_text.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace docs_test {

// Binary mode keeps each CR, so callers see the line ends as they are stored.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // An LF ends a line rather than separating two: "a\n" gives one line, "a\n\nb" gives "a", "" and
  // "b". A last line without an LF still counts, and empty text gives no lines.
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
      // The heading line itself is never tested against next_heading, so the two may share a
      // prefix without ending the section at once. If next_heading does not turn up, the section
      // runs to the last line.
      inside = line.rfind(heading, 0) == 0;
    } else if (line.rfind(next_heading, 0) == 0) {
      break;
    }
    if (inside) result.push_back(line);
  }
  return result;
}

std::vector<std::string> quoted_entries(const std::vector<std::string>& lines) {
  constexpr std::size_t kMostLines = 3;
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() || lines[i].front() != '"') continue;
    std::string entry = lines[i];
    std::size_t last = i;
    while ((entry.size() < 2 || entry.back() != '"') && last + 1 < lines.size() &&
           last + 1 < i + kMostLines) {
      entry += ' ' + lines[++last];
    }
    // An entry left unclosed is dropped and i stays put, so the lines it tried to join are scanned
    // again as possible starts.
    if (entry.size() < 2 || entry.back() != '"') continue;
    entries.push_back(entry.substr(1, entry.size() - 2));
    i = last;
  }
  return entries;
}

std::string trim_right(std::string text) {
  // When the text is empty or all blanks, find_last_not_of gives npos, and npos + 1 wraps to 0,
  // which erases everything. Tabs are not trimmed.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

const std::vector<std::string>& man_page_names() {
  static const std::vector<std::string> kNames = {"zeb", "escgen", "zeb-preview", "paf-gedcom",
                                                  "zeb-cards"};
  return kNames;
}

std::string rendered_man_page(const std::string& name) {
  if (std::string(ZEB_GROFF).empty()) return {};
  // -P-cbou: no overstriking or escape sequences for bold and underline, only the characters.
  const std::string command = std::string(ZEB_GROFF) + " -man -Tutf8 -rLL=200n -rHY=0 -P-cbou '" +
                              ZEB_MAN_PAGE_DIR + "/" + name + ".1' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  // Output from a failed run is thrown away, so a half-rendered page is not compared.
  return pclose(pipe) == 0 ? text : std::string();
}

}  // namespace docs_test
