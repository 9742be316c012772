// Where the Morison integration of a member takes the sea from: the surface
// elevation at the ends of the wetted part, and the surface and particle
// kinematics at each integration point. A regular wave is evaluated at the
// point; a simulated sea comes from the wave kinematics file or from the
// three point records that the driver of a sea made at the member's points
// fills each step.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

class MemberSea {
 public:
  virtual ~MemberSea() = default;
  // The surface (height above the sea bed) over end END (1 or 2) of the
  // part, at P. IERR negative on failure.
  virtual void end_surface(LoadPhase& phase, std::int32_t end, const std::array<float, 3>& P, float& ZW,
                           std::int32_t& IERR) const = 0;
  // How far below its surface an end must lie to count as wet for the
  // end pressures.
  virtual float end_tolerance() const = 0;
  // The surface ZW over point B (1 .. NSEG + 1) of the part, at P, and the
  // particle velocity and acceleration there in member axes into
  // phase.wave.WVEL and WACC (left as they are for a wave height of 0).
  virtual void point(LoadPhase& phase, std::int32_t B, std::int32_t NSEG, const std::array<float, 3>& P, float& ZW,
                     std::int32_t& IERR) const = 0;
};

// A regular wave (or still water) evaluated at the point: phase.wave.
const MemberSea& regular_wave_sea();

// A record of the sea at one point at the time of the step: surface above
// the sea bed, particle velocity, particle acceleration (horizontal
// components in simulation axes).
using PointRecord = std::array<float, 7>;

// The sea at the part's points interpolated between three point records:
// end 1, end 2 and the middle of the part. GRDINV turns simulation into
// global horizontal components (by columns).
class PointRecordSea final : public MemberSea {
 public:
  PointRecord E1{}, E2{}, M{};
  std::array<float, 4> GRDINV{1.0f, 0.0f, 0.0f, 1.0f};

  void end_surface(LoadPhase& phase, std::int32_t end, const std::array<float, 3>& P, float& ZW,
                   std::int32_t& IERR) const override;
  float end_tolerance() const override { return 0.01f; }
  void point(LoadPhase& phase, std::int32_t B, std::int32_t NSEG, const std::array<float, 3>& P, float& ZW,
             std::int32_t& IERR) const override;

  // The seven values at point B of NSEG + 1.
  PointRecord values(std::int32_t B, std::int32_t NSEG) const;
};

// Turns the simulation-axes velocity and acceleration of values 2 .. 7 into
// member axes (ROTM of the member) through the inverse rotation GRDINV.
void simulation_to_member(const std::array<float, 9>& ROTM, const std::array<float, 4>& GRDINV,
                          const std::array<float, 3>& velocity, const std::array<float, 3>& acceleration,
                          std::array<float, 3>& WVEL, std::array<float, 3>& WACC);

}  // namespace torvi
