/*
 * Computes a NEWWAVE focused wave group from a frequency spectrum. EVAKIN sends IOPT 1 to set_up,
 * which fills the shared NewWaveEvaluator: a frequency grid from FMIN to FMAX, the characteristic
 * period and height (from the user table's moments or fitted to TP and GAMMA), per-component wave
 * numbers (Doppler-shifted through DOPWKN when IDOP is 1), spectrum ordinates, component variances
 * SD and the KINBUF level table. evaluate then sums those components for the call's point and
 * time. Evaluations need a completed set-up; any set-up failure resets the state. SPINTP and
 * SPMOMT turn a table into ordinates and ordinates into moments.
 */
#include "analysis/waves/newwave.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "analysis/common/print_forms.hpp"
#include "analysis/waves/dispersion.hpp"
#include "analysis/waves/wave_spectra.hpp"

namespace torvi {

namespace {

constexpr float kTwoPi = 6.2831855f;

// The lists of the evaluator go straight to the print unit, without the page
// line counter.
void list_line(std::string_view format, std::initializer_list<io::FmtArg> items) {
  print_line(edit_line(format, items));
}

void print_call(std::int32_t IOPT, const NewWaveCall& c) {
  print_line(" =================");
  list_line("(' IOPT  = ',I6,' IDUMP = ',I6,' IDOP  = ',I6)", {IOPT, c.IDUMP, c.IDOP});
  list_line("(' GRAV  = ',1PE14.6,' ACREST= ',1PE14.6,' TP    = ',1PE14.6)", {c.GRAV, c.ACREST, c.TP});
  list_line("(' DEPTH = ',1PE14.6,' US    = ',1PE14.6,' DS    = ',1PE14.6)", {c.DEPTH, c.US, c.DS});
  list_line("(' SALPHA= ',1PE14.6,' DELTA = ',1PE14.6,' NF    = ',I6)", {c.SALPHA, c.DELTA, c.NF});
  list_line("(' FMIN  = ',1PE14.6,' FMAX  = ',1PE14.6,' XIN   = ',1PE14.6)", {c.FMIN, c.FMAX, c.XIN});
  list_line("(' TIN   = ',1PE14.6,' OFFSET= ',1PE14.6,' ZJ    = ',1PE14.6)", {c.TIN, c.OFFSET, c.ZJ});
}

// k starts at 0 and is returned as WK508 leaves it; the iteration count WK508 reports is dropped.
float wave_number(float omega, float g, float d, float tol) {
  float k = 0.0f;
  std::int32_t steps = 0;
  WK508(omega, k, g, d, tol, steps);
  return k;
}

// Zero-upcrossing period fitted to the peak period and gamma, and the
// significant height whose most probable largest crest in three hours is A.
void fitted_parameters(const NewWaveCall& c, float& TZ, float& HS) {
  const float g = c.GAMMA;
  // With GAMMA 1 the ratio is 19.111 / 26.903, about 0.710, so TP = 10 s gives TZ ≈ 7.10 s.
  TZ = c.TP * (g * g + 8.7853f * g + 9.3257f) / (1.02643f * g * g + 11.4093f * g + 14.4671f);
  // Continuing with TZ = 7.10: ln(10800 / 7.10) ≈ 7.33, halved 3.66, root 1.91, so HS ≈ 1.045 A.
  // TZ must be positive for the logarithm.
  HS = 2.0f * c.ACREST / std::sqrt(std::log(10800.0f / TZ) / 2.0f);
}

void print_parameters(float A, float HS, float TZ, float L, float C) {
  print_line("         NEWWAVE PARAMETERS :");
  list_line("(A,1PE14.6)", {"            WAVE CREST AMPLITUDE    : A  =", A});
  list_line("(A,1PE14.6)", {"            SIGNIFICANT WAVE HEIGHT : HS =", HS});
  list_line("(A,1PE14.6)", {"            ZERO UPCROSSING PERIOD  : TZ =", TZ});
  list_line("(A,1PE14.6)", {"            APPARENT WAVE LENGTH    : L  =", L});
  list_line("(A,1PE14.6)", {"            APPARENT WAVE CELERITY  : C  =", C});
  print_line(" ");
}

// The wave number (and kinematic frequency) of the component of angular
// frequency W; false, with a line naming the frequency, when the Doppler
// shift is asked for and has no solution (an opposing current beyond the
// blocking limit of the component, or no convergence).
bool component_wave_number(const NewWaveCall& c, float w, float& k, float& phi) {
  k = wave_number(w, c.GRAV, c.DEPTH, 1.0E-4f);
  phi = w / kTwoPi;
  // Without the Doppler request the component keeps the still-water wave number and phi is simply
  // w / 2 pi.
  if (c.IDOP != 1) return true;
  float sigma = 0.0f;
  float wk = 0.0f;
  if (!DOPWKN(w, c.GRAV, c.DEPTH, c.US, sigma, wk)) {
    list_line("(' NO DOPPLER-SHIFTED WAVE NUMBER FOR THE FREQUENCY',1PE14.6,' HZ ON THE CURRENT',1PE14.6)",
              {w / kTwoPi, c.US});
    return false;
  }
  // With Doppler, the kinematics use the intrinsic frequency SIGMA, because evaluate rebuilds the
  // angular frequency as 2 pi phi.
  k = wk;
  phi = sigma / kTwoPi;
  return true;
}

// The squared transfer factor of the horizontal velocity at level z (below
// still water) for wave number k.
float squared_transfer(float k, float z, float D) {
  // For kD of 20 or more, cosh(k(z + D)) / sinh(kD) equals exp(kz) to float precision, and the
  // exponential avoids the large hyperbolic values.
  const float t = k * D >= 20.0f ? std::exp(k * z) : std::cosh(k * (z + D)) / std::sinh(k * D);
  return t * t;
}

// Needs phi, k and S already filled, so set_up calls it only after the wave numbers and the
// spectrum.
void fill_kinbuf(NewWaveEvaluator& s, float D) {
  const auto n = static_cast<std::size_t>(s.NF);
  std::array<float, kMaxNewWaveFrequencies> wkin{};
  std::array<float, kMaxNewWaveFrequencies> s2{};
  for (std::size_t i = 0; i < n; ++i) wkin[i] = kTwoPi * s.phi[i];
  for (std::size_t j = 0; j < static_cast<std::size_t>(kKinbufLevels); ++j) {
    const float z = s.kinbuf.ZLEV[j];
    for (std::size_t i = 0; i < n; ++i) s2[i] = s.S[i] * squared_transfer(s.k[i], z, D);
    // The kinematic angular frequency serves both as abscissa and as moment weight, so KINM0 to
    // KINM2 are moments in the Doppler-shifted frequency.
    const SpectralMoments m =
        SPMOMT(std::span(wkin).first(n), std::span(wkin).first(n), std::span(s2).first(n));
    s.kinbuf.KINM0[j] = m.M0;
    s.kinbuf.KINM1[j] = m.M1;
    s.kinbuf.KINM2[j] = m.M2;
  }
}

// After reset NF is 0, so a later evaluation sums nothing, finds var2 = 0, prints the
// zero-integral message and sets IERR to -1.
bool fail(NewWaveEvaluator& s, std::int32_t& IERR) {
  s.reset();
  IERR = -1;
  return false;
}

// Spectrum ordinates of the kept grid; false for an unknown kind or a
// failure of the spectrum routine.
bool spectrum(NewWaveEvaluator& s, const NewWaveCall& c, float HS, float TZ) {
  const auto n = static_cast<std::size_t>(s.NF);
  const auto w = std::span<const float>(s.omega).first(n);
  const auto S = std::span(s.S).first(n);
  // User table: the ordinates come straight from interpolation, with no HS or TZ involved.
  if (c.NWSPEC == 3) {
    SPINTP(c.XTAB, c.YTAB, w, S);
    return true;
  }
  if (c.NWSPEC != 1 && c.NWSPEC != 2) return false;
  float hs = HS;
  float tz = TZ;
  float alpha = 0.0f;
  float wp = 0.0f;
  std::int32_t status = 0;
  // hs and tz are local copies, so the set-up's HS and TZ are unaffected by whatever WAVESP does
  // with those arguments; a negative status is a failure.
  WAVESP(c.NWSPEC, s.NF, w, S, hs, tz, alpha, wp, 0.0f, c.GAMMA, 0.07f, 0.09f, c.GRAV, status);
  return status >= 0;
}

// The set-up part of EVAKIN; false after a failure.
bool set_up(NewWaveEvaluator& s, NewWaveCall& c, NewWaveResult& out, std::int32_t& IERR) {
  s.reset();
  // The per-component arrays hold 201 entries.
  if (c.NF > kMaxNewWaveFrequencies) {
    print_line(" NF IS GREATER THAN MAXFP IN EVAKIN");
    return fail(s, IERR);
  }
  // The grid step divides by NF - 1, so at least two frequencies are needed.
  if (c.NF < 2) {
    print_line(" NF IS LESS THAN 2 IN EVAKIN");
    return fail(s, IERR);
  }
  s.NF = c.NF;
  s.DELTA = c.DELTA;
  s.DS = c.DS;
  s.NWDISP = c.NWDISP;
  const float sa2 = c.SALPHA * c.SALPHA;
  // s^4 - s^2 + 1 is at least 0.75, so SF is at least about 0.866. SALPHA 0 gives SF = 1, and pi/2
  // gives sqrt(4.62) ≈ 2.15.
  s.SF = std::sqrt(sa2 * sa2 - sa2 + 1.0f);
  const auto n = static_cast<std::size_t>(s.NF);
  for (std::size_t i = 0; i < n; ++i) {
    // Evenly spaced from FMIN to FMAX inclusive. With FMIN 0.035 Hz, FMAX 0.35 Hz and NF 100, the
    // step is 0.315 / 99 ≈ 0.00318 Hz.
    s.f[i] = c.FMIN + static_cast<float>(i) * (c.FMAX - c.FMIN) / static_cast<float>(s.NF - 1);
    s.omega[i] = kTwoPi * s.f[i];
  }
  float TZ = 0.0f;
  float HS = 0.0f;
  if (c.NWSPEC == 3) {
    SPINTP(c.XTAB, c.YTAB, std::span<const float>(s.omega).first(n), std::span(s.S).first(n));
    const auto w = std::span<const float>(s.omega).first(n);
    const SpectralMoments m = SPMOMT(w, w, std::span<const float>(s.S).first(n));
    TZ = m.TZ;
    HS = m.HS;
    // Zeroth moment of the table. The fitted branch derives it from HS, since HS = 4 sqrt(m0).
    s.RMZERO = m.M0;
    // A table that gives no spectrum over the grid has no period: refused
    // here, before a period of 0 reaches the dispersion relation.
    if (TZ <= 0.0f) {
      print_line(" INTEGRAL OF WAVE SPECTRUM IS ZERO");
      list_line("(' RMZERO=',1PE14.6,' VAR2=',1PE14.6)", {m.M0, 0.0f});
      return fail(s, IERR);
    }
  } else {
    fitted_parameters(c, TZ, HS);
    s.RMZERO = HS * HS / 16.0f;
  }
  s.HS = HS;
  const float wz = kTwoPi / TZ;
  float phi_z = 0.0f;
  // Wave number at the zero-upcrossing frequency; if it has no Doppler solution, the whole set-up
  // fails.
  if (!component_wave_number(c, wz, s.kz, phi_z)) return fail(s, IERR);
  s.celerity = wz / s.kz;
  out.TZ = TZ;
  out.L = kTwoPi / s.kz;
  print_parameters(c.ACREST, HS, TZ, out.L, s.celerity);
  for (std::int32_t j = 1; j <= kKinbufLevels; ++j)
    s.kinbuf.ZLEV[static_cast<std::size_t>(j - 1)] = -c.DEPTH * static_cast<float>(kKinbufLevels - j) / 100.0f;
  for (std::size_t i = 0; i < n; ++i) {
    if (!component_wave_number(c, s.omega[i], s.k[i], s.phi[i])) return fail(s, IERR);
    // The dump shows the still-water wave number beside the Doppler one, which is printed as 0
    // when no Doppler shift was asked for.
    if (c.IDUMP > 0)
      list_line("(1X,1P4E14.6)", {s.f[i], s.omega[i], wave_number(s.omega[i], c.GRAV, c.DEPTH, 1.0E-4f),
                                 c.IDOP == 1 ? s.k[i] : 0.0f});
  }
  if (!spectrum(s, c, HS, TZ)) return fail(s, IERR);
  // This is the grid step in rad/s, so SD = S d(omega) is the rectangle variance of a component,
  // and the SD sum approximates m0.
  const float dw = kTwoPi * (c.FMAX - c.FMIN) / static_cast<float>(s.NF - 1);
  for (std::size_t i = 0; i < n; ++i) s.SD[i] = s.S[i] * dw;
  fill_kinbuf(s, c.DEPTH);
  if (c.IDUMP > 0) {
    print_line(" SPECTRUM");
    for (std::size_t i = 0; i < n; ++i) list_line("(1X,1P3E14.6)", {s.omega[i], s.S[i], s.SD[i]});
  }
  return true;
}

// Transfer factors of the horizontal and vertical velocity of one component
// at level z; linear extrapolation above still water.
void transfer(float k, float z, float D, float& TH, float& TV) {
  const float kD = k * D;
  const float kz = k * z;
  if (kD <= 10.0f) {
    const float coth = std::cosh(kD) / std::sinh(kD);
    if (z <= 0.0f) {
      TH = std::cosh(k * (z + D)) / std::sinh(kD);
      TV = std::sinh(k * (z + D)) / std::sinh(kD);
    } else {
      TH = coth + kz;
      TV = 1.0f + kz * coth;
    }
  } else {
    TH = z <= 0.0f ? std::exp(kz) : 1.0f + kz;
    TV = TH;
  }
}

void evaluate(const NewWaveEvaluator& s, std::int32_t IOPT, NewWaveCall& c, NewWaveResult& out,
              std::int32_t& IERR) {
  c.NF = s.NF;
  c.DELTA = s.DELTA;
  c.DS = s.DS;
  c.NWDISP = s.NWDISP;
  // A reset state has NF 0, so the loops run empty.
  const auto n = static_cast<std::size_t>(std::max(s.NF, 0));
  float var2 = 0.0f;
  for (std::size_t i = 0; i < n; ++i) var2 += s.SD[i];
  std::array<float, kMaxNewWaveFrequencies> theta{};
  for (std::size_t i = 0; i < n; ++i) {
    // With NWDISP 0 every component moves at the shared celerity, giving a frozen profile.
    // Otherwise each component advances with its own frequency 2 pi phi.
    theta[i] = s.NWDISP == 0 ? s.k[i] * (c.XIN - c.OFFSET - s.celerity * c.TIN) + c.NWPHAS
                             : s.k[i] * (c.XIN - c.OFFSET) + c.NWPHAS - kTwoPi * s.phi[i] * c.TIN;
  }
  if (c.IDUMP > 0) list_line("(' RMZERO=',1PE14.6,' VAR2=',1PE14.6)", {s.RMZERO, var2});
  // This also guards the divisions by var2 below.
  if (var2 <= 1.0E-6f) {
    print_line(" INTEGRAL OF WAVE SPECTRUM IS ZERO");
    list_line("(' RMZERO=',1PE14.6,' VAR2=',1PE14.6)", {s.RMZERO, var2});
    IERR = -1;
    return;
  }
  const float A = c.ACREST;
  float sum = 0.0f;
  for (std::size_t i = 0; i < n; ++i) sum += s.SD[i] * std::cos(theta[i]);
  // At the focus (XIN = OFFSET, TIN = 0, NWPHAS = 0) every theta is 0, so the sum equals var2 and
  // ETAN = A.
  out.ETAN = A * sum / var2;
  if (IOPT == 2) return;
  // Stretching applies only under a positive crest. With DS 10, DELTA 0 and ETAN 5 the factor is
  // 10/15: ZJ = 5 maps to 15 × 0.667 - 10 = 0, and ZJ = -10 stays -10. DELTA 1 gives a factor of
  // 1, leaving ZJ unchanged.
  const float factor = out.ETAN > 0.0f ? (s.DELTA * out.ETAN + s.DS) / (out.ETAN + s.DS) : 1.0f;
  const float z = c.ZJ >= -s.DS ? (c.ZJ + s.DS) * factor - s.DS : c.ZJ;
  if (c.IDUMP > 0) list_line("(' ZJ=',1PE14.6,' Z=',1PE14.6)", {c.ZJ, z});
  float vx = 0.0f, ax = 0.0f, vz = 0.0f, az = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    float TH = 0.0f;
    float TV = 0.0f;
    transfer(s.k[i], z, c.DEPTH, TH, TV);
    const float w = kTwoPi * s.phi[i];
    const float ci = std::cos(theta[i]);
    const float si = std::sin(theta[i]);
    // Horizontal velocity and vertical acceleration follow cos theta, while horizontal
    // acceleration and vertical velocity follow sin theta. The sign of ACCZ is applied at the end.
    vx += w * s.SD[i] * ci * TH;
    ax += w * w * s.SD[i] * si * TH;
    vz += w * s.SD[i] * si * TV;
    az += w * w * s.SD[i] * ci * TV;
  }
  // The directionality factor scales the horizontal kinematics only.
  out.VELX = s.SF * A * vx / var2;
  out.ACCX = s.SF * A * ax / var2;
  out.VELZ = A * vz / var2;
  out.ACCZ = -A * az / var2;
  if (c.IDUMP > 0)
    list_line("(1X,1P5E14.6)", {out.ETAN, out.VELX, out.ACCX, out.VELZ, out.ACCZ});
}

}  // namespace

