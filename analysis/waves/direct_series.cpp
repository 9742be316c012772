/*
 * Builds time series of surface elevation and particle kinematics at one point by inverse FFT of
 * the component table. There are five passes: elevation, horizontal and vertical velocity, and
 * horizontal and vertical acceleration. In each pass, every direction's spectrum is scaled by a
 * power of omega and a depth factor, and its phases are shifted by the point's projection and the
 * pass's phase lead. FFTSYN turns each direction into one series, and these are summed over
 * directions in the Work buffers. After each pass the finished columns are copied into SERIES. The
 * first WSIM84 only builds a transform of length 2^P and then calls the second.
 */
#include "analysis/waves/direct_series.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

#include "analysis/common/print_forms.hpp"
#include "analysis/waves/inverse_fft.hpp"

namespace torvi {

namespace {

constexpr float kHalfPi = 1.5707963f;
constexpr float kPi = 3.1416f;
constexpr float kDeepWater = 6.28f;

// Column order of SERIES; each column holds NT + 1 rows.
enum Column : std::size_t { kEta = 0, kUx, kUy, kUz, kAx, kAy, kAz };

// The work storage of one call.
struct Work {
  std::vector<float> fftres;
  std::array<std::vector<float>, 7> sums;
  std::vector<float> phase, spectrum, DH, DV;

