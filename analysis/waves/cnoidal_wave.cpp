#include "analysis/waves/cnoidal_wave.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "dhs/control_area.hpp"
#include "numerics/elliptic_functions.hpp"
#include "numerics/machine_constants.hpp"

namespace torvi {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Residual form 1 (height and period given) of the period relation at the
// complementary modulus x:
//   R = D + H + 2A - 3V - (16/3) K^2 (D/T)^2 (D/g) / B,
// A = H m1/(1 - m1), B = A + H = H/m, V = E B/K. 1 - m1 is formed as
// (1 - x)(1 + x), which keeps its digits as x comes near 1.
double period_residual(const CnoidalWords& W, double x) {
  const double H = W.CNHGT;
  const double D = W.CNDEP;
  const double m1 = x * x;
  const double A = H * m1 / ((1.0 - x) * (1.0 + x));
  double K = 0.0;
  double E = 0.0;
  std::int32_t ignored = 0;
  CELK83(K, x, ignored);
  CELE83(E, x, ignored);
  const double B = A + H;
  const double V = E * B / K;
  const double DT = D / W.CNPER;
  return D + H + 2.0 * A - 3.0 * V - (16.0 / 3.0) * K * K * (DT * DT) * (D / W.CNGRV) / B;
}

}  // namespace

CnoidalSlopes cnoidal_slopes(const CnoidalWords& W) {
  const double H = W.CNHGT;
  const double kappa = W.CNKEL / W.CNLEN;
  const double m = 1.0 - W.CNPARC;
  const double sn = W.ELFSN;
  const double cn = W.ELFCN;
  const double dn = W.ELFDN;
  const double sn2 = sn * sn;
  const double cn2 = cn * cn;
  const double dn2 = dn * dn;
  const double kappa2 = kappa * kappa;
  CnoidalSlopes s;
  s.eta_x = -4.0 * H * kappa * sn * cn * dn;
  s.eta_xx = -8.0 * H * kappa2 * ((dn2 - m * sn2) * cn2 - sn2 * dn2);
  s.eta_xxx = -64.0 * H * kappa2 * kappa * sn * cn * dn * (m * (sn2 - cn2) - dn2);
  s.eta_xxxx = -128.0 * H * kappa2 * kappa2 *
               ((9.0 * dn2 - m * (sn2 - cn2)) * cn2 * sn2 * m + dn2 * dn2 * (sn2 - cn2) -
                (sn2 * sn2 + cn2 * cn2) * m * dn2);
  return s;
}

void CNDPAR(const CnoidalWords& words, double XK, double& F, double& DF) {
  F = period_residual(words, XK);
  const double x2 = 0.9999 * XK;
  DF = (F - period_residual(words, x2)) / (XK - x2);
}

void CNDSUR(CnoidalWords& words, float THETA, float& ETA) {
  const double u = 2.0 * words.CNKEL * static_cast<double>(THETA) / (2.0 * static_cast<double>(words.PI));
  JELFUN(words.ELFSN, words.ELFCN, words.ELFDN, u, words.CNPARC);
  ETA = static_cast<float>(words.CNHGT * words.ELFCN * words.ELFCN - words.CNTRGH);
}

void CNDKIN(const CnoidalWords& words, float Z, float YS, std::array<float, 4>& KINRES) {
  const CnoidalSlopes s = cnoidal_slopes(words);
  const double D = words.CNDEP;
  const double q = std::sqrt(words.CNGRV * D);
  const double cw = words.CNLEN / words.CNPER;
  // A surface travelling at cw: each time derivative is -cw times the next x
  // derivative.
  const double eta_t = -cw * s.eta_x;
  const double eta_xt = -cw * s.eta_xx;
  const double eta_xxt = -cw * s.eta_xxx;
  const double eta_xxxt = -cw * s.eta_xxxx;

  const double z = Z;
  const double e = (static_cast<double>(YS) - D) / D;
  const double G = 1.0 / D - e / (2.0 * D);
  const double P = D / 3.0 - z * z / (2.0 * D);
  const double Q = D - z * z / (2.0 * D);
  const double D2 = 2.0 * D * D;

  const double u = q * (e - e * e / 4.0 + P * s.eta_xx);
  const double w = -q * z * (G * s.eta_x + Q * s.eta_xxx / 3.0);
  const double u_x = q * (G * s.eta_x + P * s.eta_xxx);
  const double u_z = -q * z * s.eta_xx / D;
  const double u_t = q * (G * eta_t + P * eta_xxt);
  const double w_x = -q * z * (G * s.eta_xx - s.eta_x * s.eta_x / D2 + Q * s.eta_xxxx / 3.0);
  const double w_t = -q * z * (G * eta_xt - s.eta_x * eta_t / D2 + Q * eta_xxxt / 3.0);
  // The vertical convective term keeps the factor D + z^2/(2D) with which
  // this wave's accelerations have always been computed, in place of the
  // D - 3z^2/(2D) of the height derivative of w.
  const double W_z = -q * (G * s.eta_x + (D + z * z / (2.0 * D)) * s.eta_xxx / 3.0);

  KINRES[0] = static_cast<float>(u);
  KINRES[1] = static_cast<float>(w);
  KINRES[2] = static_cast<float>(u * u_x + w * u_z + u_t);
  KINRES[3] = static_cast<float>(u * w_x + w * W_z + w_t);
}

