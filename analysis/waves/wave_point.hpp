// What a caller of the point routines of the regular waves (surface elevation
// and kinematics) sets before each call: the wave, its theory and period, the
// time and the heading, and for the kinematics the member rotation and the
// sea state's kinematics factor. And the work area of the wave kernels.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/waves/numerics/current_wave_length.hpp"

namespace torvi {

struct WavePoint {
  std::int32_t IWAVE = 0;  // row of WAVE and WACO
  std::int32_t IWTHE = 0;  // theory code: 1 Airy, 5 Stokes, 6 stream, 7 cnoidal, 8 NEWWAVE, 9 calm
  std::int32_t IAIRY = 0;  // Airy kinematics above still water: <= 1 clipped, 2 extrapolated, 3 stretched
  float H = 0.0f;          // wave height
  float T = 0.0f;          // period used for the stepping
  float TIME = 0.0f;
  float heading_cos = 1.0f;
  float heading_sin = 0.0f;
  float heading_angle = 0.0f;  // radians
  std::array<float, 9> ROTM{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};  // by columns
  float kinematics_factor = 1.0f;  // design kinematics factor of the sea state
};

// Work area of the wave kernels. So far the apparent-period words that the
// apparent-period set-up fills for the residual of the wave length on a
// current.
struct WAVCUR {
  ApparentPeriodWords apparent;
};
extern struct WAVCUR WAVCUR;

}  // namespace torvi
