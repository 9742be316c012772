// File names as the program writes them (backslashes, drive letters) turned
// into names for this operating system.
#pragma once

#include <string>
#include <string_view>

namespace torvi::io {

// Drops trailing blanks and NULs, turns every backslash into "/" and drops a
// leading drive letter with its colon. Letter case is kept.
std::string host_path(std::string_view name);

}  // namespace torvi::io
