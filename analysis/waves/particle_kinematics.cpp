#include "analysis/waves/particle_kinematics.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/cnoidal_wave.hpp"
#include "analysis/waves/dispersion.hpp"
#include "analysis/waves/newwave_setup.hpp"
#include "analysis/waves/stokes_wave.hpp"
#include "analysis/waves/stream_function_wave.hpp"
#include "numerics/vectors3.hpp"

namespace torvi {

namespace {

// Velocity and acceleration in structure axes, and the surface height above
// the bed for the debug print.
struct StructureKinematics {
  std::array<float, 3> V{};
  std::array<float, 3> A{};
  float ZW = 0.0f;
};

void print_inputs(const WavePoint& point, const std::array<float, 3>& P) {
  wave_point::print_inputs(point);
  // The WACO columns 1 to 7 and 8 to 14 of the point, one G12.4 field each.
  std::string first = "    WACO:";
  std::string second(10, ' ');
  for (std::int32_t c = 1; c <= 7; ++c) first += edit_line("(G12.4)", {point.waco(c)});
  for (std::int32_t c = 8; c <= 14; ++c) second += edit_line("(G12.4)", {point.waco(c)});
  print_block({first, second, edit_line("('    P=',3G12.4)", {P[0], P[1], P[2]})});
}

// Height at which the Airy formulas are evaluated for a point at height z
// under a surface eta above still water.
float airy_height(std::int32_t IAIRY, float z, float d, float eta) {
  if (IAIRY <= 1) return std::min(z, d);
  if (IAIRY == 3) return d * z / (d + eta);
  return z;
}

// Depth factors Uh, Uv of the Airy velocities at height z. The stored
// sinh(kd) is an exact 0 in deep water (kd > 10), where both become the
// exponential decay.
std::pair<float, float> airy_depth_factors(float a, float k, float s, float z, float d) {
  if (s != 0.0f) return {a * std::cosh(k * z) / s, a * std::sinh(k * z) / s};
  const float e = a * std::exp(k * (z - d));
  return {e, e};
}

using Complex = std::complex<float>;

// Re(A e^{i wt}) and Re(i w A e^{i wt}).
float real_at(Complex A, float c, float s) { return A.real() * c - A.imag() * s; }

void print_tank_block(std::string_view heading, const std::array<Complex, 3>& v) {
  print_line(heading);
  const std::array<Complex, 4> all{v[0], v[1], v[2], Complex{0.0f, 0.0f}};
  for (const Complex& c : all) {
    const double modulus = std::sqrt(static_cast<double>(c.real()) * c.real() +
                                     static_cast<double>(c.imag()) * c.imag());
    print_line(edit_line("(1P,4E15.5)", {c.real(), c.imag(), modulus, ATANXY(c.imag(), c.real())}));
  }
}

// The Airy field, with the wave scattered by a cylindrical tank when one is
// defined: each quantity is Re(A e^{i omega t}), the incident amplitudes
// omega Uh (cos b, sin b) e^{-ikx'} and i omega Uv e^{-ikx'}, the scattered
// omega Uh (Fx, Fy) and omega Uv Fz, the accelerations i omega times these.
// The wave's words are those of the row loaded into the point.
StructureKinematics airy(const WavePoint& point, const std::array<float, 3>& P) {
  const float omega = point.waco(waco_column::kOmega);
  const float k = point.waco(waco_column::kWaveNumber);
  const float a = point.waco(waco_column::kAmplitude);
  const float s = point.waco(waco_column::kSinhKd);
  const float d = SEADEF.DEPTH;
  const float theta = wave_point::airy_phase(point, P, omega, k);
  const float ct = std::cos(theta);
  wave_point::TankFactors f;
  const bool tank = wave_point::tank_scattering(point, P, k, f);
  // The time factors of the scattered wave, needed only with a tank.
  const float wt = omega * point.TIME;
  const float cw = tank ? std::cos(wt) : 0.0f;
  const float sw = tank ? std::sin(wt) : 0.0f;
  float eta = a * ct;
  if (tank) eta = eta + a * (f.Fz.real() * sw + f.Fz.imag() * cw);
  const float z = airy_height(point.IAIRY, P[2], d, eta);
  const auto [uh, uv] = airy_depth_factors(a, k, s, z, d);
  const float cb = point.heading_cos;
  const float sb = point.heading_sin;
  StructureKinematics out;
  out.ZW = d + eta;
  if (!tank) {
    const float st = std::sin(theta);
    out.V = {omega * uh * cb * ct, omega * uh * sb * ct, -omega * uv * st};
    const float omega2 = omega * omega;
    out.A = {-omega2 * uh * cb * st, -omega2 * uh * sb * st, -omega2 * uv * ct};
    return out;
  }
  // e^{-ikx'} = e^{i (theta - omega t)}
  const float phase = -k * (P[0] * cb + P[1] * sb);
  const Complex e{std::cos(phase), std::sin(phase)};
  const std::array<Complex, 3> incident{e * (omega * uh * cb), e * (omega * uh * sb),
                                        Complex{0.0f, omega * uv} * e};
  const std::array<Complex, 3> scattered{f.Fx * (omega * uh), f.Fy * (omega * uh), f.Fz * (omega * uv)};
  std::array<Complex, 3> total{};
  for (std::size_t i = 0; i < 3; ++i) {
    total[i] = wave_point::tank_combined(incident[i], scattered[i]);
    const Complex acc = Complex{0.0f, omega} * total[i];
    out.V[i] = real_at(total[i], cw, sw);
    out.A[i] = real_at(acc, cw, sw);
  }
  if (WAVDEF.PRSW >= 6) {
    print_line(" Final Results in WKIN84:");
    print_tank_block("    Incoming Wave Velocity, x-y-z-p Direction:", incident);
    print_tank_block("    Scattered Wave Velocity, x-y-z-p Direction:", scattered);
    print_tank_block("    Resulting Wave Velocity, x-y-z-p Direction:", total);
  }
  return out;
}

// The NEWWAVE field of the depth's evaluator; false after its failure.
bool newwave(const WavePoint& point, const std::array<float, 3>& P, StructureKinematics& s,
             std::int32_t& IERR) {
  const NewWaveResult r = newwave_at(3, point, P, IERR);
  if (IERR < 0) {
    print_error_return("WKIN84", IERR);
    return false;
  }
  const float cb = point.heading_cos;
  const float sb = point.heading_sin;
  s.V = {r.VELX * cb, r.VELX * sb, r.VELZ};
  s.A = {r.ACCX * cb, r.ACCX * sb, r.ACCZ};
  s.ZW = SEADEF.DEPTH + r.ETAN;
  return true;
}

void print_results(const WavePoint& point, const StructureKinematics& s) {
  if (debug_level_at_least(9))
    print_block({edit_line("('    WVEL: ',3G12.4,' WACC: ',3G12.4)",
                           {point.WVEL[0], point.WVEL[1], point.WVEL[2], point.WACC[0], point.WACC[1],
                            point.WACC[2]})});
  if (debug_level_at_least(10))
    print_block({edit_line("('    VEL: ',3G12.4,' ACC: ',3G12.4,' ZW=',G12.4)",
                           {s.V[0], s.V[1], s.V[2], s.A[0], s.A[1], s.A[2], s.ZW})});
}

}  // namespace

void WKIN84(WavePoint& point, const std::array<float, 3>& P, std::int32_t& IERR) {
  trace_entering("WKIN84", 7);
  if (debug_level_at_least(8)) print_inputs(point, P);
  StructureKinematics s;
  s.ZW = SEADEF.DEPTH;
  switch (point.IWTHE) {
    case 1:
      s = airy(point, P);
      break;
    case 5: {
      const WaveParticle k = stokes_kinematics(point, P);
      const float cb = point.heading_cos;
      const float sb = point.heading_sin;
      s.V = {k.u * cb, k.u * sb, k.w};
      s.A = {k.dudt * cb, k.dudt * sb, k.dwdt};
      break;
    }
    case 6: stream_function_kinematics(point, P, s.V, s.A, s.ZW); break;
    case 7: cnoidal_kinematics(point, P, s.ZW, s.V, s.A); break;
    case 8:
      if (!newwave(point, P, s, IERR)) return;
      break;
    default: break;
  }
  // The design kinematics factor and the run's factor act on the horizontal
  // components only.
  for (std::size_t i = 0; i < 2; ++i) {
    s.V[i] = s.V[i] * point.kinematics_factor * RUNCTL.KINSCA;
    s.A[i] = s.A[i] * point.kinematics_factor * RUNCTL.KINSCA;
  }
  ROTV84(s.V, point.ROTM, point.WVEL);
  ROTV84(s.A, point.ROTM, point.WACC);
  print_results(point, s);
  trace_leaving("WKIN84", 7);
}

}  // namespace torvi
