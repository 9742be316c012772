// The wave scattered by a large vertical cylindrical tank standing on the sea
// bed and piercing the surface: the linear diffraction solution as a series
// of partial waves of order 0 .. N in polar coordinates around the tank
// centre, with Hankel functions of the second kind Hn = Jn - i Yn (time
// factor e^{i omega t}). Complex values are pairs of single-precision reals;
// the tables hold the orders 0 to 50.
#pragma once

#include <array>
#include <complex>
#include <cstdint>

namespace torvi {

inline constexpr std::int32_t kTankMaxOrder = 50;
using TankReals = std::array<float, kTankMaxOrder + 1>;
using TankSeries = std::array<std::complex<float>, kTankMaxOrder + 1>;

// Jn(x), n = 0 .. N (J0 = 1 and the rest 0 at x = 0).
void BESJAR(std::int32_t N, TankReals& BJ, float x);
// Yn(x), n = 0 .. N, by upward recurrence from Y0 and Y1 (at x = 0 the fixed
// values of the functions of integer order, repeated for n >= 2).
void BESYAR(std::int32_t N, TankReals& BY, float x);
// Jn'(x) and Yn'(x) = n F_n(x)/x - F_{n+1}(x); at x = 0 the fixed values 0.5
// (J1'), 0 (other Jn') and 1e15 (Yn').
float DBESJ(std::int32_t n, float x);
float DBESY(std::int32_t n, float x);

// Hn(x) and Hn'(x) for n = 0 .. N.
void HANKEL(std::int32_t N, TankSeries& HN, TankSeries& DHN, float x);

// The last warning of a scattering coefficient that is not a finite number:
// the derivative of order 0 (which fixes kA) and the requested order.
struct TankWarning {
  std::complex<float> dh0{0.0f, 0.0f};
  std::int32_t requested = -1;
};

// The scattering coefficients Qn = -eps_n (-i)^n Jn'(kA)/Hn'(kA), n = 0 .. N,
// from DHN at kA. N comes back lowered past trailing coefficients that are
// exactly zero, and to the last order before a coefficient that is not a
// finite number (the orders above are cleared and a warning is printed,
// once for each wave number and requested order in a row: the run keeps the
// last one in wave_run.tank_warning).
void QNCOF(std::int32_t& N, TankSeries& QN, const TankSeries& DHN, std::int32_t IW,
           std::int32_t PRSW);

// The series sums at a field point, from HN and DHN at kr and the polar angle
// THETA from the direction of propagation:
// SumR = sum Qn Hn' cos n theta, SumT = sum Qn Hn n sin n theta,
// SumZ = sum Qn Hn cos n theta.
void SUMS(std::int32_t N, const TankSeries& QN, const TankSeries& HN, const TankSeries& DHN,
          float THETA, std::complex<float>& SumR, std::complex<float>& SumT,
          std::complex<float>& SumZ, std::int32_t IW, std::int32_t PRSW);

// The velocity factors of the scattered wave at the global point (x, y) for
// a tank of radius A centred at (CX, CY), wave number WK and heading BETA
// (radians): SCTVX, SCTVY per unit incident horizontal velocity amplitude,
// SCTVZ per unit incident vertical amplitude; zero inside the tank.
void SCAT(float x, float y, float CX, float CY, float A, float WK, float BETA,
          const TankSeries& QN, std::complex<float>& SCTVX, std::complex<float>& SCTVY,
          std::complex<float>& SCTVZ, std::int32_t N, std::int32_t IW, std::int32_t PRSW);

}  // namespace torvi
