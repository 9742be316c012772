#include "dhs/message_log.hpp"

#include <string>

#include "dhs/control_area.hpp"
#include "platform/units.hpp"

namespace torvi {

void CMSG00(std::string_view MESSAGE) {
  io::write_line(KELE.IW, " ROUTINE CMSG00 CALLED:");
  io::write_line(KELE.IW, " " + std::string(MESSAGE));
}

}  // namespace torvi