  Work(std::size_t rows, std::size_t components)
      : fftres(rows), phase(components), spectrum(components), DH(components), DV(components) {
    for (auto& s : sums) s.assign(rows, 0.0f);
  }
};

bool arguments_fit(const DirectComponents& t, std::int32_t NELDIR, std::span<const float> THETA, std::int32_t NC,
                   std::int32_t P, std::int32_t NT, std::span<float> SERIES) {
  // NT must be exactly 2^P with P in 2 .. 30, and NC = NT/2 + 1. For example, P = 10 gives NT
  // 1024, NC 513 and a SERIES of at least 7 x 1025 = 7175 words.
  if (P < 2 || P > 30 || NT != (std::int32_t{1} << P) || NC != NT / 2 + 1 || NELDIR < 1) return false;
  const auto nc = static_cast<std::size_t>(NC), dirs = static_cast<std::size_t>(NELDIR);
  return t.NC == NC && t.NELDIR >= NELDIR && THETA.size() >= dirs && t.omega.size() >= nc &&
         t.wavenumber.size() >= nc && t.spectrum.size() >= nc * dirs && t.phase.size() >= nc * dirs &&
         SERIES.size() >= 7 * (static_cast<std::size_t>(NT) + 1);
}

// Linear-theory decay of the horizontal and vertical velocity amplitudes at
// level z (deep water: exp(kz)).
void depth_factors(const DirectComponents& t, float DEPTH, float z, Work& w) {
  for (std::size_t k = 0; k < static_cast<std::size_t>(t.NC); ++k) {
    const float wk = t.wavenumber[k];
    const float kd = DEPTH * wk;
    // Beyond kd = 6.28 the hyperbolic ratios are replaced by exp(kz), so both factors are equal.
    if (kd > kDeepWater) {
      w.DH[k] = w.DV[k] = std::exp(wk * z);
      continue;
    }
    const float s = std::sinh(kd);
    // A zero sinh(kd), as for a zero wave number, gives zero factors instead of a division by
    // zero.
    w.DH[k] = s == 0.0f ? 0.0f : std::cosh(wk * (z + DEPTH)) / s;
    w.DV[k] = s == 0.0f ? 0.0f : std::sinh(wk * (z + DEPTH)) / s;
  }
}

// Describes one output quantity: its linear-theory amplitude is omega^power times a depth factor,
// and its phase is the elevation phase minus shift.
struct Pass {
  int power;                 // power of omega in the amplitude
  bool vertical;             // DV instead of DH
  float shift;               // subtracted from the phase
  std::array<Column, 2> to;  // columns fed (the second only for horizontal passes)
};

// The shifts are 0 for elevation and horizontal velocity, pi/2 for vertical velocity and
// horizontal acceleration, and pi for vertical acceleration.
constexpr std::array<Pass, 5> kPasses{{{0, false, 0.0f, {kEta, kEta}},
                                       {1, false, 0.0f, {kUx, kUy}},
                                       {1, true, kHalfPi, {kUz, kUz}},
                                       {2, false, kHalfPi, {kAx, kAy}},
                                       {2, true, kPi, {kAz, kAz}}}};

}  // namespace

float direct_frequency_step(std::int32_t NT, float TIMESTEP) {
  // Example: NT 1024 and TIMESTEP 0.5 give DW = 2 pi / 512 = 0.01227 rad/s.
  return 6.2831855f / (static_cast<float>(NT) * TIMESTEP);
}

void WSIM84(const DirectComponents& table, float DEPTH, float X, float Y, float& Z, std::int32_t NELDIR,
            std::span<const float> THETA, std::int32_t NC, std::int32_t P, std::int32_t NT, float DW,
            std::span<float> SERIES, std::int32_t& IERR) {
  if (!arguments_fit(table, NELDIR, THETA, NC, P, NT, SERIES)) {
    IERR = -1;
    return;
  }
  // Any nonzero status from building the transform is reported as -1.
  InverseRealFft fft(P, IERR);
  if (IERR != 0) {
    IERR = -1;
    return;
  }
  WSIM84(fft, table, DEPTH, X, Y, Z, NELDIR, THETA, NC, P, NT, DW, SERIES, IERR);
}

void WSIM84(InverseRealFft& fft, const DirectComponents& table, float DEPTH, float X, float Y, float& Z,
            std::int32_t NELDIR, std::span<const float> THETA, std::int32_t NC, std::int32_t P, std::int32_t NT,
            float DW, std::span<float> SERIES, std::int32_t& IERR) {
  IERR = 0;
  if (!arguments_fit(table, NELDIR, THETA, NC, P, NT, SERIES) || fft.parameters().N != NT) {
    IERR = -1;
    return;
  }
  const auto rows = static_cast<std::size_t>(NT) + 1, nc = static_cast<std::size_t>(NC);
  std::vector<Work> holder;
  // Work is built inside a vector so that a failed allocation is caught and reported as -1 instead
  // of escaping.
  try {
    holder.emplace_back(rows, nc);
  } catch (const std::bad_alloc&) {
    print_allocation_error(1);
    IERR = -1;
    return;
  }
  Work& w = holder.front();
  // The clamp also writes back to Z, so the caller sees the level that was actually used.
  float z = Z;
  if (z > 1.0E-6f) z = Z = 0.0f;
  depth_factors(table, DEPTH, z, w);
  for (const Pass& pass : kPasses) {
    for (std::size_t j = 0; j < static_cast<std::size_t>(NELDIR) && IERR == 0; ++j) {
      const float c = std::cos(THETA[j]), s = std::sin(THETA[j]);
      // Distance of the point along direction j, which sets the spatial phase k xj.
      const float xj = X * c + Y * s;
      for (std::size_t k = 0; k < nc; ++k) {
        const float om = table.omega[k];
        // Power 0 uses 1 with no depth factor; otherwise the factor is omega or omega^2 times DV
        // or DH.
        const float scale = pass.power == 0 ? 1.0f : (pass.power == 1 ? om : om * om) * (pass.vertical ? w.DV[k] : w.DH[k]);
        // The table holds energy density, so the amplitude factor enters squared.
        w.spectrum[k] = scale * scale * table.spectrum[j * nc + k];
        w.phase[k] = table.wavenumber[k] * xj + table.phase[j * nc + k] - pass.shift;
      }
      FFTSYN(fft, DW, NC, w.spectrum, w.phase, w.fftres, IERR);
      if (IERR != 0) break;
      // Horizontal passes split the series onto x and y by the cos and sin of the direction;
      // single-column passes add it whole.
      const bool split = pass.to[0] != pass.to[1];
      const float f0 = split ? c : 1.0f;
      for (std::size_t r = 0; r < rows; ++r) w.sums[pass.to[0]][r] += f0 * w.fftres[r];
      if (split)
        for (std::size_t r = 0; r < rows; ++r) w.sums[pass.to[1]][r] += s * w.fftres[r];
    }
    if (IERR != 0) {
      IERR = -1;
      return;
    }
    // Columns are copied only after all directions are summed; column col starts at word col x (NT
    // + 1) of SERIES.
    for (const Column col : pass.to)
      std::copy(w.sums[col].begin(), w.sums[col].end(), SERIES.begin() + static_cast<std::ptrdiff_t>(col * rows));
  }
}

}  // namespace torvi
