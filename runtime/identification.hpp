// Identification of the user, the host and the program version.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// The logged-on user's name, at most 20 characters, blank-padded or cut to the
// caller's text; blank when the host does not tell. Read once per process.
void USRNAM(std::span<char> USER);


// Identification lines for the DATE record of interface files and the head of
// response files: NLINES lines of LINE_LENGTH characters, one after the other
// in LINES; of a span too short for them only the whole lines it holds are
// written, and what lies beyond the lines is never touched. Four lines of at
// least 72 characters are filled with date and time, program and version,
// computer and installation, user and account, in upper case; fewer lines or
// narrower ones come back blank. NLINES or LINE_LENGTH below 1 leaves LINES
// untouched.
void IDHEAD(std::string_view PRGNAM, std::string_view VERSION, std::string_view VERDAT,
            std::int32_t NLINES, std::span<char> LINES, std::int32_t LINE_LENGTH);

}  // namespace torvi
