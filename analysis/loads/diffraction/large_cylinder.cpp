/*
 * Computes the linear diffraction force on a vertical cylinder standing on the sea bed, for one
 * wave period. WACYLS packs its arguments into a CylinderBlock and calls WA508. WA508 solves for
 * the wave number, stores the Bessel values at kR in the kept state, then calls FRC508 for the
 * integrated values and PRS508 for the pressure table from 0 to 180 degrees. WACYLS then
 * integrates pressure times cos(theta) round the circumference into the force intensity. Every
 * step after the wave number reads st.BES, so BES508 must run before PCO508, FRC508 and PRS508;
 * debug prints switch on at IPRSW 6, 7 and 8.
 */
#include "analysis/loads/diffraction/large_cylinder.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/common/print_forms.hpp"
#include "analysis/waves/dispersion.hpp"
#include "numerics/bessel_functions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

std::size_t at(std::int32_t n) { return static_cast<std::size_t>(n); }

// The parameter block of one call: forces and pressures (M1 3) of a cylinder
// from Z1 to Z2 in water of depth DEPTH, one period PERMIN, pressures at PZ.
struct CylinderBlock {
  // M1 here is only printed; nothing else in this code reads it.
  std::int32_t M1 = 3;
  // RAD is the radius and WH the wave height, as WACYLS fills them; PZ is measured from still
  // water, so the depth factor cosh(k(DEPTH+PZ)) equals 1 at the sea bed.
  float DEPTH, RAD, Z1, Z2, WH, PERMIN, ANP, PZ;
  float RHO, GRAV;
  std::int32_t IPRSW;
};

// Number of Bessel orders, of pressure orders, angular step of the pressure
// table in degrees.
constexpr std::int32_t kBesselOrders = 10;
// PCO508 reads J and Y of order n+1, so order 6, the highest one FRC508 uses, needs 7 of the 10
// computed orders.
constexpr std::int32_t kPressureOrders = 5;
constexpr float kAngleStep = 10.0f;

struct Coefficient {
  float re = 0.0f, im = 0.0f;
};

// Only the first partial-wave coefficient is returned; PCO508 reads neither kd argument, and its
// second coefficient is thrown away here.
Coefficient coefficient(std::int32_t n, float kd, const CylinderBessel& bes) {
  Coefficient c;
  float c2re = 0.0f;
  float c2im = 0.0f;
  PCO508(n, c.re, c.im, c2re, c2im, kd, 0.0f, 1.0f, bes);
  return c;
}

// eps_n of the partial-wave expansion: 1 for order 0 and 2 for every higher order.
float eps(std::int32_t n) { return n == 0 ? 1.0f : 2.0f; }

// The integrated values (printed only).
void FRC508(LargeCylinderState& st, const CylinderBlock& b, float k, float kd) {
  const auto& J = st.BES[0];
  const auto& Y = st.BES[1];
  std::array<Coefficient, 7> c;
  for (std::int32_t n = 0; n <= 6; ++n) c[at(n)] = coefficient(n, kd, st.BES);
  // F is the order-1 term, the only order whose cos(n theta) pressure gives a net horizontal
  // force; its phase phi fixes both the crest level zs and the phase of all four horizontal
  // values.
  float Fre = -(c[1].im - 2.0f) * J[1] - c[1].re * Y[1];
  float Fim = c[1].re * J[1] - c[1].im * Y[1];
  float modulus = 0.0f;
  float phi = 0.0f;
  PHA508(1, modulus, phi, Fre, Fim);
  // The integration runs from Z1 up to the surface at 0.5 WH sin(phi), capped at the top Z2; for
  // example WH 4 and phi 30 degrees give zs = 1 when Z2 lies higher.
  const float zs = std::min(0.5f * b.WH * std::sin(phi), b.Z2);
  float FI = 0.0f;
  float MI = 0.0f;
  float ARM = 0.0f;
  std::int32_t flag = 0;
  DIN508(1, b.Z1, zs, b.DEPTH, k, FI, MI, ARM, flag);
  // With IFLAG 2 the state keeps every integrated value of the previous call.
  if (flag == 2) return;
  // 1.570796 is pi/2, so f = (pi/2) R WH |F|.
  const float f = 1.570796f * b.RAD * b.WH * modulus;
  st.HORFRE = f * FI * std::cos(phi);
  st.HORFIM = f * FI * std::sin(phi);
  st.HORMRE = f * MI * std::cos(phi);
  st.HORMIM = f * MI * std::sin(phi);
  st.VMRE = 0.0f;
  st.VMIM = 0.0f;
  // The bottom terms use order 0 only, scaled by 1/cosh(kd), the depth factor at the sea bed.
  const float bottom = 1.570796f * b.RAD * b.RAD * b.WH / std::cosh(kd);
  st.BOTFRE = bottom * (J[0] * c[0].im + Y[0] * c[0].re);
  st.BOTFIM = bottom * (J[0] * (1.0f - c[0].re) + c[0].im * Y[0]);
  st.BOTMRE = 0.25f * b.RAD * bottom * Fre;
  st.BOTMIM = 0.25f * b.RAD * bottom * Fim;
}

