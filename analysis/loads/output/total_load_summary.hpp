// The total load summary of a pass: per deterministic sea state the six total
// load components of every step, the base shear and overturning moment with
// their extremes and phases; then the total added mass and the centre of
// buoyancy.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/loads/load_phase.hpp"

namespace torvi {

// The extremes of each deterministic sea state of the last summary.
struct SeaStateExtremes {
  std::array<float, kSeaStates> max_shear{};
  std::array<float, kSeaStates> max_moment{};
  std::array<float, kSeaStates> min_shear{};
  std::array<float, kSeaStates> min_moment{};
};

// Prints the summary of the pass whose totals PHASE holds, fills EXTREMES and
// writes the phases of the extremes into columns 14, 15, 18 and 19 of SEAST.
// The deterministic summary (LOADFS 1); the time-domain and frequency-domain
// summaries print their title and go on to the added mass and buoyancy.
void SUML84(LoadPhase& phase, SeaStateExtremes& extremes, std::int32_t& IERR);

// Signed magnitude: MAGNITUDE with the sign of the projection P, 0 when P is 0.
float signed_by_projection(float p, float magnitude);

}  // namespace torvi
