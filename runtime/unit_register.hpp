// The unit register: the input unit and the print unit of the run, from which
// the library routines that print fetch their unit.
#pragma once

#include <cstdint>

namespace torvi {

// MODE 1 stores both units, MODE 2 returns them; any other mode does nothing.
// The units are 5 and 6 until stored.
void IOUNIT(std::int32_t MODE, std::int32_t& INUNIT, std::int32_t& IPUNIT);

namespace detail {
// Part of reset_runtime_state: units 5 and 6 again.
void reset_unit_register();
}  // namespace detail

}  // namespace torvi