// The pressure per unit rho g around the circumference at level PZ.
void PRS508(LargeCylinderState& st, const CylinderBlock& b, float k, float kd) {
  const auto& J = st.BES[0];
  const auto& Y = st.BES[1];
  // Only orders 0 to 4 enter the pressure series.
  const std::int32_t orders = std::min(kPressureOrders, kBesselOrders);
  std::array<float, kPressureOrders> U{};
  std::array<float, kPressureOrders> V{};
  for (std::int32_t n = 0; n < orders; ++n) {
    const Coefficient c = coefficient(n, kd, st.BES);
    float u = c.re * Y[at(n)] + c.im * J[at(n)];
    float v = c.im * Y[at(n)] - c.re * J[at(n)];
    const float e = eps(n) * J[at(n)];
    // The incident wave adds eps_n Jn turned by i^n; each quarter turn moves the term between the
    // two sums, so for n = 1 it is taken from u and for n = 2 from v.
    switch (n % 4) {
      case 0: v += e; break;
      case 1: u -= e; break;
      case 2: v -= e; break;
      default: u += e; break;
    }
    U[at(n)] = u;
    V[at(n)] = v;
  }
  // f is the amplitude 0.5 WH times the linear-theory depth decay at level PZ; at PZ = 0 it is the
  // amplitude itself.
  const float f = 0.5f * b.WH * std::cosh(k * (b.DEPTH + b.PZ)) / std::cosh(k * b.DEPTH);
  // There are 19 angles from 0 to 180 degrees in 10-degree steps, and 0.01745 turns degrees into
  // radians; the series is in cos(n t), so the other half circle mirrors this one.
  for (std::int32_t j = 0; j < 19; ++j) {
    const float t = 0.01745f * (kAngleStep * static_cast<float>(j));
    float su = 0.0f;
    float sv = 0.0f;
    for (std::int32_t n = 0; n < orders; ++n) {
      const float cn = std::cos(static_cast<float>(n) * t);
      su += U[at(n)] * cn;
      sv += V[at(n)] * cn;
    }
    st.P1[at(j)] = f * su;
    st.P2[at(j)] = f * sv;
  }
}

void print_bessel_table(const CylinderBessel& bes) {
  print_line("WA508 - BES508 VARIABLES");
  print_line("  I  NDOM    N  NORD         BES(1,N,I) BES(2,N,I) ");
  for (std::int32_t n = 1; n <= kBesselOrders; ++n)
    print_line(edit_line("(3X,I3,2X,I3,3X,I3,2X,I3,3X,F10.2,2X,F10.2)",
                         {1, 1, n, kBesselOrders, bes[0][at(n - 1)], bes[1][at(n - 1)]}));
}

// One period: wave number, Bessel values, integrated values, pressures.
void WA508(LargeCylinderState& st, const CylinderBlock& b) {
  const bool trace = b.IPRSW >= 7;
  // 6.283184 is 2 pi, so omega is the angular frequency of the period.
  const float omega = 6.283184f / b.PERMIN;
  if (trace) print_line("LEAVING WA508 FOR WK508 - OUTER REGION");
  float k = 0.0f;
  std::int32_t count = 0;
  WK508(omega, k, b.GRAV, b.DEPTH, 0.0f, count);
  // A count of 200 or more is taken as no wave number: the Bessel values, integrated values and
  // pressures of the previous call stay in the state.
  st.wave_number_failed = count >= 200;
  if (st.wave_number_failed) return;
  const float kd = k * b.DEPTH;
  const float kR = k * b.RAD;
  if (trace) print_line("LEAVING WA508 FOR BES508");
  const std::array<float, 1> X{kR};
  // Only one domain is computed, and its one argument is kR.
  BES508(kBesselOrders, 1, X, std::span<CylinderBessel>(&st.BES, 1));
  if (b.IPRSW >= 8) print_bessel_table(st.BES);
  if (trace) print_line("LEAVING WA508 FOR FRC508");
  FRC508(st, b, k, kd);
  if (trace) print_line("LEAVING WA508 FOR PRS508");
  PRS508(st, b, k, kd);
}

