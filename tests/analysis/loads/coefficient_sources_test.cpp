// The coefficient sources that need the wave: the maximum member-normal
// velocity against a brute-force maximum of the linear-wave closed form, the
// Reynolds/KC tables with their velocity cache, the API functions, the
// conductor-array shielding and the priority walk that calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/loads/coefficient_sources.hpp"
#include "analysis/loads/coefficients.hpp"
#include "load_phase_fixture.hpp"

namespace torvi {
namespace {

using Vec = std::array<float, 3>;

constexpr double kG = 9.81;
constexpr double kDepth = 30.0;
constexpr double kPi = std::numbers::pi;

// Member axes as rows (global components); ROTM is stored by columns.
std::array<float, 9> by_columns(const std::array<std::array<double, 3>, 3>& axes) {
  std::array<float, 9> r{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) r[j * 3 + i] = static_cast<float>(axes[i][j]);
  return r;
}

// Axis 1 along x, axis 2 up, axis 3 along -y.
const std::array<std::array<double, 3>, 3> kVertical{{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};

// A linear wave of row W (WACO and its Airy-equivalent row alike), height H
// and period T on water of kDepth; the wave number by Newton steps in double.
struct LinearWave {
  double omega = 0.0, k = 0.0, a = 0.0;
  // Horizontal and vertical velocity amplitudes at height z above the bed.
  double U(double z) const { return omega * a * std::cosh(k * z) / std::sinh(k * kDepth); }
  double W(double z) const { return omega * a * std::sinh(k * z) / std::sinh(k * kDepth); }
};

LinearWave set_wave(std::int32_t w, double h, double t) {
  LinearWave lw;
  lw.omega = 2.0 * kPi / t;
  lw.k = lw.omega * lw.omega / kG;
  for (int i = 0; i < 100; ++i) {
    const double f = kG * lw.k * std::tanh(lw.k * kDepth) - lw.omega * lw.omega;
    const double df = kG * std::tanh(lw.k * kDepth) + kG * lw.k * kDepth / std::pow(std::cosh(lw.k * kDepth), 2);
    lw.k -= f / df;
  }
  lw.a = h / 2.0;
  const std::array<double, 5> row{2.0 * kPi / lw.k, lw.omega, lw.k, lw.a, std::sinh(lw.k * kDepth)};
  for (std::int32_t c = 1; c <= 5; ++c) {
    SEADEF.WACO(w, c) = static_cast<float>(row[static_cast<std::size_t>(c - 1)]);
    SEADEF.WACOAI(w, c) = SEADEF.WACO(w, c);
  }
  SEADEF.WAVE(w, 1) = 1.0f, SEADEF.WAVE(w, 2) = static_cast<float>(h), SEADEF.WAVE(w, 3) = static_cast<float>(t);
  return lw;
}

// The largest member-normal speed over 20000 phases of the linear wave
// (axes as rows), heading BETA, plus a current CV in member axes 1 and 3.
double brute_force_maximum(const LinearWave& lw, const std::array<std::array<double, 3>, 3>& axes, double beta,
                           double z, double cv1 = 0.0, double cv3 = 0.0) {
  double best = 0.0;
  for (int i = 0; i < 20000; ++i) {
    const double psi = 2.0 * kPi * i / 20000.0;
    const double u = lw.U(z) * std::cos(psi), w = lw.W(z) * std::sin(psi);
    const std::array<double, 3> v{u * std::cos(beta), u * std::sin(beta), w};
    const double v1 = v[0] * axes[0][0] + v[1] * axes[0][1] + v[2] * axes[0][2] + cv1;
    const double v3 = v[0] * axes[2][0] + v[1] * axes[2][1] + v[2] * axes[2][2] + cv3;
    best = std::max(best, std::hypot(v1, v3));
  }
  return best;
}

class CoefficientSources : public test::LoadPhaseTest {
 protected:
  void SetUp() override {
    LoadPhaseTest::SetUp();
    RUNCTL.KINSCA = 1.0f;
    RUNCTL.NSEAST = 2;
    SEADEF.DEPTH = static_cast<float>(kDepth);
    wave1_ = set_wave(1, 4.0, 8.0);
    wave2_ = set_wave(2, 8.0, 8.0);
    ASSERT_TRUE(phase_.tables.allocate(2, 4));
    for (std::size_t e = 0; e < 2; ++e) {
      phase_.tables.MEMBEX[e] = static_cast<std::int32_t>(e) + 11;
      assign_text(phase_.tables.SECTYP[e], "GPIPE");
    }
    phase_.type = LoadType{.ITYPE = 1, .ISETYP = 1, .NSEL = 1, .NBELM = 2, .NNOD = 4, .NLC = 1, .ISEL = 1};
    use_wave(1);
    member(1, kVertical);
  }

  void use_wave(std::int32_t w) {
    WavePoint& p = phase_.wave;
    p.IWAVE = w, p.IWTHE = 1, p.IAIRY = 1;
    wave_point::load_coefficients(p);
    p.H = SEADEF.WAVE(w, 2), p.T = SEADEF.WAVE(w, 3);
    phase_.loads.ISEA = w;
  }

  void heading(double beta) {
    phase_.wave.heading_angle = static_cast<float>(beta);
    phase_.wave.heading_cos = static_cast<float>(std::cos(beta));
    phase_.wave.heading_sin = static_cast<float>(std::sin(beta));
  }

  void member(std::int32_t ibelm, const std::array<std::array<double, 3>, 3>& axes) {
    MemberWork& m = phase_.member;
    m.IBELM = ibelm;
    m.DIA = 1.0f;
    m.ROTM = by_columns(axes);
    phase_.wave.ROTM = m.ROTM;
    m.XP1 = {0.0f, 0.0f, 0.0f};
    m.XP2 = {0.0f, 0.0f, 40.0f};
  }

  // KC (code 2) or Reynolds (code 1) tables of one roughness 0 whose
  // coefficient equals the abscissa up to 1e7.
  static void identity_tables(std::int32_t code) {
    for (CoefficientBlock* b : {&INPCTL.CDRG, &CTABS.CMAS}) {
      *b = CoefficientBlock{};
      b->CTID = code;
      b->cards = 1;
      b->roughness_count = 1;
      b->pair_counts[0] = 2;
      b->TAB(1, 1) = 0.0f;
      b->TAB(1, 2) = 0.0f, b->TAB(1, 3) = 0.0f;
      b->TAB(1, 4) = 1e7f, b->TAB(1, 5) = 1e7f;
    }
  }

  // CD(1) of HKAR84 at point ISEG, step ISTEP, height Z (drag diameter 1).
  float kc_drag(std::int32_t iseg, std::int32_t istep, float z) {
    phase_.loads.ISEG = iseg;
    phase_.loads.ISTEP = istep;
    std::int32_t ierr = 99;
    HKAR84(phase_, {0.0f, 0.0f, z}, 1.0f, 1.0f, ierr);
    EXPECT_EQ(ierr, 0);
    return phase_.loads.CD[0];
  }

  double KC(const LinearWave& lw, double z, double current = 0.0) const {
    return (lw.U(z) + current) * phase_.wave.T / 1.0;
  }

  LinearWave wave1_, wave2_;
};

TEST_F(CoefficientSources, MaximumNormalVelocityAgainstTheCycleMaximum) {
  const double c = std::cos(0.7), s = std::sin(0.7);
  const std::array<std::array<double, 3>, 3> inclined{{{-s, 0, c}, {c, 0, s}, {0, 1, 0}}};
  // A member leaning the other way, turned about the vertical.
  const double t = 0.4;
  const std::array<std::array<double, 3>, 3> skew{
      {{-s * std::cos(t), -s * std::sin(t), c}, {c * std::cos(t), c * std::sin(t), s}, {-std::sin(t), std::cos(t), 0}}};
  struct Case {
    const char* name;
    std::array<std::array<double, 3>, 3> axes;
    double beta, z;
  };
  const Case cases[] = {
      {"vertical", kVertical, 0.0, 20.0},     {"vertical, heading 30", kVertical, kPi / 6, 12.0},
      {"inclined", inclined, 0.0, 25.0},      {"inclined, heading 30", inclined, kPi / 6, 25.0},
      {"skew, heading 200", skew, 3.49, 8.0}, {"skew near the surface", skew, 1.0, 29.5},
  };
  for (const Case& k : cases) {
    member(1, k.axes);
    heading(k.beta);
    float vn = -1.0f;
    std::int32_t ierr = 0;
    VMAX84(phase_, {3.0f, -2.0f, static_cast<float>(k.z)}, vn, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(vn, brute_force_maximum(wave1_, k.axes, k.beta, k.z), 2e-4 * wave1_.U(k.z)) << k.name;
  }
}

TEST_F(CoefficientSources, MaximumNormalVelocityCalmSeaAndTheSeaBed) {
  // Calm sea: the current alone, in member axes 1 and 3.
  phase_.wave.IWTHE = 9;
  phase_.loads.CVEL = {0.3f, 9.0f, 0.4f};
  float vn = -1.0f;
  std::int32_t ierr = 0;
  VMAX84(phase_, {0.0f, 0.0f, 10.0f}, vn, ierr);
  EXPECT_FLOAT_EQ(vn, 0.5f);
  // A horizontal member at the sea bed (decay elevation 0): the horizontal
  // amplitude normal to the member, no vertical velocity there.
  phase_.wave.IWTHE = 1;
  phase_.loads.CVEL = {};
  const std::array<std::array<double, 3>, 3> horizontal{{{0, 0, 1}, {std::cos(0.5), std::sin(0.5), 0}, {std::sin(0.5), -std::cos(0.5), 0}}};
  member(1, horizontal);
  phase_.member.XP2 = {10.0f, 5.0f, 0.0f};
  VMAX84(phase_, {0.0f, 0.0f, 0.0f}, vn, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(vn, wave1_.U(0.0) * std::sin(0.5), 1e-5);
  // A point at the sea bed of a vertical member decays as one hundredth of
  // its vertical extent up; the velocity itself is taken at the bed.
  member(1, kVertical);
  VMAX84(phase_, {0.0f, 0.0f, 0.0f}, vn, ierr);
  EXPECT_NEAR(vn, wave1_.U(0.0), 1e-5);
}

TEST_F(CoefficientSources, AnotherTheoryIsEvaluatedAsItsLinearEquivalentAndRestored) {
  // Row 1 holds fifth-order words; its Airy-equivalent row the linear wave.
  const std::array<float, 5> stokes{77.0f, 0.21f, 1.3f, 0.5f, 0.25f};
  for (std::int32_t c = 1; c <= 5; ++c) SEADEF.WACO(1, c) = stokes[static_cast<std::size_t>(c - 1)];
  const std::array<float, 5> airy{SEADEF.WACOAI(1, 1), SEADEF.WACOAI(1, 2), SEADEF.WACOAI(1, 3), SEADEF.WACOAI(1, 4),
                                  SEADEF.WACOAI(1, 5)};
  WavePoint& w = phase_.wave;
  w.IWTHE = 5;
  w.TIME = 1.25f;
  w.WVEL = {1.0f, 2.0f, 3.0f};
  w.WACC = {4.0f, 5.0f, 6.0f};
  float vn = 0.0f;
  std::int32_t ierr = 0;
  VMAX84(phase_, {0.0f, 0.0f, 20.0f}, vn, ierr);
  EXPECT_NEAR(vn, wave1_.U(20.0), 1e-5);
  for (std::int32_t c = 1; c <= 5; ++c) {
    EXPECT_EQ(SEADEF.WACO(1, c), stokes[static_cast<std::size_t>(c - 1)]);
    EXPECT_EQ(SEADEF.WACOAI(1, c), airy[static_cast<std::size_t>(c - 1)]);
  }
  EXPECT_EQ(w.IWTHE, 5);
  EXPECT_EQ(w.TIME, 1.25f);
  EXPECT_EQ(w.WVEL, (Vec{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(w.WACC, (Vec{4.0f, 5.0f, 6.0f}));
}

TEST_F(CoefficientSources, FrequencyComponentIsEvaluatedAndThePointKeepsItsRow) {
  // In the frequency domain the point is a calm sea without a row; the step
  // counter names the component, whose coefficients are its Airy-equivalent
  // row (WACO of that row holds none).
  ANCTRL.LOADFS = 2;
  for (std::int32_t c = 1; c <= 5; ++c) SEADEF.WACO(2, c) = 0.0f;
  WavePoint& w = phase_.wave;
  wave_point::load_sea_state_wave(w, 1);
  phase_.loads.ISTEP = 2;
  float vn = 0.0f;
  std::int32_t ierr = 0;
  VMAX84(phase_, {0.0f, 0.0f, 20.0f}, vn, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(vn, wave2_.U(20.0), 1e-5);
  // The point's row and coefficients agree again: still no row.
  EXPECT_EQ(w.IWAVE, 0);
  EXPECT_EQ(w.coefficients, (std::array<float, kWacoColumns>{}));
  EXPECT_EQ(w.IWTHE, 9);
  for (std::int32_t c = 1; c <= 5; ++c) EXPECT_EQ(SEADEF.WACO(2, c), 0.0f);
}

TEST_F(CoefficientSources, KcTablesTakeEachMembersOwnVelocity) {
  identity_tables(2);
  const float T = phase_.wave.T;
  // Member 1 integrated from step 1 with three points.
  for (std::int32_t p = 1; p <= 3; ++p)
    EXPECT_NEAR(kc_drag(p, 1, 10.0f * static_cast<float>(p)), KC(wave1_, 10.0 * p), 1e-4 * T);
  // Member 2, a splash-zone brace dry at load step 1, is first integrated
  // at load step 2, with its own velocity, not member 1's of point 1.
  member(2, kVertical);
  EXPECT_NEAR(kc_drag(1, 2, 25.0f), KC(wave1_, 25.0), 1e-4 * T);
  EXPECT_NEAR(kc_drag(2, 2, 27.0f), KC(wave1_, 27.0), 1e-4 * T);
  // At step 3 the surface cut gives it more points, and moves the others.
  EXPECT_NEAR(kc_drag(1, 3, 24.0f), KC(wave1_, 24.0), 1e-4 * T);
  EXPECT_NEAR(kc_drag(4, 3, 29.0f), KC(wave1_, 29.0), 1e-4 * T);
  // The second sea state, first met at step 2, with its higher wave.
  use_wave(2);
  EXPECT_NEAR(kc_drag(1, 2, 24.0f), KC(wave2_, 24.0), 1e-4 * T);
  // Within the member and sea state a point that stays put keeps its step-2
  // velocity although the current changed; a point above 20 is evaluated
  // afresh.
  phase_.loads.CVEL = {0.5f, 0.0f, 0.0f};
  EXPECT_NEAR(kc_drag(1, 3, 24.0f), KC(wave2_, 24.0), 1e-4 * T);
  EXPECT_NEAR(kc_drag(21, 3, 24.0f), KC(wave2_, 24.0, 0.5), 1e-4 * T);
  EXPECT_NEAR(kc_drag(21, 4, 24.0f), KC(wave2_, 24.0, 0.5), 1e-4 * T);
  // The inertia pass leaves its table code; the member sums grew by every
  // point's KC number.
  EXPECT_FLOAT_EQ(phase_.loads.CTID, 2.0f);
  EXPECT_GT(phase_.loads.KCCD, 0.0f);
  EXPECT_FLOAT_EQ(phase_.loads.KCCD, phase_.loads.KCCM);
}

TEST_F(CoefficientSources, ReynoldsTablesRoughnessAndNoFlow) {
  identity_tables(1);
  phase_.wave.IWTHE = 9;
  phase_.loads.ISTEP = 1;
  phase_.loads.ISEG = 1;
  phase_.loads.HROUGH = 0.01f;
  // Current 0.5 normal to the member: RN = 0.5 D / 1.19e-6, KC = 0.5 T / D.
  phase_.loads.CVEL = {0.3f, 0.0f, 0.4f};
  std::int32_t ierr = 0;
  HKAR84(phase_, {0.0f, 0.0f, 10.0f}, 2.0f, 0.5f, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(phase_.loads.CD[0], 0.5 * 2.0 / 1.19e-6, 1.0);
  EXPECT_EQ(phase_.loads.CD[2], phase_.loads.CD[0]);
  EXPECT_NEAR(phase_.loads.CM[2], 0.5 * 0.5 / 1.19e-6, 0.5);
  EXPECT_NEAR(phase_.loads.RNCD, 0.5 * 2.0 / 1.19e-6, 1.0);
  EXPECT_NEAR(phase_.loads.KCCD, 0.5 * 8.0 / 2.0, 1e-5);
  EXPECT_NEAR(phase_.loads.KCCM, 0.5 * 8.0 / 0.5, 1e-5);
  EXPECT_NEAR(phase_.loads.ROUGHNUM, 0.01 / 2.0, 1e-8);
  EXPECT_FLOAT_EQ(phase_.loads.CTID, 1.0f);
  // No wave and no current: the table coefficients are 0.
  phase_.loads.CVEL = {};
  phase_.loads.CD = phase_.loads.CM = {9.0f, 9.0f, 9.0f};
  HKAR84(phase_, {0.0f, 0.0f, 10.0f}, 2.0f, 0.5f, ierr);
  EXPECT_EQ(phase_.loads.CD, (Vec{0.0f, 9.0f, 0.0f}));
  EXPECT_EQ(phase_.loads.CM, (Vec{0.0f, 9.0f, 0.0f}));
}

// The coefficient walk of a vertical pile point at 20 m.
class CoefficientWalk : public CoefficientSources {
 protected:
  void SetUp() override {
    CoefficientSources::SetUp();
    phase_.loads.ISEG = 1, phase_.loads.NSEG = 2, phase_.loads.ISTEP = 1, phase_.loads.NSTEP = 2;
  }
  std::int32_t walk(float z = 20.0f) {
    std::int32_t ierr = 99;
    CHYD84(phase_, {0.0f, 0.0f, z}, lcd_, lcm_, dsin_, dsdr_, ierr);
    return ierr;
  }
  std::string source() const { return std::string(trim_text(text_view(phase_.loads.source))); }
  static void priority(std::initializer_list<const char*> words) {
    std::size_t i = 0;
    for (const char* w : words) assign_text(HYDWRD.default_words[i++], w);
  }
  bool lcd_ = false, lcm_ = false;
  float dsin_ = 0.0f, dsdr_ = 0.0f;
};

TEST_F(CoefficientWalk, ApiFunctionsAtKc20) {
  // No current, a smooth pipe (CDS 0.6) and a vertical member (wake angle
  // 0 below the limit 15): KC = 2 UM TP / D with UM the horizontal
  // amplitude at time zero; the diameter is chosen to make KC 20.
  ANCTRL.api_switch = 1;
  ANCTRL.api_wake_angle = 15.0f;
  SEADEF.TCREST[0] = 4.5f;
  phase_.loads.LCREST = true;
  phase_.loads.WAKANG = 0.0f;
  const double D = 2.0 * wave1_.U(20.0) * 4.5 / 20.0;
  phase_.member.DIA = static_cast<float>(D);
  ASSERT_EQ(walk(), 0);
  EXPECT_EQ(source(), "API");
  // KC >= 12 and KC/CDS = 33.3: F = 1.26 - 0.008 (33.33 - 20); inertia
  // max(2 - 0.044 * 17, 1.6 - 0.9 (0.6 - 0.66)) = 1.654, times CM0 / 2.
  const double f = 1.26 - 0.008 * (20.0 / 0.6 - 20.0);
  EXPECT_NEAR(phase_.loads.CD[0], 0.6 * f, 1e-4);
  EXPECT_NEAR(phase_.loads.CD[2], 0.6 * f, 1e-4);
  EXPECT_NEAR(phase_.loads.CM[0], 1.654, 1e-4);
  EXPECT_EQ(phase_.loads.CD[1], 0.0f);
  EXPECT_NEAR(dsin_, D, 1e-6);
  EXPECT_NEAR(dsdr_, D, 1e-6);
  EXPECT_FALSE(lcd_);
  EXPECT_NEAR(phase_.coefficients.api.KC, 20.0, 1e-3);
  EXPECT_NEAR(phase_.coefficients.api.UM0, wave1_.U(20.0), 1e-5);
  // Added damping and added mass replace what the functions gave.
  phase_.IDAMP = 1, phase_.IMASS = 1;
  ASSERT_EQ(walk(), 0);
  EXPECT_EQ(phase_.loads.CD, (Vec{0.7f, 0.0f, 0.7f}));
  EXPECT_EQ(phase_.loads.CM, (Vec{2.0f, 0.0f, 2.0f}));
}

TEST_F(CoefficientWalk, LaterSourcesOverrideEarlierOnes) {
  // A diameter table (CD 0.9, CM 1.7 at D = 1) and a depth range (CDN 1.1,
  // CDL 0.2, CMN 1.3).
  INPCTL.cdia_cards = 1;
  INPCTL.CDIA(1, 1) = 1.0f, INPCTL.CDIA(1, 2) = 0.9f, INPCTL.CDIA(1, 3) = 1.7f;
  HDPTAB.coef_cards = 1;
  const std::array<float, 5> range{0.0f, 40.0f, 1.1f, 0.2f, 1.3f};
  for (std::int32_t c = 1; c <= 5; ++c) HDPTAB.COEF(1, c) = range[static_cast<std::size_t>(c - 1)];
  ASSERT_EQ(walk(), 0);  // default order: COEF, then FUNC
  EXPECT_EQ(source(), "FUNC");
  EXPECT_EQ(phase_.loads.CD, (Vec{0.9f, 0.2f, 0.9f}));
  EXPECT_EQ(phase_.loads.CM, (Vec{1.7f, 0.0f, 1.7f}));
  priority({"FEM", "API", "FUNC", "SPEC", "CDIR", "COEF"});  // CPRI COEF
  ASSERT_EQ(walk(), 0);
  EXPECT_EQ(source(), "COEF");
  EXPECT_EQ(phase_.loads.CD, (Vec{1.1f, 0.2f, 1.1f}));
  // With a CDRG table but no CMAS table and no CDIA table, FUNC gives nothing.
  INPCTL.cdia_cards = 0;
  INPCTL.CDRG.cards = 1;
  priority({"FEM", "API", "COEF", "FUNC", "SPEC", "CDIR"});
  ASSERT_EQ(walk(), 0);
  EXPECT_EQ(source(), "COEF");
}

TEST_F(CoefficientWalk, ConductorArrayShielding) {
  // Defaults 0.7 and 2.0 scaled; D = 0.5, UM T / (2 pi s) >= 2.5 at still
  // water for spacings 1 and 0.4: factors 0.25 s / D = 0.5 and 0.2.
  use_wave(2);
  phase_.member.DIA = 0.5f;
  phase_.member.ICOND = 1;
  MEMTB3.COND(1, 3) = 1.0f, MEMTB3.COND(1, 4) = 0.4f;
  ASSERT_GE(wave2_.U(kDepth) * 8.0 / (2.0 * kPi * 1.0), 2.5);
  ASSERT_EQ(walk(30.0f), 0);
  EXPECT_NEAR(phase_.loads.CD[0], 0.35f, 1e-6f);
  EXPECT_NEAR(phase_.loads.CM[2], 1.0f, 1e-6f);
  heading(kPi / 2.0);  // along y: the DY factor alone
  phase_.wave.ROTM = phase_.member.ROTM;
  ASSERT_EQ(walk(30.0f), 0);
  EXPECT_NEAR(phase_.loads.CD[0], 0.14f, 1e-5f);
  // Heading 60 degrees: 1/f^2 = cos^2/0.5^2 + sin^2/0.2^2.
  heading(kPi / 3.0);
  ASSERT_EQ(walk(30.0f), 0);
  EXPECT_NEAR(phase_.loads.CM[0], 2.0 / std::sqrt(0.25 / 0.25 + 0.75 / 0.04), 1e-5);
  // A spacing below 1e-5 fails the walk.
  MEMTB3.COND(1, 4) = 0.0f;
  EXPECT_EQ(walk(30.0f), -1);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM CHYD84"));
}

}  // namespace
}  // namespace torvi