void EVAKIN(NewWaveEvaluator& STATE, std::int32_t IOPT, NewWaveCall& call, NewWaveResult& out,
            std::int32_t& IERR) {
  if (call.IDUMP > 0) print_call(IOPT, call);
  if (IOPT == 1 && !set_up(STATE, call, out, IERR)) return;
  evaluate(STATE, IOPT, call, out, IERR);
}

bool DOPWKN(float OMEGA, float G, float D, float US, float& SIGMA, float& WK) {
  // The secant runs on the residual r(k) = sqrt(g k tanh kD) - OMEGA + US k. Since the still-water
  // k1 satisfies sqrt(...) = OMEGA, r1 = US k1. Likewise k2, the still-water wave number of
  // sigma0, gives r2 = sigma0 - OMEGA + US k2.
  float k1 = wave_number(OMEGA, G, D, 1.0E-6f);
  const float sigma0 = OMEGA - k1 * US;
  float k2 = wave_number(sigma0, G, D, 1.0E-6f);
  float r1 = US * k1;
  float r2 = sigma0 - OMEGA + US * k2;
  float k3 = 0.0f;
  float r3 = 0.0f;
  SIGMA = 0.0f;
  for (std::int32_t n = 1; n <= 50; ++n) {
    // The test is written negated so that a NaN difference also stops the iteration with the -1
    // result.
    if (!(std::abs(r2 - r1) > 0x1.0p-24f)) {
      SIGMA = -1.0f;
      WK = -1.0f;
      return false;
    }
    k3 = k2 - (k2 - k1) * r2 / (r2 - r1);
    SIGMA = std::sqrt(G * k3 * std::tanh(k3 * D));
    r3 = SIGMA - OMEGA + US * k3;
    if (std::abs(r3) < 1.0E-6f) {
      WK = k3;
      // Convergence alone is not success: the wave number must be positive and SIGMA finite.
      return k3 > 0.0f && std::isfinite(SIGMA);
    }
    k1 = k2;
    r1 = r2;
    k2 = k3;
    r2 = r3;
  }
  WK = k3;
  return false;
}

