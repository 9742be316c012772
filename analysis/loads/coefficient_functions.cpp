/*
 * Closed-form coefficient rules combined by FUNC84. Pipes get a steady drag from their roughness
 * and other sections get fixed values. Within the wake limit angle, drag is amplified by a wake
 * factor from KC and current, and CM follows KC.
 */
#include "analysis/loads/coefficient_functions.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/fixed_text.hpp"

namespace torvi {

double CDSR84(double RR) {
  if (RR <= 1e-6) return 0.6;
  // a = log10(RR) + 6 makes the branches piecewise linear and continuous. For RR = 1e-3, a = 3,
  // which gives 0.79 + 0.3 * 0.301 = 0.880.
  const double a = std::log10(RR) + 6.0;
  if (a < 1.0) return 0.6 + 0.02 * a;
  if (a < 2.0) return 0.62 + 0.06 * (a - 1.0);
  if (a < 2.699) return 0.68 + 0.157 * (a - 2.0);
  if (a < 3.398) return 0.79 + 0.3 * (a - 2.699);
  if (a < 4.477) return 1.0 + 0.0927 * (a - 3.398);
  return 1.1;
}

void CDSN84(std::string_view, Pair& DD, Pair& CDS) {
  CDS = {0.6, 0.6};
  DD = {1.0, 1.0};
}

void CMSN84(std::string_view, Pair& DI, Pair& CM0) {
  CM0 = {2.0, 2.0};
  DI = {1.0, 1.0};
}

double WKAF84(double KC, double CDS) {
  if (KC < 12.0) {
    // f12 is the r-branch formula evaluated at r = 12 / CDS, so the two rules meet at KC 12.
    const double f12 = 1.5 - 0.024 * (12.0 / CDS - 10.0);
    if (KC >= 2.0) return f12 + 0.1 * (KC - 12.0);
    if (KC >= 0.75) return f12 - 1.0;
    return f12 - 1.0 - 2.0 * (KC - 0.75);
  }
  const double r = KC / CDS;
  if (r >= 10.0 && r < 20.0) return 1.5 - 0.024 * (r - 10.0);
  if (r < 40.0) return 1.26 - 0.008 * (r - 20.0);
  if (r < 60.0) return 1.1 - 0.003 * (r - 40.0);
  if (r < 100.0) return 1.04 - 0.001 * (r - 60.0);
  return 1.0;
}

double WAKE84(double KC, double CDS, double M, double UN, double TP, double D) {
  const double b = UN * TP / (CDS * D);
  if (std::fabs(M) > 1.0 || b > 4.0) return 1.0;
  double phi = 0.0;
  // phi is continuous: it is 0 at M 0.4 and 1.75 at M -0.3 from both sides.
  if (M > 0.4) {
    phi = 0.0;
  } else if (M > -0.3) {
    phi = 1.0 - 2.5 * M;
  } else {
    phi = 2.5 + 2.5 * M;
  }
  // psi falls linearly from 1 at b 0.5 to 0 at b 4.
  const double psi = b >= 0.5 ? 8.0 / 7.0 - (2.0 / 7.0) * b : 1.0;
  return (WKAF84(KC, CDS) - 1.0) * phi * psi + 1.0;
}

double CMKC84(double KC, double CDS) {
  if (KC < 3.0) return 2.0;
  // CM falls from 2 at KC 3 but never below 1.6 - 0.9 (CDS - 0.66).
  return std::max(2.0 - 0.044 * (KC - 3.0), 1.6 - 0.9 * (CDS - 0.66));
}

FunctionCoefficients FUNC84(double RR, std::string_view SECTYP, double UC, double UN, double WANG, double WLIM,
                            double UM, double TP, double D) {
  FunctionCoefficients f;
  const double cdsr = CDSR84(RR);
  if (text_equal(SECTYP, kPipeSection)) {
    f.CDS = {cdsr, cdsr};
    f.CM0 = {2.0, 2.0};
    f.DD = f.DI = {D, D};
  } else {
    CDSN84(SECTYP, f.DD, f.CDS);
    CMSN84(SECTYP, f.DI, f.CM0);
    for (auto* pair : {&f.DD, &f.DI}) (*pair)[0] *= D, (*pair)[1] *= D;
  }
  double cmk = f.CM0[0];
  f.RW = {1.0, 1.0};
  if (WLIM >= WANG) {
    // A tiny UM makes m = 10, so KC becomes 100.
    const double m = UM > 1e-5 ? UC / UM : 10.0;
    if (std::fabs(m) < 1.0) {
      const double theta = std::atan2(std::sqrt(1.0 - m * m), -m);
      f.KC = (2.0 * UM * TP / D) * (1.0 + m) * 2.0 * theta / std::numbers::pi;
      for (std::size_t i = 0; i < 2; ++i) f.RW[i] = WAKE84(f.KC, f.CDS[i], m, UN, TP, D);
    } else {
      f.KC = 100.0;
    }
    // cmk uses the rough-pipe value cdsr even for sections other than pipes.
    cmk = CMKC84(f.KC, cdsr);
  }
  for (std::size_t i = 0; i < 2; ++i) {
    f.CD[i] = f.RW[i] * f.CDS[i];
    // With CM0 2, CM equals cmk. Without the wake branch, cmk is CM0[0], so CM is 2 for a pipe.
    f.CM[i] = f.CM0[i] * cmk * 0.5;
  }
  return f;
}

}  // namespace torvi
