/*
 * Linearises the quadratic Morison drag on a member for the frequency-domain loads and forms
 * transfer functions per unit wave amplitude. MORF84 builds the drag and inertia constants and
 * sets the inertia terms from the complex wave acceleration in phase.frequency. It then takes the
 * drag either statistically (LINMET 1: EQCOEF fits alpha u + V to u|u| over a Gaussian velocity
 * whose covariance is interpolated from spectrum moments in EQRES) or at the velocity amplitude
 * (LINMET 2). Last, it divides by the frequency amplitude. The statistical path needs EQRES filled
 * with ascending levels and their moments first; ANCTRL supplies the method and the density.
 */
#include "analysis/loads/frequency_domain/drag_linearisation.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/frequency_domain/velocity_transfer.hpp"
#include "analysis/waves/frequency_domain_setup.hpp"
#include "numerics/vectors3.hpp"
#include "platform/conversions.hpp"

namespace torvi {

// Positive half of the 20-point Gauss-Hermite rule for weight e^{-x^2}, as pairs of node and
// weight; the weights of both halves together sum to sqrt(pi).
const std::array<std::array<double, 2>, 10> kGaussHermite20{{
    {0.24534070830090129, 0.46224366960060997},
    {0.73747372854539439, 0.28667550536283398},
    {1.2340762153953231, 0.10901720602002324},
    {1.7385377121165861, 0.024810520887463623},
    {2.2549740020892757, 0.0032437733422378554},
    {2.7888060584281305, 0.00022833863601635392},
    {3.3478545673832163, 7.8025564785320599e-06},
    {3.9447640401156252, 1.0860693707692826e-07},
    {4.6036824495507442, 4.399340992273182e-10},
    {5.3874808900112328, 2.2293936455341594e-13},
}};

// 11-point Gauss-Legendre nodes and weights on [-1, 1]; the weights sum to 2.
const std::array<std::array<double, 2>, 11> kGaussLegendre11{{
    {-0.97822865814605697, 0.055668567116173538},
    {-0.88706259976809532, 0.12558036946490472},
    {-0.73015200557404936, 0.18629021092773426},
    {-0.51909612920681181, 0.23319376459199029},
    {-0.26954315595234496, 0.26280454451024671},
    {0.0, 0.27292508677790062},
    {0.26954315595234496, 0.26280454451024671},
    {0.51909612920681181, 0.23319376459199029},
    {0.73015200557404936, 0.18629021092773426},
    {0.88706259976809532, 0.12558036946490472},
    {0.97822865814605697, 0.055668567116173538},
}};

namespace {

constexpr float kPi = 3.14159265f;

// The 20 nodes and weights of the Gauss-Hermite rule, negative nodes first.
struct HermiteRule {
  std::array<float, 20> x{}, w{};
  HermiteRule() {
    for (std::size_t i = 0; i < 10; ++i) {
      // The mirrored node goes to index 9-i, so x ascends from about -5.387 to 5.387.
      x[9 - i] = static_cast<float>(-kGaussHermite20[i][0]), w[9 - i] = static_cast<float>(kGaussHermite20[i][1]);
      x[10 + i] = static_cast<float>(kGaussHermite20[i][0]), w[10 + i] = static_cast<float>(kGaussHermite20[i][1]);
    }
  }
};
const HermiteRule kHermite;

float dot(const Vec3& a, const Vec3& b) {
  float s = 0.0f;
  DOTP84(a, b, s);
  return s;
}

// q^T M q, which is the variance of the velocity along q when M is its covariance.
float quadratic_form(const Vec3& q, const Mat3& M) {
  float s = 0.0f;
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) s += q[i] * M[i][j] * q[j];
  return s;
}

}  // namespace

// R = A x B.
void EQNV84(const Vec3& A, const Vec3& B, Vec3& R) {
  R = {A[1] * B[2] - A[2] * B[1], A[2] * B[0] - A[0] * B[2], A[0] * B[1] - A[1] * B[0]};
}

