// Texts of the status numbers of the results interface (7301 to 7356, positive
// for a note, negative for an error).
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// The 60-character text of the status IERR (either sign) into ETEXT, cut or
// blank-padded to the caller's length. A status without a text of its own
// gets "ERROR MESSAGE NOT DEFINED, " with the status, sign included, right-
// justified in columns 28 to 36.
void EMSG73(std::int32_t IERR, std::span<char> ETEXT);

}  // namespace torvi
