// The simulated sea read from the wave kinematics file at a structure
// point: the particle velocity and acceleration interpolated in the grid
// cell and the time window, and the sea as the Morison integration of the
// grid form asks for it.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/loads/load_phase.hpp"
#include "analysis/loads/member_sea.hpp"

namespace torvi {

// Particle velocity and acceleration at the global point P (z above the sea
// bed; a point above still water takes the values at still water) at
// phase.wave.TIME, in member axes (phase.wave.ROTM) into phase.wave.WVEL and
// WACC. FIRST_POINT reloads the window (the first point of a member). IERR
// 0; -2 the point lies outside the grid (with the RADMAX message); -1 the
// window could not be read. WVEL and WACC are not changed on failure.
void ACCVEL(LoadPhase& phase, const std::array<float, 3>& P, bool FIRST_POINT, std::int32_t& IERR);

// The sea of the grid form for the Morison integration.
class GridSea final : public MemberSea {
 public:
  void end_surface(LoadPhase& phase, std::int32_t end, const std::array<float, 3>& P, float& ZW,
                   std::int32_t& IERR) const override;
  float end_tolerance() const override { return 1e-6f; }
  void point(LoadPhase& phase, std::int32_t B, std::int32_t NSEG, const std::array<float, 3>& P, float& ZW,
             std::int32_t& IERR) const override;
};

}  // namespace torvi
