/*
 * Fits a steady stream-function wave of order SFORDR to a height, depth, period, current and
 * uniform shear by damped Newton iteration, and evaluates its kinematics. STREAM drives the fit:
 * it loads each phase's cos/sin tables into the block and starts from a linear cosine profile. On
 * each pass FSCALC solves the surface condition for the elevation at every phase (SFETAN iterating
 * on SFSURF), then CFF corrects L, the a_n and Q by least squares on the Bernoulli error,
 * constrained by mean level and height, and solves with CFFSLV. The block's coefficient row
 * (coef(1) L, coef(2..N+1) a_n, coef(N+2) Q), phase tables and SFDAMP are shared by all of these
 * and changed in place. Harmonics keeps the hyperbolic terms finite in deep water by moving
 * e^(nKD) onto the coefficients.
 */
#include "analysis/waves/stream_function.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "analysis/common/print_forms.hpp"

namespace torvi {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// The Newton steps of the linear wave length before it counts as not found.
constexpr std::int32_t kMostLengthSteps = 100;

// Maps the 1-based indices used for phases, harmonics and equations to 0-based offsets, so at(1)
// is 0.
std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i - 1); }

// The traces of the fit appear when the analysis debug level is negative.
bool tracing() { return !debug_level_at_least(0); }

// a e^y, in double, also where e^y alone would overflow.
double scaled_coefficient(double a, double y) {
  // A zero coefficient returns before the logarithm would give -infinity; below 700 the plain
  // product fits in a double (exp overflows just above 709), beyond it the exponent is added to
  // log|a| and the sign put back.
  if (a == 0.0) return 0.0;
  if (y < 700.0) return a * std::exp(y);
  return std::copysign(std::exp(std::log(std::fabs(a)) + y), a);
}

// The harmonic terms of the wave at one height Z above the bed: b_n = a_n
// e^(nKD) and sh_n = sinh(nKZ) e^(-nKD), ch_n = cosh(nKZ) e^(-nKD), so that
// a_n sinh(nKZ) = b_n sh_n without overflow.
struct Harmonics {
  std::int32_t N = 0;
  double K = 0.0;
  // Slot n holds harmonic n, reached through bn, shn and chn; slot 0 is never set.
  std::array<double, kStreamHarmonics + 1> b{};
  std::array<double, kStreamHarmonics + 1> sh{};
  std::array<double, kStreamHarmonics + 1> ch{};

  // b_n depends only on the coefficient row and L, so it is set once; sh and ch must be refilled
  // by at_height for every new height.
  Harmonics(const StreamFunctionBlock& block, double L) : N(block.SFORDR), K(kTwoPi / L) {
    for (std::int32_t n = 1; n <= N; ++n)
      b[at(n + 1)] = scaled_coefficient(block.coef(n + 1), n * K * block.D);
  }

  void at_height(double Z, double D) {
    for (std::int32_t n = 1; n <= N; ++n) {
      const double x = n * K * Z;
      const double y = n * K * D;
      // Below 350, sinh and cosh stay in double range and are scaled afterwards; above, the
      // exponents are combined first. At Z = D, x equals y and sh_n, ch_n are both about 0.5.
      if (x < 350.0) {
        const double e = std::exp(-y);
        sh[at(n + 1)] = std::sinh(x) * e;
        ch[at(n + 1)] = std::cosh(x) * e;
      } else {
        const double up = std::exp(x - y);
        const double down = std::exp(-x - y);
        sh[at(n + 1)] = 0.5 * (up - down);
        ch[at(n + 1)] = 0.5 * (up + down);
      }
    }
  }
  double bn(std::int32_t n) const { return b[at(n + 1)]; }
  double shn(std::int32_t n) const { return sh[at(n + 1)]; }
  double chn(std::int32_t n) const { return ch[at(n + 1)]; }
};

}  // namespace

// Every evaluation at phase J reads row J, so it must be set before any fit or kinematics call at
// that phase.
void StreamFunctionBlock::set_phase(std::int32_t J, float theta) {
  for (std::int32_t n = 1; n <= SFORDR; ++n) {
    SFCOS(J, n) = static_cast<float>(std::cos(static_cast<double>(n) * theta));
    SFSIN(J, n) = static_cast<float>(std::sin(static_cast<double>(n) * theta));
  }
}

