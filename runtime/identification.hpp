// Identification of the user running the program.
#pragma once

#include <span>

namespace torvi {

// The logged-on user's name, at most 20 characters, blank-padded or cut to the
// caller's text; blank when the host does not tell. Read once per process.
void USRNAM(std::span<char> USER);

}  // namespace torvi
