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

// The words of a cnoidal wave read by its kernels: the sn, cn, dn of the last
// surface evaluation, the wave's height, period, depth and gravity, and from
// the set-up the trough depth below still water, the complementary parameter
// m1 = 1 - m, the wave length, K(m) and the trough height above the bed.
struct CnoidalWords {
  double ELFCN = 0.0, ELFDN = 0.0, ELFSN = 0.0;
  double CNHGT = 0.0, CNPER = 0.0, CNDEP = 0.0, CNGRV = 0.0;
  double CNTRGH = 0.0;
  double CNPARC = 0.0;
  double CNLEN = 0.0;
  double CNKEL = 0.0;
  double CNYT = 0.0;
  std::int32_t CNCASE = 0;  // residual form of the period relation; 1 height and period given
  float PI = 0.0f;
};

// Work area of the wave kernels: the apparent-period words that the
// apparent-period set-up fills for the residual of the wave length on a
// current, and the cnoidal words.
struct WAVCUR {
  ApparentPeriodWords apparent;
  CnoidalWords cnoidal;
};
extern struct WAVCUR WAVCUR;

}  // namespace torvi