float SFWLEN(float T, float D, float G, std::int32_t& IERR) {
  // The result is 0 with IERR -1 unless a length is found; the negated tests also turn away a NaN
  // period or depth.
  IERR = -1;
  if (!(T > 0.0f) || !(D > 0.0f)) return 0.0f;
  const float twopi = 6.2831855f;
  // Deep-water start: T = 10, G = 9.81 gives L0 = 156.1; with D = 1000, tanh(2 pi D / L0) rounds
  // to 1 in float, so the first step is zero and L0 is returned.
  const float L0 = G * T * T / twopi;
  float L = L0;
  // From the deep-water length a length that exists settles in under 20
  // steps. A step that is not a number (a period whose square underflows, a
  // depth so shallow that a trial length overflows the hyperbolic functions)
  // would otherwise be added for ever.
  for (std::int32_t step = 1; step <= kMostLengthSteps; ++step) {
    const float e = twopi * D / L;
    const float c = std::cosh(e);
    // Newton step on f(L) = L - L0 tanh(e), e = 2 pi D / L; since de/dL = -e/L, f' = 1 + e L0 / (L
    // cosh^2 e).
    const float dL = -(L - L0 * std::tanh(e)) / (1.0f + e * L0 / (L * c * c));
    if (!std::isfinite(dL / L)) return 0.0f;
    // The length returned is the one before the final step of at most 1e-5 relative.
    if (std::fabs(dL / L) <= 1.0e-5f) {
      IERR = 0;
      return L;
    }
    L += dL;
  }
  return 0.0f;
}

void SFSURF(const StreamFunctionBlock& block, double ETA, double& F, double& DF, std::int32_t J,
            float S) {
  // F is zero at the surface; its derivative DF with respect to ETA is the horizontal velocity
  // relative to the wave there.
  const double L = block.coef(1);
  Harmonics h(block, L);
  const double Z = block.D + ETA;
  h.at_height(Z, block.D);
  const double cw = L / block.T;
  double sum = 0.0;
  double dsum = 0.0;
  for (std::int32_t n = 1; n <= block.SFORDR; ++n) {
    const double c = block.SFCOS(J, n);
    sum += h.bn(n) * h.shn(n) * c;
    dsum += h.bn(n) * n * h.K * h.chn(n) * c;
  }
  const double Q = block.coef(block.SFORDR + 2);
  // (SFUCUR - c) ETA + S Z^2 / 2 - sum of a_n sinh(nKZ) cos(n theta) + Q, the a_n sinh terms
  // formed as b_n sh_n.
  F = (block.SFUCUR - cw) * ETA + 0.5 * S * Z * Z - sum + Q;
  DF = (block.SFUCUR - cw) + S * Z - dsum;
}

void SFETAN(const StreamFunctionBlock& block, std::int32_t J, float& ETA, std::int32_t& ITS,
            std::int32_t& IFLAG, float S) {
  // Starts from the value already in ETA, takes one Newton step, then Chebyshev steps; IFLAG is
  // set to 1 after 20 passes but never cleared, so callers can gather failures over many points.
  double E0 = ETA;
  double F0 = 0.0;
  double D0 = 0.0;
  SFSURF(block, E0, F0, D0, J, S);
  ITS = 1;
  double E1 = E0 - F0 / D0;
  for (;;) {
    double F1 = 0.0;
    double D1 = 0.0;
    SFSURF(block, E1, F1, D1, J, S);
    // A step too small to change E0 leaves ETA at the root and would make h zero below.
    if (E1 == E0) return;
    const double h = E1 - E0;
    // q is half the second derivative at E1 of the cubic through (E0, F0, D0) and (E1, F1, D1), so
    // E2 = E1 - f/f' - f'' f^2 / (2 f'^3).
    const double q = (D0 + 2.0 * D1 - 3.0 * (F1 - F0) / h) / h;
    const double r = F1 / D1;
    const double E2 = E1 - r * (1.0 + q * r / D1);
    ETA = static_cast<float>(E2);
    // ETA is stored before the test, so the last iterate is kept both on convergence and after 20
    // passes.
    if (std::fabs((E2 - E1) / E2) <= 0.001) return;
    E0 = E1;
    F0 = F1;
    D0 = D1;
    E1 = E2;
    if (++ITS > 20) {
      IFLAG = 1;
      return;
    }
  }
}

