#include "analysis/waves/particle_kinematics.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/cnoidal_wave.hpp"
#include "analysis/waves/newwave_setup.hpp"
#include "analysis/waves/numerics/vectors3.hpp"
#include "analysis/waves/stokes_wave.hpp"
#include "analysis/waves/stream_function_wave.hpp"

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
  const std::int32_t w = point.IWAVE;
  print_block({edit_line("('    WACO:',7G12.4)", {SEADEF.WACO(w, 1), SEADEF.WACO(w, 2), SEADEF.WACO(w, 3),
                                                    SEADEF.WACO(w, 4), SEADEF.WACO(w, 5), SEADEF.WACO(w, 6),
                                                    SEADEF.WACO(w, 7)}),
               edit_line("(10X,7G12.4)", {SEADEF.WACO(w, 8), SEADEF.WACO(w, 9), SEADEF.WACO(w, 10),
                                          SEADEF.WACO(w, 11), SEADEF.WACO(w, 12), SEADEF.WACO(w, 13),
                                          SEADEF.WACO(w, 14)}),
               edit_line("('    P=',3G12.4)", {P[0], P[1], P[2]})});
}

// Height at which the Airy formulas are evaluated for a point at height z
// under a surface eta above still water.
float airy_height(std::int32_t IAIRY, float z, float d, float eta) {
  if (IAIRY <= 1) return std::min(z, d);
  if (IAIRY == 3) return d * z / (d + eta);
  return z;
}

// The undisturbed Airy field. The stored sinh(kd) is an exact 0 in deep
// water (kd > 10), where both depth factors become the exponential decay.
StructureKinematics airy(const WavePoint& point, const std::array<float, 3>& P) {
  const std::int32_t w = point.IWAVE;
  const float omega = SEADEF.WACO(w, 2);
  const float k = SEADEF.WACO(w, 3);
  const float a = SEADEF.WACO(w, 4);
  const float s = SEADEF.WACO(w, 5);
  const float d = SEADEF.DEPTH;
  const float theta = wave_point::airy_phase(point, P);
  const float eta = a * std::cos(theta);
  const float z = airy_height(point.IAIRY, P[2], d, eta);
  float uh = 0.0f;
  float uv = 0.0f;
  if (s != 0.0f) {
    uh = a * std::cosh(k * z) / s;
    uv = a * std::sinh(k * z) / s;
  } else {
    uh = a * std::exp(k * (z - d));
    uv = uh;
  }
  const float cb = point.heading_cos;
  const float sb = point.heading_sin;
  const float ct = std::cos(theta);
  const float st = std::sin(theta);
  StructureKinematics out;
  out.V = {omega * uh * cb * ct, omega * uh * sb * ct, -omega * uv * st};
  const float omega2 = omega * omega;
  out.A = {-omega2 * uh * cb * st, -omega2 * uh * sb * st, -omega2 * uv * ct};
  out.ZW = d + eta;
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
      // The scattered field near a cylindrical tank comes with the tank's own
      // routines; until then it is refused, never replaced by the
      // undisturbed wave.
      if (wave_point::refuse_tank_field("WKIN84", IERR)) return;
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
