#pragma once
// What every program of the system tells about itself: the one version of them all (the
// project VERSION of the build) and where `make install` puts the manual ZEB.DOC.

#include <string>
#include <string_view>

namespace basic {

// "2.0"
std::string_view program_version();
// The text of --version: "zeb (KIN-TOOLS index cards) 2.0", the copyright and the licence.
std::string version_text(std::string_view program);
// The installed manual, e.g. "/usr/local/share/doc/zeb/ZEB.DOC".
std::string_view installed_manual_path();

}  // namespace basic