void FSCALC(const StreamFunctionBlock& block, std::int32_t IOPT, float& HERR, std::int32_t NP,
            float H, std::span<float> ETA) {
  std::int32_t failed = 0;
  std::int32_t most = 0;
  for (std::int32_t j = 1; j <= NP; ++j) {
    std::int32_t its = 0;
    // Each point starts from the elevation of the previous pass, so later passes need few
    // iterations.
    SFETAN(block, j, ETA[at(j)], its, failed, block.SFSHER);
    most = std::max(most, its);
  }
  if (tracing()) {
    print_block({failed == 0 ? edit_line("(' FSCALC: ETAS AGREE WITHIN 0.001 IN ',I3,' ITERATIONS')",
                                         {most})
                             : std::string(" FSCALC: 20 ITERATIONS ON ETA FAILED TO CONVERGE")});
  }
  if (IOPT == 2) return;
  // Phase 1 must be the crest and phase NP the trough; HERR is positive when the fitted wave is
  // too low.
  const float height = ETA[0] - ETA[at(NP)];
  HERR = H - height;
  if (tracing()) print_block({edit_line("(' FSCALC: WAVE HT THIS ITERATION =',F8.2)", {height})});
}

void SFNKIN(const StreamFunctionBlock& block, float L, float Z, std::array<float, 4>& KINRES) {
  Harmonics h(block, L);
  h.at_height(Z, block.D);
  const double K = h.K;
  const double cw = static_cast<double>(L) / block.T;
  const double S = block.SFSHER;
  // Uses the phase in table row 1, so set_phase(1, theta) must come first; u starts from the
  // current plus the shear profile S Z.
  double u = block.SFUCUR + S * Z;
  double w = 0.0;
  double ux = 0.0;
  double uz = S;
  for (std::int32_t n = 1; n <= block.SFORDR; ++n) {
    const double c = block.SFCOS(1, n);
    const double s = block.SFSIN(1, n);
    const double nk = n * K;
    u -= h.bn(n) * nk * h.chn(n) * c;
    w -= h.bn(n) * nk * h.shn(n) * s;
    ux += h.bn(n) * nk * nk * h.chn(n) * s;
    uz -= h.bn(n) * nk * nk * h.shn(n) * c;
  }
  // The wave is steady in a frame moving at cw, so the acceleration is (u - cw) u_x + w u_z; for
  // the vertical one w_x = u_z - S from the vorticity S and w_z = -u_x from continuity.
  const double ax = (u - cw) * ux + w * uz;
  const double az = (u - cw) * (uz - S) - w * ux;
  KINRES = {static_cast<float>(u), static_cast<float>(w), static_cast<float>(ax),
            static_cast<float>(az)};
}

// Gaussian elimination with partial pivoting on A stored by columns with N rows; A is overwritten
// and B ends as the solution. A zero or NaN pivot sets ISING to 1 and leaves B half reduced.
void CFFSLV(std::span<double> A, std::span<double> B, std::int32_t N, std::int32_t& ISING) {
  auto a = [&](std::int32_t i, std::int32_t j) -> double& {
    return A[at(j) * static_cast<std::size_t>(N) + at(i)];
  };
  auto b = [&](std::int32_t i) -> double& { return B[at(i)]; };
  for (std::int32_t k = 1; k <= N; ++k) {
    std::int32_t r = k;
    for (std::int32_t i = k + 1; i <= N; ++i)
      if (std::fabs(a(i, k)) > std::fabs(a(r, k))) r = i;
    const double pivot = a(r, k);
    if (!(std::fabs(pivot) > 0.0)) {
      ISING = 1;
      return;
    }
    // The pivot row is divided by the pivot, so each diagonal becomes 1 and back substitution
    // needs no division.
    for (std::int32_t q = k; q <= N; ++q) {
      const double t = a(r, q);
      a(r, q) = a(k, q);
      a(k, q) = t / pivot;
    }
    const double t = b(r);
    b(r) = b(k);
    b(k) = t / pivot;
    for (std::int32_t i = k + 1; i <= N; ++i) {
      const double f = a(i, k);
      for (std::int32_t q = k + 1; q <= N; ++q) a(i, q) -= f * a(k, q);
      b(i) -= f * b(k);
    }
  }
  ISING = 0;
  for (std::int32_t i = N - 1; i >= 1; --i)
    for (std::int32_t q = i + 1; q <= N; ++q) b(i) -= a(i, q) * b(q);
}

