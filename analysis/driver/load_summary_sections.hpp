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
// The frequency-domain sea states: SEAF rows, FRQ periods, AMP heights and
// the spectrum; sets LINMET.
void frequency_domain_section(bool& LOGERR);
// The cylindrical tank and the wind profiles with the air constants.
void tank_section(bool& LOGERR);
void wind_section(bool& LOGERR);

}  // namespace torvi

namespace torvi {

// Pieces shared by the simulated and the frequency-domain sea states.
// The lines of the SPEC spectrum: type 1 Pierson-Moskowitz, otherwise
// JONSWAP with 0.07, 0.09 and 3.3 shown for widths and peak factor left 0
// (the card values are not changed).
void parametric_spectrum_lines(std::int32_t ISPECT);
// A range on the FRQ card (upper minus lower above 1.0E-6, NOMG positive)
// becomes NOMG evenly spaced values from the lower to the upper one; a single
// value is the lower one, and at most the 60 places of the list are written.
void space_frequency_list(std::int32_t NOMG);
// Whether a current table has NUMBER (truncated) as its number.
bool current_table_exists(std::int32_t number);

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
