/*
 * Loads a sea state's wave into a WavePoint and serves the parts that the point routines share:
 * the Airy phase along the heading, and the tank scattering factors with their combination by the
 * wave option. The wave row IWAVE is changed only through set_row, which reloads the WACO
 * coefficients each time, so waco() always reads the row just set. The file also defines the
 * WAVCUR work area object.
 */
#include "analysis/waves/wave_point.hpp"

#include <cmath>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/tank_scattering.hpp"
#include "dhs/control_area.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

struct WAVCUR WAVCUR;

namespace wave_point {

void print_inputs(const WavePoint& point) {
  print_block({"    WITH COMMON INPUT PARAMETERS:",
               edit_line("('    IW=',I4,' ITHEO=',I3,' H=',G12.4,' T=',G12.4,' TIME=',G12.4)",
                         {point.IWAVE, point.IWTHE, point.H, point.T, point.TIME})});
}

// The row is held as a real in SEAST; adding 0.1 before truncating makes a stored 2.9999 give row
// 3 rather than 2.
std::int32_t sea_state_row(std::int32_t isea) { return itrunc(RUNCTL.SEAST(isea, seast_column::kWaveRow) + 0.1f); }

void load_sea_state_wave(WavePoint& point, std::int32_t isea) {
  std::int32_t row = 0;
  switch (ANCTRL.LOADFS) {
    case 2:
      // Row stays 0 here, so set_row leaves the coefficients all zero; T is left as the caller set
      // it.
      point.IWTHE = 9;
      point.H = 0.0f;
      break;
    case 3: {
      const WordView<float> words = RUNCTL.SEASTS();
      // The simulated sea always uses row 1 and leaves the point's theory code IWTHE unchanged.
      row = 1;
      point.T = words(seasts_word::kTZ);
      point.H = words(seasts_word::kHS);
      break;
    }
    default: {
      row = sea_state_row(isea);
      point.H = SEADEF.WAVE(row, wave_column::kHeight);
      point.T = SEADEF.WAVE(row, wave_column::kPeriod);
      point.IWTHE = itrunc(SEADEF.WAVE(row, wave_column::kTheory) + 0.1f);
      break;
    }
  }
  // Done after the switch so that every branch, row 0 included, reloads the coefficients.
  set_row(point, row);
}

void load_coefficients(WavePoint& point) {
  // Zeroing first means a row of 0 or above kWaves leaves zeros, never the coefficients of an
  // earlier row.
  point.coefficients.fill(0.0f);
  if (point.IWAVE < 1 || point.IWAVE > kWaves) return;
  for (std::int32_t c = 1; c <= kWacoColumns; ++c)
    point.coefficients[static_cast<std::size_t>(c - 1)] = SEADEF.WACO(point.IWAVE, c);
}

void set_row(WavePoint& point, std::int32_t row) {
  point.IWAVE = row;
  load_coefficients(point);
}

float airy_phase(const WavePoint& point, const std::array<float, 3>& P) {
  return airy_phase(point, P, point.waco(waco_column::kOmega), point.waco(waco_column::kWaveNumber));
}

float airy_phase(const WavePoint& point, const std::array<float, 3>& P, float omega, float k) {
  // x' is P projected on the heading; with heading_cos 0 and heading_sin 1, x' is P[1].
  const float x = P[0] * point.heading_cos + P[1] * point.heading_sin;
  return omega * point.TIME - k * x;
}

bool tank_scattering(const WavePoint& point, const std::array<float, 3>& P, TankFactors& factors) {
  return tank_scattering(point, P, point.waco(waco_column::kWaveNumber), factors);
}

bool tank_scattering(const WavePoint& point, const std::array<float, 3>& P, float k, TankFactors& factors) {
  // Returns without touching factors when there is no tank or when option 2 (incident wave only)
  // is set.
  if (WAVDEF.ITANK == 0 || WAVDEF.WAVOPT == 2) return false;
  const float A = 0.5f * WAVDEF.TNKDIA;
  std::int32_t N = WAVDEF.MAXQ;
  TankSeries HN;
  TankSeries DHN;
  TankSeries QN;
  // A is the tank radius; the Hankel series at kA feed QNCOF's coefficients, which SCAT evaluates
  // at P relative to the tank centre. N is a local copy of MAXQ.
  HANKEL(N, HN, DHN, k * A);
  QNCOF(N, QN, DHN, KELE.IW, WAVDEF.PRSW);
  SCAT(P[0], P[1], WAVDEF.TNKX, WAVDEF.TNKY, A, k, point.heading_angle, QN, factors.Fx, factors.Fy,
       factors.Fz, N, KELE.IW, WAVDEF.PRSW);
  return true;
}

std::complex<float> tank_combined(std::complex<float> incident, std::complex<float> scattered) {
  // Option 1 keeps the scattered part and 2 the incident part; any other value gives their sum.
  if (WAVDEF.WAVOPT == 1) return scattered;
  if (WAVDEF.WAVOPT == 2) return incident;
  return incident + scattered;
}

}  // namespace wave_point
}  // namespace torvi