namespace {

// The derivative tables of one Newton step, variables m = 0 (L), 1..N (the
// scaled coefficients b_n), N + 1 (Q): dEta(j, m) the change of the surface
// elevation, dR(j, m) the total change of the Bernoulli value R(j).
struct NewtonTables {
  std::int32_t NP = 0;
  std::int32_t M = 0;  // N + 2 variables
  std::vector<double> dEta;
  std::vector<double> dR;
  std::vector<double> R;
  NewtonTables(std::int32_t np, std::int32_t m)
      : NP(np), M(m), dEta(static_cast<std::size_t>(np * m)), dR(dEta.size()),
        R(static_cast<std::size_t>(np)) {}
  // Column m of either table occupies NP consecutive entries.
  double& eta(std::int32_t j, std::int32_t m) { return dEta[static_cast<std::size_t>(m * NP) + at(j)]; }
  double& bern(std::int32_t j, std::int32_t m) { return dR[static_cast<std::size_t>(m * NP) + at(j)]; }
};

// Fills row j of the tables for the surface point at elevation ETA.
void point_derivatives(const StreamFunctionBlock& block, Harmonics& h, std::int32_t j, double eta,
                       NewtonTables& t) {
  // Implicit differentiation of SFSURF's F(eta) = 0: the elevation change per variable is -dF/dm
  // over dF/deta, which equals u, the relative horizontal velocity computed below; the L
  // derivatives hold the a_n fixed.
  const std::int32_t N = block.SFORDR;
  const double L = block.coef(1);
  const double K = h.K;
  const double cw = L / block.T;
  const double g = block.g;
  const double S = block.SFSHER;
  const double Z = block.D + eta;
  h.at_height(Z, block.D);
  double u = block.SFUCUR + S * Z - cw;
  double w = 0.0;
  double uz = S;
  double wz = 0.0;
  // Start from the cw = L / T terms: -dF/dL gets eta / T and du/dL gets -1/T.
  double dL_eta = eta / block.T;
  double dL_u = -1.0 / block.T;
  double dL_w = 0.0;
  for (std::int32_t n = 1; n <= N; ++n) {
    const double c = block.SFCOS(j, n);
    const double s = block.SFSIN(j, n);
    const double nk = n * K;
    const double bch = h.bn(n) * h.chn(n);
    const double bsh = h.bn(n) * h.shn(n);
    u -= nk * bch * c;
    w -= nk * bsh * s;
    uz -= nk * nk * bsh * c;
    wz -= nk * nk * bch * s;
    dL_eta -= (nk * Z / L) * bch * c;
    dL_u += c * (nk / L) * (bch + nk * Z * bsh);
    dL_w += s * (nk / L) * (bsh + nk * Z * bch);
  }
  auto store = [&](std::int32_t m, double F_m, double du, double dw) {
    // F_m is -dF/dm, giving de; the Bernoulli change adds the change of (u^2 + w^2)/(2g), with u
    // and w moved by the variable itself and by the shifted surface (uz de, wz de).
    const double de = F_m / u;
    t.eta(j, m) = de;
    t.bern(j, m) = de + (u * (uz * de + du) + w * (wz * de + dw)) / g;
  };
  store(0, dL_eta, dL_u, dL_w);
  for (std::int32_t n = 1; n <= N; ++n) {
    const double c = block.SFCOS(j, n);
    const double s = block.SFSIN(j, n);
    store(n, h.shn(n) * c, -n * K * h.chn(n) * c, -n * K * h.shn(n) * s);
  }
  store(N + 1, -1.0, 0.0, 0.0);
  // Elevation plus velocity head relative to the wave; a fitted wave has the same R at every
  // phase.
  t.R[at(j)] = eta + (u * u + w * w) / (2.0 * g);
}

// Composite Simpson rule over the NP points times dx/3.
template <class F>
double simpson(std::int32_t NP, double dx, F f) {
  double sum = 0.0;
  // Pairs of intervals: NP = 5 sums f1 + 4f2 + 2f3 + 4f4 + f5; an even NP leaves the last point
  // out and NP = 1 gives 0.
  for (std::int32_t p = 1; p <= (NP - 1) / 2; ++p)
    sum += f(2 * p - 1) + 4.0 * f(2 * p) + f(2 * p + 1);
  return sum * dx / 3.0;
}

void print_iteration(std::int32_t ITER) {
  print_block({"", "", edit_line("(' CFF   : ITERATION',I4)", {ITER})});
}

// Damping exhausted or the solution overflowed.
void fail(std::int32_t& IFAIL) {
  IFAIL = 1;
  print_error_return("STREAM", -2);
  print_block({"     CONVERGENCE IMPOSSIBLE -- CHECK INPUT ***"});
}

}  // namespace

