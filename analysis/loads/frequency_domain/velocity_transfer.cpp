/*
 * Gives the linear-wave particle velocity and acceleration of one frequency at a point as complex
 * amplitudes, first in global axes and then turned into member axes by the member's ROTM; only
 * these four vectors of phase.frequency are written.
 */
#include "analysis/loads/frequency_domain/velocity_transfer.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "numerics/vectors3.hpp"

namespace torvi {

namespace {

using Vec = std::array<float, 3>;

// M times a complex vector, the real and the imaginary parts separately.
ComplexVec turned(const std::array<float, 9>& m, const ComplexVec& v) {
  // ROTV84 takes real vectors, so the real and imaginary parts go through it one at a time; since
  // the product is linear, this equals turning the complex vector.
  Vec re{v[0].real(), v[1].real(), v[2].real()}, im{v[0].imag(), v[1].imag(), v[2].imag()};
  Vec r{}, i{};
  ROTV84(re, m, r);
  ROTV84(im, m, i);
  return {std::complex<float>(r[0], i[0]), std::complex<float>(r[1], i[1]), std::complex<float>(r[2], i[2])};
}

std::string complex_line(std::string_view label, const ComplexVec& v) {
  return std::string(label) + edit_line("(6G12.4)", {v[0].real(), v[0].imag(), v[1].real(), v[1].imag(),
                                                      v[2].real(), v[2].imag()});
}

}  // namespace

void WVAF84(LoadPhase& phase, const std::array<float, 3>& P, std::int32_t& IERR) {
  trace_entering("WVAF84", 7);
  FrequencyWords& f = phase.frequency;
  if (debug_level_at_least(8))
    print_block({"    WITH COMMON INPUT PARAMETERS:",
                 edit_line("('    P: ',3G12.4,' IOMG=',I4)", {P[0], P[1], P[2], f.IOMG})});
  const float d = SEADEF.DEPTH;
  const float k = f.WAVENO, w = f.OMEGA, h = f.AMP;
  const float cb = phase.wave.heading_cos, sb = phase.wave.heading_sin;
  // z is measured from the sea bed, so clipping it at the depth holds a point above still water at
  // the still-water values.
  const float z = std::min(d, P[2]);
  const float phi = k * (P[0] * cb + P[1] * sb);
  const float cf = std::cos(phi), sf = std::sin(phi);
  float ch = 0.0f, sh = 0.0f;
  // Above kd 10 both depth ratios become exp(k(z-d)), and the large sinh and cosh are never
  // formed; e.g. k 0.1 and d 150 give kd 15, and a point 10 below still water takes exp(-1), about
  // 0.37.
  if (k * d > 10.0f) {
    ch = sh = std::exp(k * (z - d));
  } else {
    const float s = std::sinh(k * d);
    ch = std::cosh(k * z) / s;
    sh = std::sinh(k * z) / s;
  }
  const float vh = w * h * ch, vv = w * h * sh;
  const float ah = w * w * h * ch, av = w * w * h * sh;
  // The horizontal velocity is vh exp(-i phi) split along the heading, and the vertical velocity
  // is i vv exp(-i phi).
  f.CGVEL = {std::complex<float>(vh * cb * cf, -(vh * cb * sf)), std::complex<float>(vh * sb * cf, -(vh * sb * sf)),
             std::complex<float>(vv * sf, vv * cf)};
  // Each acceleration is i omega times its velocity: i omega vh exp(-i phi) gives the ah terms,
  // and i omega times i vv exp(-i phi) gives -av exp(-i phi).
  f.CGACC = {std::complex<float>(ah * cb * sf, ah * cb * cf), std::complex<float>(ah * sb * sf, ah * sb * cf),
             std::complex<float>(-(av * cf), av * sf)};
  f.CWVEL = turned(phase.member.ROTM, f.CGVEL);
  f.CWACC = turned(phase.member.ROTM, f.CGACC);
  if (debug_level_at_least(10))
    print_block({complex_line("    WVAF84: CGVEL: ", f.CGVEL), complex_line("            CGACC: ", f.CGACC)});
  if (IERR < 0) print_error_return("WVAF84", IERR);
  trace_leaving("WVAF84", 7);
  if (debug_level_at_least(9))
    print_block({"    WITH COMMON OUTPUT PARAMETERS:", complex_line("    CWVEL: ", f.CWVEL),
                 complex_line("    CWACC: ", f.CWACC)});
}

}  // namespace torvi