void SPINTP(std::span<const float> XTAB, std::span<const float> YTAB, std::span<const float> W,
            std::span<float> S) {
  const std::size_t nf = std::min(W.size(), S.size());
  const std::size_t ntab = std::min(XTAB.size(), YTAB.size());
  // Every grid point left unset by the steps below stays 0.
  std::fill(S.begin(), S.begin() + static_cast<std::ptrdiff_t>(nf), 0.0f);
  if (nf < 2 || ntab < 1) return;
  const float h = (W[nf - 1] - W[0]) / static_cast<float>(nf - 1);
  constexpr float eps = 0x1.0p-23f;
  std::size_t p = nf;  // the next grid point (0-based); nf: none
  for (std::size_t j = 0; j + 1 < nf; ++j) {
    // Multiplying by h keeps the comparisons in grid order. If the first table frequency lies
    // beyond the last grid point, p stays nf and S stays all zero.
    if ((XTAB[0] - W[j + 1]) * h <= eps) {
      S[j] = YTAB[0];
      p = j + 1;
      break;
    }
  }
  if (p == nf) return;
  for (std::size_t t = 0; t + 1 < ntab; ++t) {
    // Example: W = 1, 2, 3, 4, XTAB = 1.5, 3.5 and YTAB = 2, 4 give S = 2, 2.5, 3.5, 0.
    while (p < nf && (W[p] - XTAB[t + 1]) * h <= eps) {
      S[p] = YTAB[t] + (YTAB[t + 1] - YTAB[t]) * (W[p] - XTAB[t]) / (XTAB[t + 1] - XTAB[t]);
      ++p;
    }
  }
}