void DOTP84(const Vec3& A, const Vec3& B, float& S) { S = A[0] * B[0] + A[1] * B[1] + A[2] * B[2]; }

// The rows of T are EVEC, a unit t2 normal to it, and t3 = EVEC x t2. t2 comes from x x EVEC, or
// from y x EVEC when EVEC lies nearly along x (|n|^2 < 0.1). The rows are orthonormal only for a
// unit EVEC.
void EQAX84(const Vec3& EVEC, Mat3& T) {
  Vec3 n{};
  EQNV84({1.0f, 0.0f, 0.0f}, EVEC, n);
  if (dot(n, n) < 0.1f) EQNV84({0.0f, 1.0f, 0.0f}, EVEC, n);
  const float length = std::sqrt(dot(n, n));
  const Vec3 t2{n[0] / length, n[1] / length, n[2] / length};
  Vec3 t3{};
  EQNV84(EVEC, t2, t3);
  T = {EVEC, t2, t3};
}

// MP = T M T^T, which is M expressed in the frame whose axes are the rows of T.
void EQTR84(const Mat3& M, const Mat3& T, Mat3& MP) {
  Mat3 tm{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t l = 0; l < 3; ++l) tm[i][j] += T[i][l] * M[l][j];
  MP = {};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t l = 0; l < 3; ++l) MP[i][j] += tm[i][l] * T[j][l];
}

// This is a Jacobi rotation in the plane of rows 2 and 3 of T, and it removes the cross term of MP
// between them. With r = (a-b)/g, t satisfies t^2 - 2rt - 1 = 0, and either root zeroes the cross
// term. For |r| > 1e5 the smaller root is written through q = 1/r, which keeps r^2 from
// overflowing. When g = 0, t is 0 and Q equals T.
void EQJR84(const Mat3& MP, const Mat3& T, Mat3& Q) {
  const float a = MP[2][2], b = MP[1][1], g = 2.0f * MP[1][2];
  float t = 0.0f;
  if (g != 0.0f) {
    const float r = (a - b) / g;
    if (std::fabs(r) > 1e5f) {
      const float q = g / (a - b);
      t = -q / (std::sqrt(q * q + 1.0f) + 1.0f);
    } else {
      t = r + std::sqrt(r * r + 1.0f);
    }
  }
  const float s = std::sqrt(t * t + 1.0f);
  // The axis row stays as it is, and rows 2 and 3 become the principal directions of the
  // covariance normal to it, so the two velocity components there are uncorrelated.
  Q[0] = T[0];
  for (std::size_t c = 0; c < 3; ++c) {
    Q[1][c] = (T[1][c] + t * T[2][c]) / s;
    Q[2][c] = (T[2][c] - t * T[1][c]) / s;
  }
}

void EQPJ84(const Mat3& Q, const Mat3& M, const Vec3& U, std::array<float, 2>& SIG, std::array<float, 2>& UP) {
  // UP holds the mean (current) velocity along the two principal directions, and SIG the standard
  // deviations there; a slightly negative variance from rounding is clamped to 0.
  UP = {dot(U, Q[1]), dot(U, Q[2])};
  SIG = {std::sqrt(std::max(0.0f, quadratic_form(Q[1], M))), std::sqrt(std::max(0.0f, quadratic_form(Q[2], M)))};
}

