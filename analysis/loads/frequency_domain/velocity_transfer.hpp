// The linear (Airy) particle velocity and acceleration of one wave frequency
// at a point, as complex amplitudes: the velocity transfer factors of the
// frequency-domain member loads.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// CGVEL, CGACC (global axes) and CWVEL, CWACC (member axes, ROTM of the
// member) in phase.frequency for the point P (global, z above the sea bed),
// the frequency OMEGA, WAVENO, amplitude AMP of phase.frequency, the heading
// of phase.wave and the depth SEADEF.DEPTH. A point above still water takes
// the values at still water. Sets no error of its own: a negative IERR on
// entry is reported on return.
void WVAF84(LoadPhase& phase, const std::array<float, 3>& P, std::int32_t& IERR);

}  // namespace torvi
