// The message log of the data handling system. The system never names a log
// unit, so every message goes to the print unit and no log file is written.
#pragma once

#include <string_view>

namespace torvi {

// Prints " ROUTINE CMSG00 CALLED:" and the message (after one blank) on the
// print unit KELE.IW.
void CMSG00(std::string_view MESSAGE);

}  // namespace torvi
