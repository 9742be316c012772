// The coefficient sources of an integration point that need the wave: the
// roughness and Reynolds/KC tables with the maximum member-normal velocity,
// the API functions, and the shielding of a conductor-array member.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// The largest magnitude over the wave cycle of the member-normal velocity
// (the linear wave of the same period, wave number and amplitude, plus the
// current phase.loads.CVEL) at XYZS; the current alone in a calm sea outside
// the frequency domain. In the frequency domain the step counter
// phase.loads.ISTEP is the wave component and is phase.wave.IWAVE while the
// velocity is evaluated. The wave's row, its coefficients and the kinematics
// words of phase.wave are restored on every path. IERR -1 with the error return when the kinematics
// fail.
void VMAX84(LoadPhase& phase, const std::array<float, 3>& XYZS, float& VNMAX, std::int32_t& IERR);

// CD(1), CD(3) from the CDRG block at drag diameter DDRG and CM(1), CM(3)
// from the CMAS block at inertia diameter DINR, by relative roughness and by
// Reynolds or KC number of the maximum normal velocity; adds the point's
// roughness, Reynolds and KC numbers to the member sums and keeps the last
// block's table code in CTID. The maximum velocity of points 1 to 20 is
// computed at load step 1 and whenever phase.coefficients.max_velocity does not
// hold it for this member, sea state, wave and point; points above 20 get
// it afresh at every call. IERR -1 with the error return when VMAX84 fails.
void HKAR84(LoadPhase& phase, const std::array<float, 3>& XYZS, float DDRG, float DINR, std::int32_t& IERR);

// CD(1), CD(3), CM(1), CM(3) (CD(2) = CM(2) = 0) of the API functions at
// XYZS, with the inertia and drag diameters DINR2, DDRG2 of directions 1
// and 3; the point values go to phase.coefficients.api. IERR -1 (nothing
// set) when the orbital velocity fails.
void HFUN84(LoadPhase& phase, const std::array<float, 3>& XYZS, std::array<float, 2>& DINR2,
            std::array<float, 2>& DDRG2, std::int32_t& IERR);

// Scales CD(1..3), CM(1..3) by the shielding factor of conductor-array
// entry ICOND at XYZS. IERR 0, or -1 (nothing scaled, nothing printed) when
// the orbital velocity fails or a spacing is below 1e-5.
void HEFD84(LoadPhase& phase, std::int32_t ICOND, const std::array<float, 3>& XYZS, std::int32_t& IERR);

}  // namespace torvi
