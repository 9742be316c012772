/*
 * Prints the walk-back notice: WALK fetches the print unit with IOUNIT mode 2 and writes six fixed
 * lines to that unit.
 */
#include "runtime/walkback.hpp"

#include <cstdint>
#include <string_view>

#include "platform/units.hpp"
#include "runtime/unit_register.hpp"

namespace torvi {

void WALK() {
  std::int32_t input = 0, print = 0;
  IOUNIT(2, input, print);
  for (std::string_view line : {"        ", "        ", " %PROGRAM WALKBACK BY VOZAZO:WALK:",
                                " _________________________________", "        ",
                                " %NOT IMPLEMENTED"})
    io::write_line(print, line);
}

}  // namespace torvi
