#pragma once
// Reading the user's manual ZEB.DOC for the docs tests: the whole text, its lines, one
// numbered section, and the quoted message entries of its message list.

#include <string>
#include <string_view>
#include <vector>

namespace docs_test {

// The file's bytes; an empty string when it cannot be read.
std::string read_file(const std::string& path);

// The lines of `text`, without their line ends (LF or CR LF).
std::vector<std::string> split_lines(std::string_view text);

// The path of ZEB.DOC at the repository top.
std::string manual_path();

// The lines from the heading line that begins with `heading` up to (not including) the next
// heading line that begins with `next_heading`. Empty when the heading is missing.
std::vector<std::string> section(const std::vector<std::string>& lines, std::string_view heading,
                                 std::string_view next_heading);

// The message entries of a section: an entry begins with a line whose first character is a
// double quote and ends with the first line (that one or one of the next two) whose last
// character is a double quote; lines are joined by one blank. The text between the quotes.
std::vector<std::string> quoted_entries(const std::vector<std::string>& lines);

std::string trim_right(std::string text);

// The names of the manual pages, as `man` takes them.
const std::vector<std::string>& man_page_names();

// A manual page of the build as a reader sees it: the page `name` of ZEB_MAN_PAGE_DIR laid out
// by groff as plain text, with lines wide enough that nothing is broken or hyphenated. Empty
// when groff is missing or fails.
std::string rendered_man_page(const std::string& name);

}  // namespace docs_test