SpectralMoments SPMOMT(std::span<const float> X, std::span<const float> W, std::span<const float> S) {
  SpectralMoments m;
  const std::size_t n = std::min({X.size(), W.size(), S.size()});
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // Trapezoid weights, half of each interval, taken as absolute so that a descending X still
    // adds positively.
    const float b = std::abs(X[i + 1] - X[i]) / 2.0f;
    const float w1 = W[i];
    const float w2 = W[i + 1];
    m.M0 += (S[i] + S[i + 1]) * b;
    m.M1 += (w1 * S[i] + w2 * S[i + 1]) * b;
    m.M2 += (w1 * w1 * S[i] + w2 * w2 * S[i + 1]) * b;
    m.M4 += (w1 * w1 * w1 * w1 * S[i] + w2 * w2 * w2 * w2 * S[i + 1]) * b;
  }
  // HS, TZ and EPS stay 0 here, and set_up's check TZ <= 0 relies on that.
  if (m.M2 < 1.0E-15f && m.M4 < 1.0E-15f) return m;
  m.HS = m.M0 < 0.0f ? 0.0f : 4.0f * std::sqrt(m.M0);
  const float q = m.M0 / m.M2;
  // Example: S = 1 on X = W = 1, 2 gives M0 = 1, M2 = 2.5 and M4 = 8.5, hence TZ = 2 pi sqrt(0.4)
  // ≈ 3.97, HS = 4 and EPS ≈ 0.515.
  m.TZ = q < 0.0f || !std::isfinite(q) ? 0.0f : kTwoPi * std::sqrt(q);
  const float r = 1.0f - (m.M2 / m.M0) * (m.M2 / m.M4);
  m.EPS = r < 0.0f || !std::isfinite(r) ? 0.0f : std::sqrt(r);
  return m;
}

}  // namespace torvi