std::int32_t solve_complementary_modulus(const CnoidalResidual& residual, double& KAPPA,
                                         const std::function<void(double)>& note) {
  double bound = static_cast<double>(R1MACH(2));
  std::int32_t steps = 0;
  for (;;) {
    double F = 0.0;
    double DF = 0.0;
    residual(KAPPA, F, DF);
    // A positive residual means a modulus too large.
    while (F > 1.0E-4) {
      KAPPA /= 10.0;
      // No modulus left that the doubles can tell from zero: the wave would
      // be longer than any length.
      if (KAPPA == 0.0) return -2;
      residual(KAPPA, F, DF);
    }
    const double next = KAPPA - F / DF;
    // A residual or slope that is not a number has no root to step to.
    if (!std::isfinite(next)) return -2;
    if (next > 1.0) return -2;
    if (std::abs(1.0 - next / KAPPA) <= 1.0E-4) {
      KAPPA = next;
      return 0;
    }
    if (++steps > 20) return -3;
    KAPPA = next;
    if (std::abs(F) > bound) return -2;
    bound = std::abs(F);
    if (KAPPA < 0.0) {
      KAPPA = -KAPPA;
      note(KAPPA);
    }
    if (KAPPA == 0.0) return -2;
  }
}

namespace {

void print_failure(std::int32_t IERR, std::int32_t IERK, std::int32_t IERE) {
  print_error_return("CNOD83", IERR);
  switch (IERR) {
    case -1:
      print_block({"     ERROR RETURN FROM ELLIPTIC INTEGRALS: " + edit_line("(2I4)", {IERK, IERE})});
      break;
    case -2: print_block({"     NO CNOIDAL WAVE EXISTS WITH THESE PROPERTIES"}); break;
    default: print_block({"     SOLUTION DID NOT CONVERGE IN 20 ITERATIONS"}); break;
  }
}

void start_words(std::int32_t IWAVE) {
  CnoidalWords& W = WAVCUR.cnoidal;
  W = CnoidalWords{};
  W.CNHGT = SEADEF.WAVE(IWAVE, wave_column::kHeight);
  W.CNPER = SEADEF.WAVE(IWAVE, wave_column::kPeriod);
  W.CNDEP = SEADEF.DEPTH;
  W.CNGRV = ANCTRL.G;
  W.CNCASE = 1;
  W.PI = kPi;
}

// The wave of complementary modulus KAPPA in the words and in the wave's
// WACO row with its crest and trough; the flag.
std::int32_t store_wave(std::int32_t IWAVE, double KAPPA, std::int32_t& IERK, std::int32_t& IERE) {
  CnoidalWords& W = WAVCUR.cnoidal;
  double K = 0.0;
  double E = 0.0;
  CELK83(K, KAPPA, IERK);
  CELE83(E, KAPPA, IERE);
  if (IERK != 0 || IERE != 0) return -1;
  const double H = W.CNHGT;
  const double D = W.CNDEP;
  const double m1 = KAPPA * KAPPA;
  const double A = H * m1 / ((1.0 - KAPPA) * (1.0 + KAPPA));
  const double B = A + H;
  const double V = E * B / K;
  const double L = K * std::sqrt(16.0 / 3.0 * D * D * D / B);
  // A length beyond the single-precision range is no wave to store.
  if (!std::isfinite(static_cast<float>(L))) return -2;
  W.CNTRGH = V - A;
  W.CNPARC = m1;
  W.CNLEN = L;
  W.CNKEL = K;
  W.CNYT = D - W.CNTRGH;
  SEADEF.WACO(IWAVE, waco_column::kLength) = static_cast<float>(L);
  SEADEF.WACO(IWAVE, waco_column::kCnoidalTroughDepth) = static_cast<float>(W.CNTRGH);
  SEADEF.WACO(IWAVE, waco_column::kCnoidalComplement) = static_cast<float>(m1);
  SEADEF.WACO(IWAVE, waco_column::kCnoidalK) = static_cast<float>(K);
  SEADEF.WACO(IWAVE, waco_column::kCnoidalTroughHeight) = static_cast<float>(W.CNYT);
  float eta = 0.0f;
  const auto row = static_cast<std::size_t>(IWAVE - 1);
  CNDSUR(W, 0.0f, eta);
  SEADEF.WCREST[row] = eta;
  CNDSUR(W, W.PI, eta);
  SEADEF.WTROUG[row] = -eta;
  return 0;
}

}  // namespace

