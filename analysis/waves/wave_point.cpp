#include "analysis/waves/wave_point.hpp"

#include <cmath>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/tank_scattering.hpp"
#include "dhs/control_area.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

struct WAVCUR WAVCUR;

namespace wave_point {

void print_inputs(const WavePoint& point) {
  print_block({"    WITH COMMON INPUT PARAMETERS:",
               edit_line("('    IW=',I4,' ITHEO=',I3,' H=',G12.4,' T=',G12.4,' TIME=',G12.4)",
                         {point.IWAVE, point.IWTHE, point.H, point.T, point.TIME})});
}

float airy_phase(const WavePoint& point, const std::array<float, 3>& P) {
  const float omega = SEADEF.WACO(point.IWAVE, 2);
  const float k = SEADEF.WACO(point.IWAVE, 3);
  const float x = P[0] * point.heading_cos + P[1] * point.heading_sin;
  return omega * point.TIME - k * x;
}

bool tank_scattering(const WavePoint& point, const std::array<float, 3>& P, TankFactors& factors) {
  if (WAVDEF.ITANK == 0 || WAVDEF.WAVOPT == 2) return false;
  const float k = SEADEF.WACO(point.IWAVE, 3);
  const float A = 0.5f * WAVDEF.TNKDIA;
  std::int32_t N = WAVDEF.MAXQ;
  TankSeries HN;
  TankSeries DHN;
  TankSeries QN;
  HANKEL(N, HN, DHN, k * A);
  QNCOF(N, QN, DHN, KELE.IW, WAVDEF.PRSW);
  SCAT(P[0], P[1], WAVDEF.TNKX, WAVDEF.TNKY, A, k, point.heading_angle, QN, factors.Fx, factors.Fy,
       factors.Fz, N, KELE.IW, WAVDEF.PRSW);
  return true;
}

std::complex<float> tank_combined(std::complex<float> incident, std::complex<float> scattered) {
  if (WAVDEF.WAVOPT == 1) return scattered;
  if (WAVDEF.WAVOPT == 2) return incident;
  return incident + scattered;
}

}  // namespace wave_point
}  // namespace torvi