void EQLS84(const std::array<float, 2>& SIG, const std::array<float, 2>& UP, float& E3, std::array<float, 2>& E) {
  const float root2 = std::sqrt(2.0f);
  E = {0.0f, 0.0f};
  E3 = 0.0f;
  // The product Hermite rule gives expectations over two independent Gaussians: u = mean + sqrt(2)
  // sigma x, with weights w_i w_j / pi that sum to 1. For example SIG 0 gives exactly E = UP|UP|
  // and E3 = |UP|^3.
  for (std::size_t i = 0; i < 20; ++i) {
    const float u2 = UP[0] + root2 * SIG[0] * kHermite.x[i];
    for (std::size_t j = 0; j < 20; ++j) {
      const float u3 = UP[1] + root2 * SIG[1] * kHermite.x[j];
      const float weight = kHermite.w[i] * kHermite.w[j] / kPi;
      const float speed = std::sqrt(u2 * u2 + u3 * u3);
      E[0] += weight * u2 * speed;
      E[1] += weight * u3 * speed;
      E3 += weight * speed * speed * speed;
    }
  }
}

void EQSL84(const std::array<float, 2>& SIG, const std::array<float, 2>& UP, const std::array<float, 2>& E, float E3,
            float& ALFA, std::array<float, 2>& V2) {
  // alpha u + V matches u|u| in mean and in mean product with u: alpha(|UP|^2 + d) + V.UP = E3
  // with V = E - alpha UP, which gives alpha = (E3 - UP.E)/d. With no variance (d < 1e-20), alpha
  // is 0 and V is the mean drag E.
  const float d = SIG[0] * SIG[0] + SIG[1] * SIG[1];
  ALFA = std::fabs(d) < 1e-20f ? 0.0f : (E3 - UP[0] * E[0] - UP[1] * E[1]) / d;
  V2 = {E[0] - UP[0] * ALFA, E[1] - UP[1] * ALFA};
}

void EQPR84(const Vec3& U, const Mat3& M, const Vec3& EVEC, float& ALFA, Vec3& V) {
  Mat3 T{}, MP{}, Q{};
  EQAX84(EVEC, T);
  EQTR84(M, T, MP);
  EQJR84(MP, T, Q);
  std::array<float, 2> sig{}, up{}, e{}, v2{};
  EQPJ84(Q, M, U, sig, up);
  float e3 = 0.0f;
  EQLS84(sig, up, e3, e);
  EQSL84(sig, up, e, e3, ALFA, v2);
  // V is turned back from the principal directions into the frame of U and M, so it has no
  // component along EVEC.
  for (std::size_t c = 0; c < 3; ++c) V[c] = v2[0] * Q[1][c] + v2[1] * Q[2][c];
  if (debug_level_at_least(8))
    print_block({"    INTERNAL PARAMETERS EQCOEF:",
                 edit_line("('    SIG: ',2G12.4,' UP: ',2G12.4,' E: ',2G12.4,' E3=',G12.4)",
                           {sig[0], sig[1], up[0], up[1], e[0], e[1], e3})});
}

namespace {

void print_eqcoef_inputs(float ZH, double BETA, std::int32_t NZ, const Vec3& EVEC, const Vec3& U) {
  print_block({edit_line("('    ZH=',G12.4,' BETA=',G12.4,' NZ=',I6)", {ZH, static_cast<float>(BETA), NZ}),
               "         I U(I)      EVEC(I) "});
  for (std::int32_t i = 1; i <= 3; ++i) {
    const auto c = static_cast<std::size_t>(i - 1);
    print_block({edit_line("(6X,I4,2G12.4)", {i, U[c], EVEC[c]})});
  }
  print_block({"         I  Z(I)      HPVMO(I)     VPVMO(I)"});
  for (std::int32_t i = 1; i <= std::min(NZ, kEqresLevels); ++i) {
    const auto c = static_cast<std::size_t>(i - 1);
    print_block({edit_line("(6X,I4,3G12.4)", {i, EQRES.Z[c], EQRES.HPVMO[c], EQRES.VPVMO[c]})});
  }
}

void print_eqcoef_outputs(float ALFA, const Vec3& CFVEC) {
  print_block({edit_line("('    ALFA=',G12.4)", {ALFA}), "         I  CFVEC(I)"});
  for (std::int32_t i = 1; i <= 3; ++i)
    print_block({edit_line("(6X,I4,G12.4)", {i, CFVEC[static_cast<std::size_t>(i - 1)]})});
}

// The level interval of ZH: the upper level IZ (2..NZ) and the weight e of
// the upper level; false when ZH lies below the lowest level.
bool level_of(float ZH, std::int32_t NZ, std::int32_t& IZ, float& e) {
  // Levels must ascend. With Z = -20, -10, 0: ZH -15 gives IZ 2 and e 0.5; ZH 5 gives IZ 3 and e 1
  // (held at the top level); ZH -25 returns false.
  const auto z = [](std::int32_t i) { return EQRES.Z[static_cast<std::size_t>(i - 1)]; };
  IZ = NZ;
  for (std::int32_t i = 2; i <= NZ; ++i)
    if (z(i) > ZH) {
      IZ = i;
      break;
    }
  if (z(IZ - 1) > ZH) return false;
  e = ZH > z(IZ) ? 1.0f : (ZH - z(IZ - 1)) / (z(IZ) - z(IZ - 1));
  return true;
}

}  // namespace

