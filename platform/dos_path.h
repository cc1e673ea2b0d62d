#pragma once
// DOS file names on Linux: "\" and "/" both separate, a drive prefix "X:" is dropped, a path
// that starts with a separator is absolute from "/", anything else is relative to the
// current directory. Every component is looked up case-insensitively (an exact match wins),
// so "C:\PAF\DATA\INDIV2.DAT" finds /paf/data/indiv2.dat or ./Paf/Data/Indiv2.dat.

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The Linux path for a DOS path. Components that exist (in any letter case) take their real
// spelling; the first one that does not exist and everything after it are kept as written.
std::filesystem::path resolve_dos_path(std::string_view dos_path,
                                       const std::filesystem::path& current_dir = ".");

// The directory part of a DOS path resolved, when it names an existing directory.
std::optional<std::filesystem::path> existing_directory(
    std::string_view dos_directory, const std::filesystem::path& current_dir = ".");

// A file of the current directory in any letter case: the existing spelling when there is
// one, else `name` as given.
std::filesystem::path find_in_directory(const std::filesystem::path& dir, std::string_view name);

}  // namespace platform