void print_inputs(std::int32_t IRUN, float A, float T, float H, float D, float ZB, float ZT, float ZF,
                  float CP, float RHO, float GRAV, std::int32_t IPRSW) {
  print_line(edit_line("(' WACYLS INPUT:  IRUN=',I3,' A=',1P,E12.4,' T=',E12.4,' H=',E12.4,' D=',E12.4)",
                       {IRUN, A, T, H, D}));
  print_line(edit_line("('   ZB=',1P,E12.4,' ZT=',E12.4,' ZF=',E12.4,' CP=',E12.4,' RHO=',E12.4,"
                       "' GRAV=',E12.4,' IPRSW=',I3)",
                       {ZB, ZT, ZF, CP, RHO, GRAV, IPRSW}));
}

void print_block_values(const CylinderBlock& b) {
  print_line(" WACYLS VARIABLES:");
  print_line(edit_line("('   M1=',I3,' DEPTH=',1P,E12.4,' RAD=',E12.4,' Z1=',E12.4,' Z2=',E12.4)",
                       {b.M1, b.DEPTH, b.RAD, b.Z1, b.Z2}));
  print_line(edit_line("('   WH=',1P,E12.4,' PERMIN=',E12.4,' ANP=',E12.4,' PZ=',E12.4)",
                       {b.WH, b.PERMIN, b.ANP, b.PZ}));
}

void print_integrated(const LargeCylinderState& s) {
  print_line(" WACYLS - CYLINDER ON SEABOTTOM");
  print_line(edit_line("(12F9.1)", {s.HORFRE, s.HORFIM, s.VFRE, s.VFIM, s.BOTFRE, s.BOTFIM, s.HORMRE,
                                    s.HORMIM, s.VMRE, s.VMIM, s.BOTMRE, s.BOTMIM}));
}

}  // namespace

void BES508(std::int32_t NORD, std::int32_t NDOM, std::span<const float> X,
            std::span<CylinderBessel> BES) {
  // The order count is clamped to 0..21, the length of a CylinderBessel row, and the domain count
  // to the shortest of NDOM, X and BES, so every index stays inside the arrays.
  const std::int32_t orders = std::clamp(NORD, 0, 21);
  const std::size_t domains = std::min({static_cast<std::size_t>(std::max(NDOM, 0)), X.size(), BES.size()});
  for (std::size_t i = 0; i < domains; ++i) {
    for (std::int32_t n = 0; n < orders; ++n) {
      BES[i][0][at(n)] = BESJN(n, X[i]);
      BES[i][1][at(n)] = BESYN(n, X[i]);
    }
  }
}

void PCO508(std::int32_t n, float& C1re, float& C1im, float& C2re, float& C2im, float /*kd*/,
            float /*kd_in*/, float /*s*/, const CylinderBessel& BES) {
  const auto& J = BES[0];
  const auto& Y = BES[1];
  // The derivatives use Zn' = (Z(n-1) - Z(n+1))/2 and Z0' = -Z1, so order n needs the values of
  // order n+1.
  const float dj = n == 0 ? -J[1] : 0.5f * (J[at(n - 1)] - J[at(n + 1)]);
  const float dy = n == 0 ? -Y[1] : 0.5f * (Y[at(n - 1)] - Y[at(n + 1)]);
  const float den = dj * dj + dy * dy;
  // q = Jn'/(Jn' + i Yn') is written as Jn'(Jn' - i Yn')/(Jn'^2 + Yn'^2).
  const float qre = dj * dj / den;
  const float qim = -dj * dy / den;
  const float e = eps(n);
  // i^n turns the pair by n quarter turns.
  switch (n % 4) {
    case 0: C1re = e * qre; C1im = e * qim; break;
    // Multiplying by i maps (re, im) to (-im, re); for example n = 1 gives C1 = (-2 qim, 2 qre).
    case 1: C1re = -e * qim; C1im = e * qre; break;
    case 2: C1re = -e * qre; C1im = -e * qim; break;
    default: C1re = e * qim; C1im = -e * qre; break;
  }
  C2re = 0.0f;
  C2im = 0.0f;
}

