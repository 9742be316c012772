// Morison's equation at one integration point of a member, and the special
// member-load print of option (9).
#pragma once

#include <array>
#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// Inertia force FSIN and drag force FSDR per unit length, member axes, from
// the kinematics (phase.wave.WVEL, WACC), the current phase.loads.CVEL and
// the coefficients phase.loads.CD, CM, for the inertia diameter DSIN and
// drag diameter DSDR. The normal drag uses the normal velocity (with the
// axial part too under option (1)); the axial drag acts on the perimeter.
// IERR is not set.
void MORD84(const LoadPhase& phase, float DSIN, float DSDR, std::array<float, 3>& FSIN, std::array<float, 3>& FSDR,
            std::int32_t& IERR);

// One numbered line per point on units U1 to U5 and one line in inch, foot
// and kip units on unit 46; the headings before the first line of the run.
// Units not yet connected are opened on files named after their numbers
// ("UNIT41" ...). The line count lives in phase.special_print_lines.
void PRML84(LoadPhase& phase, const std::array<std::int32_t, 5>& U, std::int32_t MEMB, const std::array<float, 3>& XYZS,
            float SLENG, float DSIN, float DSDR, const std::array<float, 3>& FSIN, const std::array<float, 3>& FSDR);

}  // namespace torvi
