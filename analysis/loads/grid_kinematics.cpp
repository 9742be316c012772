/*
 * Interpolates the simulated sea's particle velocity and acceleration at a point from the wave
 * kinematics grid. ACCVEL finds the cell holding the point and has SWITCH load the time window
 * around TIME. It then weights the eight cell corners and blends the two stored times linearly.
 * GridSea feeds the Morison integration with SURFEL's surface elevation and, for a nonzero wave,
 * ACCVEL's kinematics.
 */
#include "analysis/loads/grid_kinematics.hpp"

#include <algorithm>

#include "analysis/common/print_forms.hpp"
#include "analysis/waves/kinematics_lookup.hpp"

namespace torvi {

namespace layout = wave_kinematics_layout;

namespace {

// Value K (2 .. 7) of the cell window interpolated at (u, v, w) and TIME.
float interpolated(const KinematicsLookup& s, const std::array<float, 8>& weight, std::size_t k, float TIME) {
  float v1 = 0.0f, v2 = 0.0f;
  for (std::size_t g = 0; g < 8; ++g) {
    // Each corner keeps kPointValues words per time, so value k of corner g sits at
    // g*kPointValues+k-1 in both the lower and upper window.
    v1 += weight[g] * s.WKLOW[g * layout::kPointValues + k - 1];
    v2 += weight[g] * s.WKUPP[g * layout::kPointValues + k - 1];
  }
  // This is linear in time from TLOW over DTWK; halfway through the window, the result is the mean
  // of v1 and v2.
  return v1 + (v2 - v1) / s.DTWK * (TIME - s.TLOW);
}

}  // namespace

void ACCVEL(LoadPhase& phase, const std::array<float, 3>& P, bool FIRST_POINT, std::int32_t& IERR) {
  IERR = 0;
  TimeSimulation& sim = phase.simulation;
  KinematicsLookup& s = sim.lookup;
  float x = P[0], y = P[1], z = std::min(P[2], s.ZSWL);
  std::int32_t flag = 0;
  GRIPNT(s, x, y, z, flag);
  if (flag != 0) {
    GRIFND(sim.grid, s, x, y, z, IERR);
    if (IERR < 0) {
      IERR = -2;
      print_outside_grid("ACCVEL", x, y, z);
      return;
    }
  } else if (FIRST_POINT) {
    // A point already inside the loaded cell still forces a window reload, with flag -1, when it
    // is the member's first point.
    flag = -1;
  }
  SWITCH(sim.grid, s, phase.wave.TIME, flag, IERR);
  if (IERR < 0) {
    fail_with_error_return(IERR, "ACCVEL");
    return;
  }
  const GridCell& c = s.cell;
  const float dx = sim.grid.DXYLEV[static_cast<std::size_t>(c.LEVCEL - 1)];
  const float zl1 = sim.grid.ZLEVEL[static_cast<std::size_t>(c.LEVCEL - 1)];
  const float zl2 = sim.grid.ZLEVEL[static_cast<std::size_t>(c.LEVUP - 1)];
  const float u = (x - c.XCEL[0]) / dx, v = (y - c.YCEL[0]) / dx, w = (z - zl1) / (zl2 - zl1);
  // These are trilinear weights, with the lower level's corners first; e.g. u 0.25, v 0.5, w 0
  // gives 0.375, 0.125, 0.125, 0.375 and zeros above, summing to one.
  const std::array<float, 8> weight{(1 - w) * (1 - u) * (1 - v), (1 - w) * u * (1 - v), (1 - w) * u * v,
                                    (1 - w) * (1 - u) * v,       w * (1 - u) * (1 - v),   w * u * (1 - v),
                                    w * u * v,                   w * (1 - u) * v};
  std::array<float, 7> V{};
  for (std::size_t k = 2; k <= 7; ++k) V[k - 1] = interpolated(s, weight, k, phase.wave.TIME);
  simulation_to_member(phase.wave.ROTM, s.GRDINV, {V[1], V[2], V[3]}, {V[4], V[5], V[6]}, phase.wave.WVEL,
                       phase.wave.WACC);
}

void GridSea::end_surface(LoadPhase& phase, std::int32_t, const std::array<float, 3>& P, float& ZW,
                          std::int32_t& IERR) const {
  SURFEL(phase.simulation.grid, phase.simulation.lookup, phase.wave.TIME, P, ZW, IERR);
}

void GridSea::point(LoadPhase& phase, std::int32_t B, std::int32_t, const std::array<float, 3>& P, float& ZW,
                    std::int32_t& IERR) const {
  SURFEL(phase.simulation.grid, phase.simulation.lookup, phase.wave.TIME, P, ZW, IERR);
  // For zero wave height the kinematics are skipped and WVEL and WACC keep their values; B equal
  // to 1 marks the member's first point.
  if (IERR >= 0 && phase.wave.H > 0.0f) ACCVEL(phase, P, B == 1, IERR);
}

}  // namespace torvi
