/*
 * Finds the horizontal orbital speed of the current regular wave at a point at time zero. WUM084
 * picks the velocity routine by IWTHE: 1 gives a linear wave with the vertical treatment set by
 * IAIRY, 5 gives a fifth-order Stokes series, and 6 to 8 go through WKIN84 with time zero and an
 * identity rotation. Any other code leaves the velocity at zero. Only the routines other than
 * WKIN84 are then scaled by the point's kinematics factor times RUNCTL.KINSCA, and UM is the
 * length of the horizontal part.
 */
#include "analysis/loads/orbital_velocity.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/particle_kinematics.hpp"

namespace torvi {

namespace {

using Vec = std::array<float, 3>;

// Projects the horizontal position onto the heading direction; with heading cos 0 and sin 1, the
// point (3, 4, z) gives 4.
float along_heading(const WavePoint& p, const Vec& X) { return X[0] * p.heading_cos + X[1] * p.heading_sin; }

// Linear wave at time zero: phase -k x'.
Vec airy_velocity(const WavePoint& p, const Vec& X) {
  const float omega = p.waco(waco_column::kOmega), k = p.waco(waco_column::kWaveNumber);
  const float a = p.waco(waco_column::kAmplitude);
  const float s = p.waco(waco_column::kSinhKd);
  const float d = SEADEF.DEPTH;
  const float c = std::cos(-k * along_heading(p, X));
  float z = X[2];
  // IAIRY 0 or 1 clips z at the still-water level d (z runs up from the sea bed). IAIRY 3 maps the
  // range from the bed to the crest d + eta onto 0..d: with d = 10 and eta = 1, z = 11 maps to 10
  // and z = 0 stays 0. Other IAIRY values use z as given.
  if (p.IAIRY <= 1) {
    z = std::min(z, d);
  } else if (p.IAIRY == 3) {
    const float eta = a * c;
    z = (z - eta - d) / (eta / d + 1.0f) + d;
  }
  // A zero sinh kd column selects the deep-water decay exp(k (z - d)), which is 1 at the
  // still-water level; otherwise cosh(kz) / sinh(kd) is used.
  const float g = s == 0.0f ? std::exp(k * (z - d)) : std::cosh(k * z) / s;
  const float u = omega * a * g * c;
  return {u * p.heading_cos, u * p.heading_sin, 0.0f};
}

// Fifth-order Stokes wave at time zero, the height not clipped to the surface.
Vec stokes_velocity(const WavePoint& p, const Vec& X) {
  const float L = p.waco(waco_column::kLength), eps = p.waco(waco_column::kStokesLambda),
              cw = p.waco(waco_column::kStokesCelerity);
  const float d = SEADEF.DEPTH, z = X[2];
  // The wave number comes from the stored wavelength, not from the wave-number column.
  const float k = 6.2831855f / L;
  const float theta = k * along_heading(p, X);
  std::array<float, 6> cn{}, sn{};
  for (std::size_t n = 1; n <= 5; ++n) {
    cn[n] = std::cos(static_cast<float>(n) * theta);
    sn[n] = std::sin(static_cast<float>(n) * theta);
  }
  float u = 0.0f, v = 0.0f;
  // For kd up to 10 the five harmonics use their stored coefficients; above 10 a closed deep-water
  // form is used. In it, e1 is 1 at the still-water level and e2 is its image below the bed.
  if (k * d <= 10.0f) {
    for (std::size_t n = 1; n <= 5; ++n) {
      const float nf = static_cast<float>(n);
      const float an = p.waco(waco_column::stokes_velocity(static_cast<std::int32_t>(n)));
      u += nf * an * std::cosh(nf * k * z) * cn[n];
      v += nf * an * std::sinh(nf * k * z) * sn[n];
    }
    u *= cw, v *= cw;
  } else {
    const float e1 = std::exp(-k * (d - z)), e2 = std::exp(-k * (d + z));
    const float e2sq = eps * eps, e4 = e2sq * e2sq;
    // The third harmonic is 0.25 eps^5, the deep-water limit of the
    // finite-depth coefficients (1.5 eps^5 would make the crest velocity
    // jump at kd = 10).
    const float b1 = 0.5f * eps * (2.0f - 1.25f * e2sq - (37.0f / 24.0f) * e4), b2 = e4, b3 = 0.25f * e4 * eps;
    u = cw * (b1 * cn[1] * (e1 + e2) + b2 * cn[2] * (e1 * e1 + e2 * e2) + b3 * cn[3] * (e1 * e1 * e1 + e2 * e2 * e2));
    v = cw * (b1 * sn[1] * (e1 - e2) + b2 * sn[2] * (e1 * e1 - e2 * e2) + b3 * sn[3] * (e1 * e1 * e1 - e2 * e2 * e2));
  }
  // u is the horizontal speed along the heading, split into x and y; v is the vertical component.
  return {u * p.heading_cos, u * p.heading_sin, v};
}

}  // namespace

void WUM084(const WavePoint& point, const Vec& XYZS, float& UM, std::int32_t& IERR) {
  trace_entering("WUM084", 7);
  Vec vel{};
  bool scaled = false;
  switch (point.IWTHE) {
    case 1: vel = airy_velocity(point, XYZS); break;
    case 5: vel = stokes_velocity(point, XYZS); break;
    case 6:
    case 7:
    case 8: {
      // The kinematics of the theory at time zero in global axes; they apply
      // the kinematics factors themselves.
      WavePoint global = point;
      // Zero time and an identity rotation make WKIN84 return the velocity at time zero in global
      // axes.
      global.TIME = 0.0f;
      global.ROTM = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
      std::int32_t ierr = 0;
      WKIN84(global, XYZS, ierr);
      // Only a negative status from WKIN84 sets IERR, and then only to -1.
      if (ierr < 0) IERR = -1;
      vel = global.WVEL;
      scaled = true;
      break;
    }
    default: break;
  }
  if (!scaled) {
    const float f = point.kinematics_factor * RUNCTL.KINSCA;
    vel[0] *= f, vel[1] *= f;
  }
  // The vertical component is left out of UM and only shows in the debug print.
  UM = std::sqrt(vel[0] * vel[0] + vel[1] * vel[1]);
  if (debug_level_at_least(10))
    print_line(edit_line("('    INTERNAL PARAMETERS WKIN84:',3G12.4)", {vel[0], vel[1], vel[2]}));
  if (IERR < 0) print_error_return("WUM084", IERR);
  trace_leaving("WUM084", 7);
}

}  // namespace torvi