void CNOD83(std::int32_t IWAVE, std::int32_t& IERR) {
  trace_entering("CNOD83", 4);
  if (debug_level_at_least(5)) print_block({edit_line("('    IWAVE=',I5)", {IWAVE})});
  start_words(IWAVE);
  const bool notes = KELE.IPSW08 < 0;
  if (notes) {
    const float shortest = 7.0f * std::sqrt(SEADEF.DEPTH / ANCTRL.G);
    print_block({edit_line("(' CNOD83: ESTIMATED MIN PERIOD FOR THIS ','DEPTH (SEC) =',F7.2)",
                           {shortest})});
  }
  const CnoidalWords& W = WAVCUR.cnoidal;
  auto residual = [&W](double XK, double& F, double& DF) { CNDPAR(W, XK, F, DF); };
  auto note = [notes](double kappa) {
    if (notes) print_block({" CNOD83: NEXT TRIAL K'.GT.0., K'=" + edit_line("(E15.5)", {kappa})});
  };
  double kappa = 0.5 * std::exp(0.0);
  std::int32_t status = solve_complementary_modulus(residual, kappa, note);
  std::int32_t IERK = 0;
  std::int32_t IERE = 0;
  if (status == 0) status = store_wave(IWAVE, kappa, IERK, IERE);
  if (status < 0) {
    IERR = status;
    print_failure(IERR, IERK, IERE);
    return;
  }
  if (debug_level_at_least(6)) print_block({edit_line("('    IERR=',I5)", {IERR})});
  trace_leaving("CNOD83", 4);
}

void load_cnoidal_words(const WavePoint& point) {
  CnoidalWords& W = WAVCUR.cnoidal;
  W = CnoidalWords{};
  W.CNHGT = point.H;
  W.CNPER = point.T;
  W.CNDEP = SEADEF.DEPTH;
  W.CNGRV = ANCTRL.G;
  W.CNLEN = point.waco(waco_column::kLength);
  W.CNTRGH = point.waco(waco_column::kCnoidalTroughDepth);
  W.CNPARC = point.waco(waco_column::kCnoidalComplement);
  W.CNKEL = point.waco(waco_column::kCnoidalK);
  W.CNYT = point.waco(waco_column::kCnoidalTroughHeight);
  W.CNCASE = 1;
  W.PI = kPi;
}

namespace {

// The phase of P: (2 pi/L)(x' - (L/T) t), a crest at x' = 0 at t = 0.
float phase(const WavePoint& point, const std::array<float, 3>& P) {
  const float L = point.waco(waco_column::kLength);
  const float x = P[0] * point.heading_cos + P[1] * point.heading_sin;
  return kTwoPi / L * (x - L / point.T * point.TIME);
}

}  // namespace

float cnoidal_elevation(const WavePoint& point, const std::array<float, 3>& P) {
  load_cnoidal_words(point);
  float eta = 0.0f;
  CNDSUR(WAVCUR.cnoidal, phase(point, P), eta);
  return eta;
}

void cnoidal_kinematics(const WavePoint& point, const std::array<float, 3>& P, float& ZS,
                        std::array<float, 3>& VEL, std::array<float, 3>& ACC) {
  ZS = SEADEF.DEPTH + cnoidal_elevation(point, P);
  const float z = std::min(P[2], ZS);
  std::array<float, 4> KINRES{};
  CNDKIN(WAVCUR.cnoidal, z, ZS, KINRES);
  VEL = {KINRES[0] * point.heading_cos, KINRES[0] * point.heading_sin, KINRES[1]};
  ACC = {KINRES[2] * point.heading_cos, KINRES[2] * point.heading_sin, KINRES[3]};
}

}  // namespace torvi
