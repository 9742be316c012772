// The loads of one member for one wave heading and frequency of a
// frequency-domain run: the complex Morison line load per unit wave
// amplitude along the member (drag linearised point by point, MacCamy-Fuchs
// diffraction inertia for large vertical cylinders), written as complex
// BELOAD1 records, with the member's complex totals and its constant loads
// (buoyancy, steady current drag, marine-growth weight).
#pragma once

#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// Reads the part XP1-XP2 of phase.member, the frequency words and heading,
// and writes phase.frequency (CWLOAD, CWMOMT, the constant loads) and the
// member averages of phase.loads. IERR 0; -1 a called routine failed; -2 no
// current at a point; -3 writing the element loads failed; -4 a large
// cylinder inclined more than 30 degrees.
void MLOF84(LoadPhase& phase, std::int32_t& IERR);

}  // namespace torvi
