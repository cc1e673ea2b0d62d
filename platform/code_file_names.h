#pragma once
// The printer-code files both programs deal with: escgen writes them, zeb copies them to the
// printer (as the DOS command "copy /b NAME LPTn:" did, with the name spelled as there).

#include <string_view>

namespace platform {

// Sent to the printer when zeb starts: compressed print, 8 lines per inch and the like.
inline constexpr std::string_view kSetupCodeFile = "ESCGEN.ZEB";
// Sent when the user quits zeb: the printer back to normal.
inline constexpr std::string_view kResetCodeFile = "RESET.ZEB";
// The names escgen gives a code file that does not exist yet (in any letter case).
inline constexpr std::string_view kSetupCodeFileCreated = "escgen.zeb";
inline constexpr std::string_view kResetCodeFileCreated = "reset.zeb";
// How zeb's quit command spells the reset file (its "File not found" message shows it).
inline constexpr std::string_view kResetCodeFileAsCopied = "reset.ZEB";

}  // namespace platform