// For example, RE 3 and IM 4 give ABS 5 and PHASE = atan2(4, 3), about 0.927.
void PHA508(std::int32_t mode, float& ABS, float& PHASE, float& RE, float& IM) {
  if (mode == 2) {
    RE = ABS * std::cos(PHASE);
    IM = ABS * std::sin(PHASE);
    return;
  }
  const double re = RE;
  const double im = IM;
  ABS = static_cast<float>(std::sqrt(re * re + im * im));
  PHASE = (re == 0.0 && im == 0.0) ? 0.0f : static_cast<float>(std::atan2(im, re));
}

void DIN508(std::int32_t /*mode*/, float Z1, float Z2, float D, float K, float& FI, float& MI, float& ARM,
            std::int32_t& IFLAG) {
  FI = 0.0f;
  MI = 0.0f;
  ARM = 0.0f;
  // Deep-water profile e^{Kz}. For example K 0.1, Z1 -10 and Z2 0 give FI = (1 - e^-1)/0.1 ≈ 6.32,
  // MI ≈ 100 - 63.2 = 36.8 and ARM ≈ 5.82.
  if (D == 0.0f || K * D > 20.0f) {
    IFLAG = 0;
    // In deep water the stop is at exponents of 35 or more; in finite depth it is only above 35.
    if (std::max(K * Z1, K * Z2) >= 35.0f) {
      IFLAG = 2;
      return;
    }
    const float e2 = std::exp(K * Z2);
    const float e1 = std::exp(K * Z1);
    FI = (e2 - e1) / K;
    MI = (Z2 - Z1) * e2 / K - (e2 - e1) / (K * K);
  } else {
    const float a1 = K * (D + Z1);
    const float a2 = K * (D + Z2);
    if (std::max(a1, a2) > 35.0f) {
      IFLAG = 2;
      return;
    }
    IFLAG = 1;
    const float ch = std::cosh(K * D);
    // sinh(K(D+z))/(K cosh KD) is the antiderivative of the profile; MI integrates (z - Z1) times
    // the profile by parts.
    FI = (std::sinh(a2) - std::sinh(a1)) / (K * ch);
    MI = ((Z2 - Z1) * std::sinh(a2) / K - (std::cosh(a2) - std::cosh(a1)) / (K * K)) / ch;
  }
  // A band of no height has no lever arm.
  ARM = FI != 0.0f ? MI / FI : 0.0f;
}

