// The sections of the load-and-environment summary SLOA81 kept in files of
// their own; SLOA81 calls them in print order.
#pragma once

#include <cstdint>

namespace torvi {

// Member loads, wave kinematics, NEWWAVE parameters and conductor loads to
// be printed.
void print_request_sections(bool& LOGERR);
// The deterministic sea states.
void deterministic_sea_section(bool& LOGERR);
// The simulated sea state and the load simulation.
void simulated_sea_sections(bool& LOGERR);
// The cylindrical tank and the wind profiles with the air constants.
void tank_section(bool& LOGERR);
void wind_section(bool& LOGERR);

}  // namespace torvi

namespace torvi {

// Checks of SEA row R that the sea-state section makes and that the input
// limits repeat when the summaries are skipped; each prints its error and
// sets LOGERR.
// The theory field must name one theory by every reading, and a stream
// function order must lie within 1 to 24.
void check_theory_field(std::int32_t R, bool& LOGERR);
// A row that names a wind profile: method 0 needs nothing, method 1 a calm
// sea without current, with buoyancy flag 1 and no design loads; any other
// method is wrong.
void check_wind_method(std::int32_t R, bool& LOGERR);

}  // namespace torvi
