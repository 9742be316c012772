// The start time and time step of the steps of a deterministic sea state, as
// the summaries, the kinematics print and the card images read them from its
// phase/time mode (column 4 of SEAST, nearest integer): 1 phases in degrees,
// 2 times in seconds, 3 distances in metres along a wave of length L.
#pragma once

#include <cstdint>

#include "analysis/areas/sea_state_areas.hpp"
#include "platform/conversions.hpp"

namespace torvi {

// T0 and DELTAT of sea state ISEA for a wave of period T and length L; any
// other mode leaves both as they were.
inline void deterministic_step_times(std::int32_t ISEA, float T, float L, float& T0, float& DELTAT) {
  const float c5 = RUNCTL.SEAST(ISEA, seast_column::kStepStart), c6 = RUNCTL.SEAST(ISEA, seast_column::kStepIncrement);
  switch (nint(RUNCTL.SEAST(ISEA, seast_column::kStepKind))) {
    case 1: T0 = c5 / 360.0f * T, DELTAT = T * c6 / 360.0f; break;
    case 2: T0 = c5, DELTAT = c6; break;
    case 3: T0 = c5 / L * T, DELTAT = T * c6 / L; break;
    default: break;
  }
}

}  // namespace torvi