void EQCOEF(float ZH, double BETA, const Vec3& EVEC, const Vec3& U, float& ALFA, Vec3& CFVEC, std::int32_t& IERR) {
  trace_entering("EQCOEF", 5);
  // RNZ holds the level count as a real number; it is rounded and capped at the table size.
  const std::int32_t NZ = std::min(nint(EQRES.RNZ), kEqresLevels);
  if (debug_level_at_least(6)) print_eqcoef_inputs(ZH, BETA, NZ, EVEC, U);
  std::int32_t IZ = 0;
  float e = 0.0f;
  if (NZ < 2) {
    IERR = -1;
    print_block({"", " ** ERROR IN SUBROUTINE EQCOEF:", "    SUBROUTINE EQCOEF MUST GET MORE",
                 "    THAN ONE MOMENT OF THE PARTICLE", "    VELOCITY SPECTRUM"});
  } else if (!level_of(ZH, NZ, IZ, e)) {
    IERR = -1;
    print_block({"", " ** ERROR IN SUBROUTINE EQCOEF:", "    ZH GIVEN AS INPUT TO SUBROUTINE EQCOEF",
                 "    IS LESS THAN LOWEST Z-LEVEL WHERE HORIZONTAL-",
                 "    AND VERTICAL- PARTICLE VELOCITY SPECTRUM HAS BEEN", "    CALCULATED IN SUBROUTINE EQINIT"});
  }
  // IERR is tested directly, so a negative IERR from the caller also takes this path; ALFA and
  // CFVEC are then printed as they were passed in.
  if (IERR < 0) {
    print_error_return("EQCOEF", IERR);
    print_eqcoef_inputs(ZH, BETA, NZ, EVEC, U);
    print_eqcoef_outputs(ALFA, CFVEC);
    trace_leaving("EQCOEF", 3);
    return;
  }
  // The moments at ZH are interpolated linearly between levels IZ-1 and IZ, held at 0-based
  // indices lo and hi.
  const auto lo = static_cast<std::size_t>(IZ - 2), hi = static_cast<std::size_t>(IZ - 1);
  const float HP = EQRES.HPVMO[lo] + e * (EQRES.HPVMO[hi] - EQRES.HPVMO[lo]);
  const float VP = EQRES.VPVMO[lo] + e * (EQRES.VPVMO[hi] - EQRES.VPVMO[lo]);
  const auto cb = static_cast<float>(std::cos(BETA)), sb = static_cast<float>(std::sin(BETA));
  // The horizontal moment lies wholly along the heading (cos BETA, sin BETA, 0) and the vertical
  // one along z, with no horizontal-vertical cross term.
  Mat3 M{};
  M[0][0] = HP * cb * cb;
  M[0][1] = M[1][0] = HP * sb * cb;
  M[1][1] = HP * sb * sb;
  M[2][2] = VP;
  Vec3 V{};
  EQPR84(U, M, EVEC, ALFA, V);
  const float ue = dot(U, EVEC);
  // CFVEC is alpha times the part of the current normal to EVEC, plus the mean term V.
  for (std::size_t c = 0; c < 3; ++c) CFVEC[c] = ALFA * (U[c] - ue * EVEC[c]) + V[c];
  trace_leaving("EQCOEF", 3);
  if (debug_level_at_least(4)) print_eqcoef_outputs(ALFA, CFVEC);
}

