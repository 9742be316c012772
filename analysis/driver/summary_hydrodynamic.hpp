// The hydrodynamic part of the input summary (SHYD81) with its consistency
// checks, and the two changes of input data that go with it: the coefficient
// priority list ordered by the CPRI words, and the added-mass and damping
// switches cleared when no MASS card was given.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace torvi {

// Prints the hydrodynamic summary and checks its data. LOGCHK is only
// traced; LOGERR is set by every failed check and never cleared. Applies the
// CPRI words and settles the added-mass switches on the way.
void SHYD81(bool LOGCHK, bool& LOGERR);

// Moves each CPRI word, in card order, to the last slot of the priority list
// in HYDWRD (the highest priority, the slot the load phase reads last), the
// words after it moving down one slot. Returns the CPRI words that name no
// coefficient source; they leave the list as it is.
std::vector<std::array<char, 10>> apply_priority_words();

// Without a MASS card, no added mass and no damping are transferred:
// IMASS := 0 and IDAMP := 0.
void settle_added_mass_switches();

}  // namespace torvi
