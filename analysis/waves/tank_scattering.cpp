/*
 * Builds the partial-wave series of a wave scattered by a circular tank. BESJAR and BESYAR fill
 * Bessel values of orders 0..N, and HANKEL forms H_n = J_n - i Y_n and its derivative. QNCOF turns
 * derivative values into coefficients Q_n; it ends the series before the first order that is not
 * finite and trims trailing zeros. SCAT rotates a point into axes along the wave direction BETA
 * and evaluates HANKEL at kr. SUMS then adds the radial, angular and vertical series, and SCAT
 * applies the phase of the tank centre and resolves the radial and angular factors into x and y.
 * Orders are capped at kTankMaxOrder throughout.
 */
#include "analysis/waves/tank_scattering.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/common/print_forms.hpp"
#include "analysis/waves/dispersion.hpp"
#include "analysis/waves/wave_run.hpp"
#include "numerics/bessel_functions.hpp"
#include "platform/units.hpp"

namespace torvi {

namespace {

using Complex = std::complex<float>;

// The orders a table can hold.
std::int32_t bounded(std::int32_t N) { return std::clamp(N, 0, kTankMaxOrder); }
// Orders index from 0 here, so entry n of a table is order n.
std::size_t at(std::int32_t n) { return static_cast<std::size_t>(n); }

// Products written out in single precision, part by part.
Complex times(Complex a, Complex b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}
Complex times(Complex a, float s) { return {a.real() * s, a.imag() * s}; }

// (-i)^n: 1, -i, -1, i.
Complex minus_i_power(std::int32_t n) {
  // For example n = 5 gives n % 4 = 1 and so -i; the only caller passes orders from 0 upward.
  switch (n % 4) {
    case 0: return {1.0f, 0.0f};
    case 1: return {0.0f, -1.0f};
    case 2: return {-1.0f, 0.0f};
    default: return {0.0f, 1.0f};
  }
}

bool finite(Complex c) { return std::isfinite(c.real()) && std::isfinite(c.imag()); }

void write(std::int32_t IW, const std::string& line) { io::write_line(IW, line); }

// A complex value behind its label as real part, imaginary part, modulus and
// phase.
void write_complex(std::int32_t IW, std::string_view label, Complex c) {
  const double modulus = std::sqrt(static_cast<double>(c.real()) * c.real() +
                                   static_cast<double>(c.imag()) * c.imag());
  write(IW, edit_line("(A,1P,4E15.5)", {label, c.real(), c.imag(), modulus, ATANXY(c.imag(), c.real())}));
}

// Every point of a wave has the same coefficients, so the warning is printed
// once per wave, not at every evaluation.
void warn_not_finite(std::int32_t IW, Complex dh0, std::int32_t requested, std::int32_t order) {
  TankWarning& last_warning = wave_run.tank_warning;
  // The last warning is kept in wave_run and matched exactly on DH0 and the requested order; a
  // change in either prints the warning again.
  if (last_warning.dh0 == dh0 && last_warning.requested == requested) return;
  last_warning = {dh0, requested};
  write(IW, "");
  write(IW, edit_line("(' *** WARNING : SCATTERING COEFFICIENT OF ORDER',I3,' OF THE TANK',"
                      "' IS NOT A FINITE NUMBER')",
                      {order}));
  write(IW, edit_line("('     THE PARTIAL WAVE SERIES ENDS AT ORDER',I3,' IN PLACE OF',I3)",
                      {std::max(order - 1, 0), requested}));
}

}  // namespace

void BESJAR(std::int32_t N, TankReals& BJ, float x) {
  BJ.fill(0.0f);
  BJ[0] = 1.0f;
  // At x = 0 the limits J_0 = 1 and J_n = 0 are kept without calling BESJN.
  if (x == 0.0f) return;
  BJ[0] = BESJN(0, x);
  BJ[1] = BESJN(1, x);
  for (std::int32_t n = 2; n <= bounded(N); ++n) BJ[at(n)] = BESJN(n, x);
}

void BESYAR(std::int32_t N, TankReals& BY, float x) {
  BY.fill(0.0f);
  BY[0] = BESYN(0, x);
  BY[1] = BESYN(1, x);
  const std::int32_t top = bounded(N);
  if (top <= 1) return;
  for (std::int32_t n = 1; n < top; ++n) {
    // Upward recurrence Y_{n+1} = (2n/x) Y_n - Y_{n-1}, for example Y_2 = 2 Y_1/x - Y_0. At x = 0,
    // Y_1 is copied instead so that nothing divides by zero.
    BY[at(n + 1)] = x == 0.0f ? BY[1] : (static_cast<float>(2 * n) * BY[at(n)]) / x - BY[at(n - 1)];
  }
}

float DBESJ(std::int32_t n, float x) {
  // At x = 0, J_1'(0) = 1/2 and the derivative of every other order is 0.
  if (x == 0.0f) return n == 1 ? 0.5f : 0.0f;
  // J_n' = n J_n / x - J_{n+1}.
  return static_cast<float>(n) * BESJN(n, x) / x - BESJN(n + 1, x);
}

float DBESY(std::int32_t n, float x) {
  // At x = 0 this returns 1.0e15 without calling BESYN.
  if (x == 0.0f) return 1.0e15f;
  return static_cast<float>(n) * BESYN(n, x) / x - BESYN(n + 1, x);
}

void HANKEL(std::int32_t N, TankSeries& HN, TankSeries& DHN, float x) {
  TankReals BJ;
  TankReals BY;
  BESJAR(N, BJ, x);
  BESYAR(N, BY, x);
  HN[0] = {BJ[0], -BY[0]};
  // Order 0 uses DBESJ and DBESY, since the recurrence below needs order n - 1.
  DHN[0] = {DBESJ(0, x), -DBESY(0, x)};
  for (std::int32_t n = 1; n <= bounded(N); ++n) {
    const float fn = static_cast<float>(n);
    // J_n' = J_{n-1} - n J_n / x, and the same for Y. The derivative keeps the same minus sign on
    // Y as H_n.
    const float dj = BJ[at(n - 1)] - fn * BJ[at(n)] / x;
    const float dy = BY[at(n - 1)] - fn * BY[at(n)] / x;
    HN[at(n)] = {BJ[at(n)], -BY[at(n)]};
    DHN[at(n)] = {dj, -dy};
  }
}

void QNCOF(std::int32_t& N, TankSeries& QN, const TankSeries& DHN, std::int32_t IW,
           std::int32_t PRSW) {
  if (PRSW >= 7) write(IW, "     Entering Subroutine QNCOF:");
  const std::int32_t requested = bounded(N);
  // N is clamped to 0..kTankMaxOrder and written back before any truncation.
  N = requested;
  QN.fill({0.0f, 0.0f});
  for (std::int32_t n = 0; n <= requested; ++n) {
    // f Re(DHN) / DHN in double, rounded to single.
    const double a = DHN[at(n)].real();
    const double b = DHN[at(n)].imag();
    const Complex f = minus_i_power(n);
    const double pr = f.real() * a;
    const double pi = f.imag() * a;
    const double den = a * a + b * b;
    // With DHN = a + i b and f = (-i)^n, q = f a (a - i b)/(a^2 + b^2); for n = 0 and b = 0 this
    // is 1. A DHN of zero gives den 0 and a q that is not finite, which ends the series below.
    const Complex q{static_cast<float>((a * pr + b * pi) / den), static_cast<float>((a * pi - b * pr) / den)};
    // Order 0 gets -q and every higher order gets -2q.
    const Complex value = n == 0 ? -q : times(q, -2.0f);
    // At small kA the second-kind values of the top orders leave the range
    // of single precision: the series ends before the first such order, so
    // that no NaN or infinity reaches the kinematics.
    if (!finite(value)) {
      warn_not_finite(IW, DHN[0], requested, n);
      // Orders from n upward keep the zeros of the fill, and N drops to n - 1 but not below 0.
      N = std::max(n - 1, 0);
      break;
    }
    QN[at(n)] = value;
  }
  while (N > 0 && QN[at(N)] == Complex{0.0f, 0.0f}) --N;
  if (PRSW >= 9) {
    write(IW, "    Scattering Coefficients, Qn:");
    write(IW, "    N      Real           Imaginary      Module        Phase ");
    for (std::int32_t n = 0; n <= N; ++n) {
      const Complex c = QN[at(n)];
      const double modulus = std::sqrt(static_cast<double>(c.real()) * c.real() +
                                       static_cast<double>(c.imag()) * c.imag());
      write(IW, edit_line("(I5,1P,4E15.5)", {n, c.real(), c.imag(), modulus, ATANXY(c.imag(), c.real())}));
    }
  }
  if (PRSW >= 7) {
    write(IW, edit_line("('     Highest partial wave order: ',I5)", {N}));
    write(IW, "     Exit from Subroutine QNCOF.");
  }
}

void SUMS(std::int32_t N, const TankSeries& QN, const TankSeries& HN, const TankSeries& DHN,
          float THETA, Complex& SumR, Complex& SumT, Complex& SumZ, std::int32_t IW,
          std::int32_t PRSW) {
  if (PRSW >= 7) write(IW, "     Entering Subroutine SUMS:   ");
  SumR = {0.0f, 0.0f};
  SumT = {0.0f, 0.0f};
  SumZ = {0.0f, 0.0f};
  for (std::int32_t n = 0; n <= bounded(N); ++n) {
    const float fn = static_cast<float>(n);
    const float angle = fn * THETA;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // SumR adds Q_n H_n'(kr) cos(n theta), SumT adds n Q_n H_n(kr) sin(n theta), and SumZ adds Q_n
    // H_n(kr) cos(n theta).
    const Complex dsum_r = times(times(QN[at(n)], DHN[at(n)]), c);
    const Complex dsum_t = times(times(times(QN[at(n)], HN[at(n)]), fn), s);
    const Complex dsum_z = times(times(QN[at(n)], HN[at(n)]), c);
    SumR += dsum_r;
    SumT += dsum_t;
    SumZ += dsum_z;
    if (PRSW >= 9) {
      write(IW, edit_line("(' Terms of order: ',I3,' Theta*n:',F12.7,2F10.7)", {n, angle, c, s}));
      write_complex(IW, " Hn(kr): ", HN[at(n)]);
      write_complex(IW, " Hn`(kr):", DHN[at(n)]);
      write_complex(IW, " DsumR:  ", dsum_r);
      write_complex(IW, " DsumT:  ", dsum_t);
      write_complex(IW, " DsumZ:  ", dsum_z);
      write_complex(IW, " SumR:   ", SumR);
      write_complex(IW, " SumT:   ", SumT);
      write_complex(IW, " SumZ:   ", SumZ);
      write(IW, edit_line("(' Sum Modules:',1P,3E15.5)", {std::abs(SumR), std::abs(SumT), std::abs(SumZ)}));
    }
  }
  if (PRSW >= 7) write(IW, "     Exit from Subroutine SUMS.");
}

namespace {

// The values of SCAT shown by its debug print.
struct ScatterPoint {
  float x, y, CX, CY, WK, BETA, WKCR, XT, YT, R, THETA, WKR;
  Complex SumR, SumT, SumZ, EIKR, SCTVR, SCTVT, SCTVZ, SCTVX, SCTVY;
};

void print_scatter(std::int32_t IW, const ScatterPoint& p) {
  // Degrees, for the print only.
  const float thet = p.THETA * 180.0f / 3.141592f;
  write(IW, "     Input and Related Values:     ");
  write(IW, edit_line("('     CX=',1P,E15.5,' CY=',E15.5,' WK=',E15.5,' BETA=',E15.5,' WKCR=',E15.5)",
                      {p.CX, p.CY, p.WK, p.BETA, p.WKCR}));
  write(IW, edit_line("('     X=',1P,E15.5,' Y=',E15.5,' XT=',E15.5,' YT=',E15.5,' R=',E15.5)",
                      {p.x, p.y, p.XT, p.YT, p.R}));
  write(IW, edit_line("('     THET=',1P,E15.5,' THETA=',E15.5,' WKR=',E15.5)", {thet, p.THETA, p.WKR}));
  write(IW, "     Sums of Diffracted Wave Components:     ");
  write_complex(IW, " SumR=Sum(Qn*Hn`(kr)*cos(n*theta)):   ", p.SumR);
  write_complex(IW, " SumT=Sum(Qn*Hn(kr)*n*sin(n*theta)):  ", p.SumT);
  write_complex(IW, " SumZ=Sum(Qn*Hn(kr)*cos(n*theta)):    ", p.SumZ);
  write(IW, "   Sums Multiplied with EIKR=exp(-ikR):");
  write_complex(IW, " Tank Center Phase, EIKR=exp{-ikR}    ", p.EIKR);
  write_complex(IW, " Radial factor, SCTVR=i*EIKR*SumR,    ", p.SCTVR);
  write_complex(IW, " Angular factor, SCTVT=-i*EIKR*SumT/kr", p.SCTVT);
  write_complex(IW, " Vertical factor, SCTVZ=i*EIKR*SumZ,  ", p.SCTVZ);
  write(IW, "   Velocity factors in x-y-z direction:");
  write_complex(IW, " SCTVX:", p.SCTVX);
  write_complex(IW, " SCTVY:", p.SCTVY);
  write_complex(IW, " SCTVZ:", p.SCTVZ);
}

}  // namespace

void SCAT(float x, float y, float CX, float CY, float A, float WK, float BETA, const TankSeries& QN,
          Complex& SCTVX, Complex& SCTVY, Complex& SCTVZ, std::int32_t N, std::int32_t IW,
          std::int32_t PRSW) {
  if (PRSW >= 7) write(IW, "     Entering Subroutine SCAT.");
  ScatterPoint p{};
  p.x = x;
  p.y = y;
  p.CX = CX;
  p.CY = CY;
  p.WK = WK;
  p.BETA = BETA;
  const float cb = std::cos(BETA);
  const float sb = std::sin(BETA);
  // WKCR is k times the projection of the tank centre on the wave direction; EIKR = e^(-i WKCR) is
  // the phase of the incident wave at the centre.
  p.WKCR = WK * (CX * cb + CY * sb);
  p.EIKR = {std::cos(p.WKCR), -std::sin(p.WKCR)};
  const float dx = x - CX;
  const float dy = y - CY;
  p.XT = dx * cb + dy * sb;
  p.YT = -dx * sb + dy * cb;
  p.R = std::sqrt(p.XT * p.XT + p.YT * p.YT);
  // A point inside the tank gets zero factors, while a point exactly on the rim (R equal to A) is
  // evaluated.
  if (A > p.R) {
    SCTVX = SCTVY = SCTVZ = {0.0f, 0.0f};
    if (PRSW >= 8) write(IW, " Point inside the tank.");
  } else {
    // THETA is the angle about the tank centre, measured from the wave direction.
    p.THETA = ATANXY(p.YT, p.XT);
    p.WKR = WK * p.R;
    TankSeries HN;
    TankSeries DHN;
    HANKEL(N, HN, DHN, p.WKR);
    SUMS(N, QN, HN, DHN, p.THETA, p.SumR, p.SumT, p.SumZ, IW, PRSW);
    // iE = i e^(-i WKCR) = sin(WKCR) + i cos(WKCR).
    const Complex iE{std::sin(p.WKCR), std::cos(p.WKCR)};
    p.SCTVR = times(iE, p.SumR);
    const Complex t = times(iE, p.SumT);
    // The angular factor -iE SumT / kr, with both parts divided by WKR.
    p.SCTVT = {-t.real() / p.WKR, -t.imag() / p.WKR};
    p.SCTVZ = times(iE, p.SumZ);
    // phi is the global angle of the radius, since THETA is measured from BETA.
    const float phi = p.THETA + BETA;
    const float cp = std::cos(phi);
    const float sp = std::sin(phi);
    // Radial and angular parts are resolved as x = R cos phi - T sin phi and y = R sin phi + T cos
    // phi, separately on the real and imaginary parts.
    p.SCTVX = {p.SCTVR.real() * cp - p.SCTVT.real() * sp, p.SCTVR.imag() * cp - p.SCTVT.imag() * sp};
    p.SCTVY = {p.SCTVR.real() * sp + p.SCTVT.real() * cp, p.SCTVR.imag() * sp + p.SCTVT.imag() * cp};
    SCTVX = p.SCTVX;
    SCTVY = p.SCTVY;
    SCTVZ = p.SCTVZ;
    if (PRSW >= 8) print_scatter(IW, p);
  }
  if (PRSW >= 7) {
    write(IW, edit_line("('     Highest partial wave order was:',I3)", {N}));
    write(IW, "     Exit from Subroutine SCAT.");
  }
}

}  // namespace torvi
