#pragma once
// ZEB.CFG, the card printer's option file in the current directory: two text lines, the
// option string and the eight replacement characters, each ended by CR LF.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace card_printer {

inline constexpr std::string_view kOptionFileName = "ZEB.CFG";

// The lines of an option file's bytes as the reader takes them: a line is everything up to
// the next carriage return or line feed, a line feed right after a carriage return is part of
// that line end, NUL bytes are dropped, a last line without a line end still counts. An empty
// text has no lines. (A file edited on Linux ends its lines with a line feed alone; read as
// one line, it would count as missing and the dialogue would replace it.)
std::vector<std::string> option_file_lines(std::string_view bytes);

// What ZEB.CFG's bytes give start-up: the two lines when both are there, nothing when it holds
// fewer than two lines. A control byte (0-31, 127) among the replacement characters reads as
// a blank, as control bytes of the data files do: it never reaches the printer.
struct OptionFileContent {
  std::string option_string;
  std::string replacement_characters;
};
std::optional<OptionFileContent> option_file_content(std::string_view bytes);

// Reads ZEB.CFG, whatever its size (the user's own file): option_file_content of its bytes,
// nothing when the file is missing. A file that is there but cannot be read (no permission, a
// directory, a device or FIFO, judged on the open descriptor without reading it) throws
// ErrorStop "Cannot read PATH: reason" ("Not a regular file" for a device or FIFO).
std::optional<OptionFileContent> read_option_file(const std::filesystem::path& path);

// The exact bytes written for an option string and its replacement characters.
std::string option_file_bytes(std::string_view option_string,
                              std::string_view replacement_characters);

// Writes the file by the rules of platform/files (an exclusive temporary beside it, synced and
// renamed over the old one), so a failed write leaves the old file as it was; a
// write-protected file is not replaced. Throws ErrorStop naming the file
// and the reason.
void write_option_file(const std::filesystem::path& path, std::string_view option_string,
                       std::string_view replacement_characters);

}  // namespace card_printer
