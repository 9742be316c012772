#include "analysis/waves/current_and_wind.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/dispersion.hpp"
#include "analysis/waves/tank_current.hpp"
#include "dhs/control_area.hpp"
#include "platform/units.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// The interval of the table that holds z: the first j with
// Z(j) <= z <= Z(j + 1), the lowest and highest intervals widened by TOL.
// 0 when none does.
std::int32_t interval_of(std::int32_t table, std::int32_t levels, float z, float tol) {
  for (std::int32_t j = 1; j < levels; ++j) {
    float lo = CURPRF.profile(table, j, 1);
    float hi = CURPRF.profile(table, j + 1, 1);
    if (j == 1) lo = lo - tol;
    if (j == levels - 1) hi = hi + tol;
    if (lo <= z && z <= hi) return j;
  }
  return 0;
}

// Component C of the table interpolated linearly at fraction F of interval J.
float interpolated(std::int32_t table, std::int32_t j, std::int32_t c, float f) {
  const float v1 = CURPRF.profile(table, j, c);
  const float v2 = CURPRF.profile(table, j + 1, c);
  return v1 + f * (v2 - v1);
}

// The horizontal current turned aside by the cylindrical tank: option 0 the
// flow around the tank, 1 the change that the tank makes, other values the
// current as it is. DIRECTION is that of the undisturbed current.
void turn_around_tank(const std::array<float, 3>& P, float direction, std::array<float, 3>& VC) {
  if (WAVDEF.ITANK == 0 || WAVDEF.CUROPT == 2) return;
  float radius = 0.5f * WAVDEF.TNKDIA;
  float fx = 0.0f;
  float fy = 0.0f;
  FLOW(P[0], P[1], WAVDEF.TNKX, WAVDEF.TNKY, radius, direction, fx, fy, KELE.IW, WAVDEF.PRSW);
  const float m = std::sqrt(VC[0] * VC[0] + VC[1] * VC[1]);
  if (WAVDEF.CUROPT == 0) {
    VC[0] = fx * m;
    VC[1] = fy * m;
  } else if (WAVDEF.CUROPT == 1) {
    VC[0] = fx * m - VC[0];
    VC[1] = fy * m - VC[1];
  }
}

}  // namespace

void CKIN84(const WavePoint& point, float ETA, const std::array<float, 3>& P, std::int32_t ICUR,
            std::int32_t ISTR, std::array<float, 3>& VC, std::int32_t& IERR) {
  // A position beyond the stored tables is refused like a point outside the
  // table, rather than read from outside the area.
  if (ICUR < 1 || ICUR > CURPRF.tables || ICUR > 50) {
    IERR = -1;
    return;
  }
  const float d = SEADEF.DEPTH;
  float z = P[2];
  if (ISTR == 0) z = (z - d - ETA) / (ETA / d + 1.0f) + d;
  const std::int32_t levels = std::min(CURPRF.levels[static_cast<std::size_t>(ICUR - 1)], 20);
  const std::int32_t j = interval_of(ICUR, levels, z, 1.0E-5f * d);
  if (j == 0) {
    IERR = -1;
    return;
  }
  const float z1 = CURPRF.profile(ICUR, j, 1);
  const float f = (z - z1) / (CURPRF.profile(ICUR, j + 1, 1) - z1);
  const float blockage = point.current_blockage;
  if (CURPRF.modes[static_cast<std::size_t>(ICUR - 1)] > 0.0f) {
    const float speed = interpolated(ICUR, j, 5, f) * blockage;
    VC = {speed * point.heading_cos, speed * point.heading_sin, 0.0f};
    turn_around_tank(P, point.heading_angle, VC);
  } else {
    VC = {interpolated(ICUR, j, 2, f) * blockage, interpolated(ICUR, j, 3, f) * blockage,
          interpolated(ICUR, j, 4, f) * blockage};
    turn_around_tank(P, ATANXY(VC[1], VC[0]), VC);
  }
}

void WINKIN(std::int32_t IFORM, std::int32_t IUNIT, float U0, float ANGLE, float GUST, float ZR,
            float ALPHA, float TAU, const std::array<float, 3>& P, std::array<float, 3>& VW, float G,
            std::int32_t& IERR) {
  const float r = P[2] / ZR;
  const float ug = U0 * 9.81f / G;
  float u = 0.0f;
  switch (IFORM) {
    case 0: u = U0 * GUST * std::pow(r, ALPHA); break;
    case 1:
      if (r > 1.0E-6f) u = std::max(U0 * (1.0f + 0.137f * std::log(r) - 0.047f * std::log(TAU)), 0.0f);
      break;
    case 2:
      if (r > 1.0E-6f) {
        const float cz = 0.0573f * std::sqrt(1.0f + 0.15f * ug);
        const float iu = 0.06f * (1.0f + 0.043f * ug) * std::pow(r, -0.22f);
        u = std::max(U0 * (1.0f + cz * std::log(r)) * (1.0f - 0.41f * iu * std::log(TAU)), 0.0f);
      }
      break;
    default:
      IERR = -1;
      io::write_line(IUNIT, " *** ERROR RETURN FROM WINKIN");
      io::write_line(IUNIT, edit_line("('     ERROR FLAG = ',I5)", {IERR}));
      return;
  }
  const float phi = ANGLE * 3.1415927f / 180.0f;
  VW = {u * std::cos(phi), u * std::sin(phi), 0.0f};
  IERR = 0;
}

}  // namespace torvi