void WACYLS(LargeCylinderState& KEPT, std::int32_t IRUN, float A, float T, float H, float D, float ZB, float ZT, float ZF,
            float CP, float RHO, float GRAV, std::int32_t IPRSW, float& FIREW, float& FIIMW) {
  CylinderBlock b{};
  b.DEPTH = H;
  // The radius is half the diameter D.
  b.RAD = 0.5f * D;
  b.Z1 = ZB;
  b.Z2 = ZT;
  // The wave height is twice the amplitude A.
  b.WH = 2.0f * A;
  b.PERMIN = T;
  b.ANP = 1.0f;
  b.PZ = ZF;
  b.RHO = RHO;
  b.GRAV = GRAV;
  b.IPRSW = IPRSW;
  if (IPRSW >= 7) {
    print_inputs(IRUN, A, T, H, D, ZB, ZT, ZF, CP, RHO, GRAV, IPRSW);
    print_block_values(b);
  }
  if (IPRSW >= 6) print_line(" LEAVING WACYLS 1");
  WA508(KEPT, b);
  const LargeCylinderState& st = KEPT;
  if (IPRSW >= 7) print_integrated(st);
  // Only IRUN 1 writes FIREW and FIIMW; for any other run they keep what the caller passed.
  if (IRUN == 1) {
    if (st.wave_number_failed) {
      // Pressures of another period would be a wrong load: without a wave
      // number there is no force.
      FIREW = 0.0f;
      FIIMW = 0.0f;
      print_line(edit_line("(' *** WARNING : NO WAVE NUMBER FOUND FOR THE PERIOD',1P,E12.4,"
                           "' - NO DIFFRACTION FORCE')",
                           {T}));
    } else {
      // h is 10 degrees in radians, the angular step of the pressure table.
      const float h = 0.17453332f;
      float s1 = 0.0f;
      float s2 = 0.0f;
      if (IPRSW >= 8) {
        print_line(" FORCE INTENSITY 1 TIME");
        print_line("   THETA   COST     RAD     RAC       FIRE         FIIM");
      }
      for (std::int32_t j = 0; j < 19; ++j) {
        // Simpson weights 1, 4, 2, ..., 4, 1 over the 18 intervals of the half circle; the
        // interval count is even, as Simpson's rule needs.
        const float w = (j == 0 || j == 18) ? 1.0f : (j % 2 == 1 ? 4.0f : 2.0f);
        const float c = std::cos(static_cast<float>(j) * h);
        s1 += w * c * st.P1[at(j)];
        s2 += w * c * st.P2[at(j)];
        if (IPRSW >= 8) {
          print_line(edit_line("(' THE FORCE INTENSITY',I3,' TIME')", {j + 1}));
          print_line(edit_line("(F7.1,1X,F7.4,1X,F8.2,1X,F8.2,1X,F11.2,1X,F11.2)",
                               {static_cast<float>(j) * kAngleStep, c, b.RAD, w * c, s1, s2}));
        }
      }
      // 0.058177777 is h/3, the Simpson factor; the 2 extends the half-circle integral to the
      // whole circumference, and the minus sign comes from pressure acting against the outward
      // normal, whose share along the wave is cos(theta).
      const float factor = 2.0f * (-(0.058177777f) * b.RAD);
      // The real force comes from the imaginary pressure sum and the imaginary force from the real
      // one; this swap gives the r cos wt - s sin wt form.
      FIREW = factor * s2 * RHO * GRAV;
      FIIMW = factor * s1 * RHO * GRAV;
    }
  }
  if (IPRSW >= 6) {
    print_inputs(IRUN, A, T, H, D, ZB, ZT, ZF, CP, RHO, GRAV, IPRSW);
    print_line(" WACYLS - WACYLS OUTPUT VARIABLES");
    print_line("       FIREW        FIIMW   (TORVI PHASE CONVENTION) ");
    print_line(edit_line("(1X,2E12.3)", {FIREW, FIIMW}));
  }
  if (IPRSW >= 7) {
    print_line("      REAL       AND IMAGINARY    PART OF THE PRESSURE DISTRIBUTION");
    for (std::size_t j = 0; j < 19; ++j) print_line(edit_line("(3X,2E14.4)", {st.P1[j], st.P2[j]}));
  }
}

void check_large_cylinder_inclination(std::int32_t ISETYP, std::int32_t ISEL, std::int32_t member,
                                      float THETA, std::int32_t& IERR) {
  // With THETA measured from the horizontal, |cos THETA| is the sine of the tilt from the
  // vertical, so 0.09, 0.26 and 0.5 mark about 5, 15 and 30 degrees; for example THETA 80 degrees
  // gives 0.174 and the 5-degree warning.
  const float ci = std::abs(std::cos(THETA));
  if (ci <= 0.09f) return;
  LINCNT(4);
  print_line("");
  print_line(edit_line("('      STYPE=',I5,' INDEX=',I5,' MEMBER=',I5,'  INCLINATION ANGLE =',F10.3)",
                       {ISETYP, ISEL, member, 90.0f - std::abs(THETA) * 57.2957764f}));
  print_line("");
  if (ci < 0.26f) {
    print_line(" *** WARNING : MAC-CAMY FUCHS FORMULA NOT VALID FOR NON-VERTICAL MEMBERS");
    print_line("     INCLINATION IS GREATER THAN  5 DEGREES -   RESULTS MUST BE INTERPRETED WITH CARE");
  } else if (ci <= 0.5f) {
    print_line(" *** WARNING : MAC-CAMY FUCHS FORMULA NOT VALID FOR NON-VERTICAL MEMBERS");
    print_line("     INCLINATION IS GREATER THAN  15 DEGREES -   RESULTS MAY BE SEVERELY WRONG");
  } else {
    print_line(" *** ERROR: MAC-CAMY FUCHS FORMULA NOT VALID FOR NON-VERTICAL MEMBERS -");
    print_line("     INCLINATION IS GREATER THAN 30 DEGREES -   TORVI RUN IS STOPPED");
    // Only this branch sets IERR; the two warning branches leave it as it was.
    fail_with_error_return(IERR, "MLOF84", -4);
  }
}

}  // namespace torvi
