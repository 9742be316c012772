/*
 * Saves and closes the results files on a fatal stop and reports the outcome on the print unit
 * obtained from IOUNIT.
 */
#include "toolkit/windup.hpp"

#include <cstdint>

#include "platform/units.hpp"
#include "results/results_files.hpp"
#include "runtime/program_entry.hpp"
#include "runtime/run_control.hpp"
#include "runtime/unit_register.hpp"
#include "runtime/windup.hpp"

namespace torvi {

void WINDUP() {
  std::int32_t input = 0, print = 0;
  IOUNIT(2, input, print);
  io::write_line(print, " ***** WINDUP ROUTINE FOR VIZUDUV CALLED");
  std::int32_t flag = 0;
  // WNDSET below marks the wind-up as begun, so a nonzero flag here means this call came during an
  // earlier wind-up. The run then ends with status 1 instead of closing again.
  WNDGET(flag);
  if (flag != 0) {
    io::write_line(print, " ***** ERROR WHEN SAVING MODEL FILE");
    io::write_line(print, "       Terminated by Vizuduv:WINDUP");
    PRGEND("VIZUDUV");
    ExitProgram(1);
  }
  WNDSET();
  std::int32_t status = 0;
  CLOS73(0, status);
  // The files are reported saved only when closing them succeeded.
  if (status < 0) {
    io::write_line(print, " ***** ERROR WHEN SAVING MODEL FILE");
    return;
  }
  io::write_line(print, " Vizuduv files saved by \"Vizuduv:WINDUP\"");
}

}  // namespace torvi