namespace {

struct DragConstants {
  float K1 = 0.0f, K3 = 0.0f, KI = 0.0f;
  // Axis 0 takes K1 and every other axis K3; the callers pass only 0 and 2.
  float k(std::size_t axis) const { return axis == 0 ? K1 : K3; }
};

// The steady drag factor of axis i from the steady drag force.
void steady_factors(const LoadPhase& phase, const Vec3& steady, LinearisedForces& out) {
  for (const std::size_t i : {std::size_t{0}, std::size_t{2}}) {
    const float c = phase.loads.CVEL[i];
    // HCFD is the steady force per unit current velocity; a current component below 1e-6 gives 0
    // instead of a division.
    out.HCFD[i] = std::fabs(c) >= 1e-6f ? steady[i] / c : 0.0f;
  }
}

void statistical(LoadPhase& phase, const Vec3& XYZS, const DragConstants& K, LinearisedForces& out,
                 std::int32_t& IERR) {
  const MemberWork& m = phase.member;
  const FrequencyWords& f = phase.frequency;
  const double beta = std::atan2(static_cast<double>(phase.wave.heading_sin), static_cast<double>(phase.wave.heading_cos));
  phase.wave.heading_angle = static_cast<float>(beta);
  // EVEC is row 2 of ROTM (matrix_entry takes indices 1..3), and U is the current turned by
  // ROTINV.
  const Vec3 evec{matrix_entry(m.ROTM, 2, 1), matrix_entry(m.ROTM, 2, 2), matrix_entry(m.ROTM, 2, 3)};
  const Vec3 U = turned(m.ROTINV, phase.loads.CVEL);
  float alfa = 0.0f;
  Vec3 cfvec{};
  // EQCOEF gets the point's vertical coordinate as its level.
  EQCOEF(XYZS[2], beta, evec, U, alfa, cfvec, IERR);
  if (IERR < 0) return;
  const Vec3 mean = turned(m.ROTM, cfvec);
  Vec3 steady{};
  for (const std::size_t i : {std::size_t{0}, std::size_t{2}}) {
    steady[i] = K.k(i) * mean[i];
    // The oscillating drag is alpha K times the complex wave velocity; the mean term, turned back
    // by ROTM, gives the steady force.
    out.HRFD[i] = alfa * K.k(i) * f.CWVEL[i].real();
    out.HIFD[i] = alfa * K.k(i) * f.CWVEL[i].imag();
  }
  steady_factors(phase, steady, out);
}

// The cycle mean of the drag force of a current with the velocity W of the
// point moved to the horizontal origin (11-point Gauss-Legendre over the
// period).
void cycle_mean_drag(LoadPhase& phase, const Vec3& XYZS, const DragConstants& K, Vec3& steady, std::int32_t& IERR) {
  FrequencyWords& f = phase.frequency;
  // WVAF84 overwrites the four complex wave words; they are saved and put back, also on error, so
  // the caller and deterministic still see the kinematics of XYZS.
  const ComplexVec vel = f.CWVEL, acc = f.CWACC, gvel = f.CGVEL, gacc = f.CGACC;
  WVAF84(phase, {0.0f, 0.0f, XYZS[2]}, IERR);
  const ComplexVec W = f.CWVEL;
  f.CWVEL = vel, f.CWACC = acc, f.CGVEL = gvel, f.CGACC = gacc;
  if (IERR < 0) return;
  const Vec3& cvel = phase.loads.CVEL;
  for (std::size_t j = 0; j < kGaussLegendre11.size(); ++j) {
    // theta = pi times the node spans one period, and the 0.5 wj sum to 1, so steady is the cycle
    // mean of K|v|v with v = Re(W e^{i theta}) + current in the x-z plane.
    const float theta = kPi * static_cast<float>(kGaussLegendre11[j][0]);
    const auto wj = static_cast<float>(kGaussLegendre11[j][1]);
    const float ct = std::cos(theta), st = std::sin(theta);
    const Vec3 vn{W[0].real() * ct - W[0].imag() * st + cvel[0], 0.0f, W[2].real() * ct - W[2].imag() * st + cvel[2]};
    const float speed = std::sqrt(vn[0] * vn[0] + vn[2] * vn[2]);
    for (const std::size_t i : {std::size_t{0}, std::size_t{2}}) steady[i] += 0.5f * wj * K.k(i) * speed * vn[i];
    if (debug_level_at_least(10))
      print_block({edit_line("('    MORF84: K=',I4,' IWT=',G12.4,' FDO=',G12.4,' FDC=',G12.4,' FPD=',G12.4)",
                             {static_cast<std::int32_t>(j + 1), wj, vn[0], vn[2], speed})});
  }
}

// Method 2: drag at the velocity amplitude of the frequency. The amplitudes
// are recovered by turning the complex velocity back through the phase of
// the point, which holds at every phase.
void deterministic(LoadPhase& phase, const Vec3& XYZS, const DragConstants& K, LinearisedForces& out,
                   std::int32_t& IERR) {
  const MemberWork& m = phase.member;
  const FrequencyWords& f = phase.frequency;
  Vec3 steady{};
  // The steady drag is computed only for ICTAB >= 1; otherwise steady stays zero and every HCFD is
  // 0.
  if (phase.loads.ICTAB >= 1) cycle_mean_drag(phase, XYZS, K, steady, IERR);
  if (IERR < 0) return;
  steady_factors(phase, steady, out);
  // phi is the wave phase at the point; ah1 and ah2 are the horizontal amplitudes turned through
  // phi, and av comes from the other quadrature, so it is put back a quarter period later through
  // phv.
  const float phi = f.WAVENO * (XYZS[0] * phase.wave.heading_cos + XYZS[1] * phase.wave.heading_sin);
  const float cp = std::cos(phi), sp = std::sin(phi);
  const Vec3 gre = turned(m.ROTINV, {f.CWVEL[0].real(), f.CWVEL[1].real(), f.CWVEL[2].real()});
  const Vec3 gim = turned(m.ROTINV, {f.CWVEL[0].imag(), f.CWVEL[1].imag(), f.CWVEL[2].imag()});
  const float ah1 = gre[0] * cp - gim[0] * sp, ah2 = gre[1] * cp - gim[1] * sp;
  const float av = -(gim[2] * cp + gre[2] * sp);
  // The horizontal amplitudes are projected with rows 1 and 3 of ROTM, the vertical one with
  // column 3; only components 0 and 2 get a drag.
  const float p1 = matrix_entry(m.ROTM, 1, 1) * ah1 + matrix_entry(m.ROTM, 1, 2) * ah2;
  const float p3 = matrix_entry(m.ROTM, 3, 1) * ah1 + matrix_entry(m.ROTM, 3, 2) * ah2;
  const float pa = std::sqrt(p1 * p1 + p3 * p3);
  const float r1 = matrix_entry(m.ROTM, 1, 3) * av, r3 = matrix_entry(m.ROTM, 3, 3) * av;
  const float ra = std::sqrt(r1 * r1 + r3 * r3);
  const float phv = phi + kPi / 2.0f;
  const Vec3 p{p1, 0.0f, p3}, r{r1, 0.0f, r3};
  // Each part adds K times its amplitude's modulus times its component, set back at phase -phi
  // (the vertical part at -phi - pi/2); the division by AMP in MORF84 comes after.
  for (const std::size_t i : {std::size_t{0}, std::size_t{2}}) {
    out.HRFD[i] += K.k(i) * pa * p[i] * std::cos(-phi);
    out.HIFD[i] += K.k(i) * pa * p[i] * std::sin(-phi);
    out.HRFD[i] += K.k(i) * ra * r[i] * std::cos(-phv);
    out.HIFD[i] += K.k(i) * ra * r[i] * std::sin(-phv);
  }
}

std::string vector_line(std::string_view label, const Vec3& v) {
  return std::string(label) + edit_line("(3G12.4)", {v[0], v[1], v[2]});
}

}  // namespace