void CFF(StreamFunctionBlock& block, std::int32_t NP, float DAMP, std::int32_t ICONV,
         float& MSLERR, float& RMSERR, std::int32_t ITER, std::span<const float> ETA) {
  const std::int32_t N = block.SFORDR;
  const std::int32_t M = N + 2;
  const double L = block.coef(1);
  Harmonics h(block, L);
  NewtonTables t(NP, M);
  for (std::int32_t j = 1; j <= NP; ++j) point_derivatives(block, h, j, ETA[at(j)], t);

  const double dx = block.SFDX;
  const double pi = block.pi;
  // Dividing by pi gives means over phases 0 to pi when SFDX is their spacing; QB is the mean
  // Bernoulli value, BM the mean of each derivative.
  const double QB = simpson(NP, dx, [&](std::int32_t j) { return t.R[at(j)]; }) / pi;
  std::vector<double> BM(static_cast<std::size_t>(M));
  for (std::int32_t m = 0; m < M; ++m)
    BM[static_cast<std::size_t>(m)] = simpson(NP, dx, [&](std::int32_t j) { return t.bern(j, m); }) / pi;
  const double rms = std::sqrt(simpson(NP, dx, [&](std::int32_t j) {
                                 const double e = t.R[at(j)] - QB;
                                 return e * e;
                               }) / pi);
  // The mean-level error stays an integral, not divided by pi, and so does its constraint value
  // below.
  const double msl = simpson(NP, dx, [&](std::int32_t j) { return double(ETA[at(j)]); });
  RMSERR = static_cast<float>(rms);
  MSLERR = static_cast<float>(msl);
  if (tracing()) {
    print_block({edit_line("(' CFF   : BERNOULLI CONSTANT = ',F7.2)", {static_cast<float>(QB)}),
                 edit_line("(' CFF   : RMS ERROR IN DFSBC = ',1P,E9.3)", {RMSERR}),
                 edit_line("(' CFF   : MSL ERROR          = ',1P,E12.4)", {MSLERR})});
  }
  if (ICONV == 1) return;

  // The bordered normal equations of order N + 4, by columns.
  const std::int32_t order = N + 4;
  std::vector<double> A(static_cast<std::size_t>(order * order), 0.0);
  std::vector<double> B(static_cast<std::size_t>(order), 0.0);
  auto a = [&](std::int32_t r, std::int32_t c) -> double& {
    return A[static_cast<std::size_t>(c * order + r)];
  };
  auto centred = [&](std::int32_t j, std::int32_t m) {
    return t.bern(j, m) - BM[static_cast<std::size_t>(m)];
  };
  // Rows 0 to M-1 are the least-squares normal equations, with derivatives centred on their means
  // because the Bernoulli constant is free; row and column M, M+1 add the mean-level and height
  // constraints, whose diagonal block stays zero.
  for (std::int32_t r = 0; r < M; ++r) {
    for (std::int32_t m = 0; m < M; ++m)
      a(r, m) = simpson(NP, dx, [&](std::int32_t j) { return centred(j, m) * centred(j, r); });
    B[static_cast<std::size_t>(r)] =
        simpson(NP, dx, [&](std::int32_t j) { return (QB - t.R[at(j)]) * centred(j, r); });
    const double mean_level = simpson(NP, dx, [&](std::int32_t j) { return t.eta(j, r); });
    const double height = t.eta(1, r) - t.eta(NP, r);
    a(M, r) = a(r, M) = mean_level;
    a(M + 1, r) = a(r, M + 1) = height;
  }
  B[static_cast<std::size_t>(M)] = -msl;
  // The correction must cancel the mean-level integral and bring the first-minus-last elevation to
  // H.
  B[static_cast<std::size_t>(M + 1)] = block.H - (ETA[0] - ETA[at(NP)]);

  std::int32_t ising = 0;
  CFFSLV(A, B, order, ising);
  if (ising == 1)
    print_block({" CFF   : *** WARNING: CFF MATRIX IS SINGULAR -- CHECK STREAM FUNCTION RESULTS ***"});
  // The corrections, turned back from the scaled coefficients; a correction
  // after a singular report is whatever the elimination left.
  block.coef(1) = static_cast<float>(block.coef(1) + double(DAMP) * B[0]);
  for (std::int32_t n = 1; n <= N; ++n) {
    // B[n] corrects b_n = a_n e^(nKD), so e^(-nKD) turns it into a correction of a_n; the
    // multipliers B[M] and B[M+1] are not used.
    const double step = B[static_cast<std::size_t>(n)] * std::exp(-n * h.K * block.D);
    block.coef(n + 1) = static_cast<float>(block.coef(n + 1) + double(DAMP) * step);
  }
  block.coef(N + 2) = static_cast<float>(block.coef(N + 2) + double(DAMP) * B[static_cast<std::size_t>(N + 1)]);
  if (tracing()) print_iteration(ITER);
}