void MORF84(LoadPhase& phase, const Vec3& XYZS, float DSIN, float DSDR, LinearisedForces& out, std::int32_t& IERR) {
  trace_entering("MORF84", 7);
  const MemberLoads& l = phase.loads;
  const FrequencyWords& f = phase.frequency;
  if (debug_level_at_least(8))
    print_block({edit_line("('    LINMET=',I3,' ICTAB=',I3,' XYZS:',3G12.4,' DSIN=',G12.4,' DSDR=',G12.4)",
                           {ANCTRL.LINMET, l.ICTAB, XYZS[0], XYZS[1], XYZS[2], DSIN, DSDR})});
  out = LinearisedForces{};
  const float ro = ANCTRL.RO;
  // K1 and K3 are 0.5 rho DSDR CD per axis; KI is rho (pi/4) DSIN^2, which is multiplied by CM
  // below.
  const DragConstants K{0.5f * ro * DSDR * l.CD[0], 0.5f * ro * DSDR * l.CD[2], ro * (kPi / 4.0f) * DSIN * DSIN};
  // A frequency of amplitude 0 has no wave kinematics: its transfer
  // functions are 0 rather than 0/0.
  const float h = f.AMP;
  for (const std::size_t i : {std::size_t{0}, std::size_t{2}}) {
    // The inertia term is already linear: KI CM times the complex acceleration, per unit
    // amplitude.
    out.HRFI[i] = h != 0.0f ? K.KI * l.CM[i] * f.CWACC[i].real() / h : 0.0f;
    out.HIFI[i] = h != 0.0f ? K.KI * l.CM[i] * f.CWACC[i].imag() / h : 0.0f;
  }
  if (ANCTRL.LINMET == 1) {
    statistical(phase, XYZS, K, out, IERR);
  } else if (ANCTRL.LINMET == 2) {
    deterministic(phase, XYZS, K, out, IERR);
  } else {
    // Any LINMET other than 1 or 2 gives IERR -2 and leaves the drag terms at zero.
    IERR = -2;
  }
  for (const std::size_t i : {std::size_t{0}, std::size_t{2}}) {
    // Both methods have their drag terms divided by AMP here; HCFD is not divided and stays a
    // force per unit current velocity.
    out.HRFD[i] = h != 0.0f ? out.HRFD[i] / h : 0.0f;
    out.HIFD[i] = h != 0.0f ? out.HIFD[i] / h : 0.0f;
  }
  if (IERR < 0) {
    // Errors from EQCOEF or WVAF84 are reported as -1; -2 keeps its unknown-method message.
    if (IERR != -2) IERR = -1;
    print_error_return("MORF84", IERR);
    if (IERR == -2) print_block({edit_line("('     UNKNOWN LINEARIZATION METHOD, LINMET=',I3)", {ANCTRL.LINMET})});
  }
  trace_leaving("MORF84", 7);
  if (debug_level_at_least(9))
    print_block({vector_line("    HRFD: ", out.HRFD) + vector_line(" HIFD: ", out.HIFD) + vector_line(" HCFD: ", out.HCFD),
                 vector_line("    HRFI: ", out.HRFI) + vector_line(" HIFI: ", out.HIFI)});
}

}  // namespace torvi