void STREAM(StreamFunctionBlock& block, float H, std::int32_t NP, std::span<const float> THETA,
            std::int32_t& IRESTART, std::int32_t& IFAIL) {
  // At most SFITMX corrected passes, then one that only measures. A pass whose error sum exceeds
  // the first's takes 0.1 off SFDAMP and returns IRESTART 1, keeping the corrections already made.
  IRESTART = 0;
  IFAIL = 0;
  std::int32_t ICONV = 0;
  NP = std::min(NP, kStreamPhases);
  if (NP < 1) {
    IFAIL = 1;  // nothing to fit
    return;
  }
  std::array<float, kStreamPhases> eta{};
  const std::span<float> ETA(eta.data(), static_cast<std::size_t>(NP));
  if (NP > 0 && block.SFORDR >= 1) {
    for (std::int32_t j = 1; j <= NP; ++j) block.set_phase(j, THETA[at(j)]);
    // The linear profile (H/2) cos theta is the first guess, refined by the surface solver in each
    // pass.
    for (std::int32_t j = 1; j <= NP; ++j) eta[at(j)] = (H / 2.0f) * block.SFCOS(j, 1);
  }
  float S1 = 0.0f;
  for (std::int32_t ITER = 1; ITER <= block.SFITMX + 1; ++ITER) {
    float HERR = 0.0f;
    FSCALC(block, 1, HERR, NP, H, ETA);
    // The measuring pass makes no correction; ending it with an error sum of 0.01 or more is not a
    // failure.
    if (ITER == block.SFITMX + 1) ICONV = 1;
    float MSLERR = 0.0f;
    float RMSERR = 0.0f;
    CFF(block, NP, block.SFDAMP, ICONV, MSLERR, RMSERR, ITER, ETA);
    const float S = std::fabs(HERR) + std::fabs(MSLERR) + std::fabs(RMSERR);
    if (ICONV == 1) {
      // A solution that ends in overflow is no solution.
      if (!std::isfinite(S)) fail(IFAIL);
      break;
    }
    // Below 0.01 the next pass becomes the measuring one; with SFCTST equal to 1 all SFITMX
    // corrections are made.
    if (block.SFCTST != 1 && S < 0.01f) ICONV = 1;
    if (ITER == 1) S1 = S;
    // An error sum that is not a number counts as diverging.
    if (S <= S1) continue;
    block.SFDAMP = block.SFDAMP - 0.1f;
    if (block.SFDAMP <= 0.0f) {
      fail(IFAIL);
      return;
    }
    if (tracing())
      print_block({" STREAM: SOLUTION DIVERGING -- PROGRAM RESTARTING WITH MORE DAMPING"});
    IRESTART = 1;
    return;
  }
}

}  // namespace torvi
