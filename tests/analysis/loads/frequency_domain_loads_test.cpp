// Frequency-domain member loads: the velocity transfer factors, the drag
// linearisation (statistical and at the amplitude), the member loads of a
// vertical pile against the closed-form inertia transfer function, the
// member print and the large-cylinder branch, on members set up by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/loads/frequency_domain/drag_linearisation.hpp"
#include "analysis/loads/frequency_domain/frequency_driver.hpp"
#include "analysis/loads/frequency_domain/frequency_loads.hpp"
#include "analysis/loads/frequency_domain/velocity_transfer.hpp"
#include "analysis/loads/loads_file.hpp"
#include "analysis/waves/frequency_domain_setup.hpp"
#include "load_phase_fixture.hpp"
#include "common/linear_wave.hpp"

namespace torvi {
namespace {

constexpr double kG = 9.81;
constexpr double kRho = 1025.0;
constexpr double kPi = std::numbers::pi;

// A pile of diameter D standing on the sea bed in batch mode, inclined
// TILT degrees from the vertical towards x, in water of depth 30; the
// frequency-domain sea states are filled by the tests.
class FrequencyPile : public test::LoadPhaseTest {
 protected:
  void SetUp() override {
    LoadPhaseTest::SetUp();
    ANCTRL.IMODE = 0;
    ANCTRL.LOADFS = 2;
    ANCTRL.LINMET = 2;
    phase_.LFPASS = false;
    ASSERT_TRUE(phase_.tables.allocate(1, 2));
    phase_.tables.MEMBEX[0] = 7;
    phase_.tables.DIAM[0] = 1.0f;
    phase_.tables.CPERM[0] = 1.0f;
    phase_.type = LoadType{.ISETYP = 1, .NSEL = 1, .NBELM = 1, .NNOD = 2, .NLC = 1, .ISEL = 1};
    phase_.TRANS = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    SEADEF.DEPTH = 30.0f;
    pile(30.0f);
  }

  void pile(float length, float tilt_deg = 0.0f, float dia = 1.0f) {
    MemberWork& m = phase_.member;
    m = MemberWork{};
    m.IBELM = 1;
    const float a = tilt_deg * static_cast<float>(kPi / 180.0);
    m.P1 = {0.0f, 0.0f, 0.0f};
    m.P2 = {length * std::sin(a), 0.0f, length * std::cos(a)};
    m.DIA = dia;
    m.P1P2 = length;
    m.THETA = static_cast<float>(kPi / 2.0) - a;
    // Axis 2 along the member, axis 1 in the x-z plane, axis 3 = -y.
    const float c = std::cos(a), s = std::sin(a);
    const std::array<std::array<float, 3>, 3> axes{{{c, 0.0f, -s}, {s, 0.0f, c}, {0.0f, -1.0f, 0.0f}}};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) m.ROTM[j * 3 + i] = axes[i][j], m.ROTINV[i * 3 + j] = axes[i][j];
    m.XP1 = m.P1, m.XP2 = m.P2, m.XLENG = length;
  }

  // One heading (degrees) with the periods T and amplitudes A.
  void sea(float heading, const std::vector<double>& periods, float amplitude) {
    RUNCTL.NSEAST = 1;
    RUNCTL.NSTAT = static_cast<std::int32_t>(periods.size());
    RUNCTL.SEASTF()(1, 7) = static_cast<float>(periods.size());
    RUNCTL.SEASTF()(1, 8) = heading;
    for (std::size_t i = 0; i < periods.size(); ++i) {
      const double w = 2.0 * kPi / periods[i];
      SIMCTL.WAVFRQ[3 + i] = static_cast<float>(w);
      SEADEF.WAVNUM[i] = static_cast<float>(test::linear_wave_number(w, SEADEF.DEPTH));
      SIMCTL.WAVAMP[i] = amplitude;
    }
  }

  void coefficients(float cd, float cm) {
    MEMTAB.spec_cards = 1;
    for (std::int32_t c = 1; c <= 5; ++c) MEMTAB.SPEC_values(1, c) = -1.0f;
    MEMTAB.SPEC_values(1, 2) = cd;
    MEMTAB.SPEC_values(1, 4) = cm;
    phase_.member.ISPEC = 1;
  }

  void segments(float slmax) {
    MEMTAB.segm_cards = 1;
    const std::vector<float> row{-1.0f, 1000.0f, 0.0f, 0.0f, slmax, 0.0f};
    for (std::size_t c = 0; c < row.size(); ++c) MEMTAB.SEGM(1, static_cast<std::int32_t>(c) + 1) = row[c];
  }

  // The frequency words of period T, amplitude A and heading 0 for the
  // point routines.
  void frequency(double t, float amplitude) {
    const double w = 2.0 * kPi / t;
    phase_.frequency.OMEGA = static_cast<float>(w);
    phase_.frequency.WAVENO = static_cast<float>(test::linear_wave_number(w, SEADEF.DEPTH));
    phase_.frequency.AMP = amplitude;
    phase_.wave.heading_cos = 1.0f, phase_.wave.heading_sin = 0.0f;
  }

  std::int32_t run() {
    phase_.totals.clear();
    std::int32_t ierr = 99;
    FRQL84(phase_, ierr);
    return ierr;
  }

  std::complex<float> total(std::size_t component, std::size_t pair) const {
    return phase_.totals.transfer[component][pair];
  }
};

// Vertical pile, d 30, T 8, A 1, D 1, CM 2: the inertia transfer function
// per length CM rho pi/4 D^2 omega^2 cosh(kz)/sinh(kd) at phase 0 (284.7469
// N/m at the bed), horizontal velocity real and vertical imaginary at the
// origin; a point above still water takes the still-water values.
TEST_F(FrequencyPile, TransferFactorsAtTheOrigin) {
  frequency(8.0, 1.0f);
  coefficients(0.0f, 2.0f);
  phase_.loads.CD = {0.0f, 0.0f, 0.0f}, phase_.loads.CM = {2.0f, 0.0f, 2.0f};
  const double w = 2.0 * kPi / 8.0, k = test::linear_wave_number(w, 30.0);
  for (const float z : {0.0f, 15.0f, 30.0f, 33.0f}) {
    std::int32_t ierr = 0;
    WVAF84(phase_, {0.0f, 0.0f, z}, ierr);
    const auto& g = phase_.frequency.CGVEL;
    const double zc = std::min(30.0, static_cast<double>(z));
    EXPECT_NEAR(g[0].real(), w * std::cosh(k * zc) / std::sinh(k * 30.0), 1e-6) << z;
    EXPECT_EQ(g[0].imag(), 0.0f);
    EXPECT_EQ(g[2].real(), 0.0f);
    EXPECT_NEAR(g[2].imag(), w * std::sinh(k * zc) / std::sinh(k * 30.0), 1e-6) << z;
    LinearisedForces out;
    MORF84(phase_, {0.0f, 0.0f, z}, 1.0f, 1.0f, out, ierr);
    ASSERT_EQ(ierr, 0);
    const double hifi = 2.0 * kRho * kPi / 4.0 * w * w * std::cosh(k * zc) / std::sinh(k * 30.0);
    EXPECT_NEAR(out.HIFI[0], hifi, hifi * 1e-6) << z;
    EXPECT_NEAR(out.HRFI[0], 0.0, 1e-3);
    if (z == 0.0f) {
      EXPECT_NEAR(out.HIFI[0], 284.7469f, 284.7469f * 1e-6f);
    }
  }
}

// Just above kd = 10 the depth factors follow e^(k(z - d)) from still water.
TEST_F(FrequencyPile, DeepWaterFactorsFromStillWater) {
  SEADEF.DEPTH = 100.0f;
  phase_.frequency.OMEGA = 3.0f, phase_.frequency.WAVENO = 0.1001f, phase_.frequency.AMP = 1.0f;
  phase_.wave.heading_cos = 1.0f, phase_.wave.heading_sin = 0.0f;
  std::int32_t ierr = 0;
  WVAF84(phase_, {0.0f, 0.0f, 90.0f}, ierr);
  EXPECT_NEAR(phase_.frequency.CGVEL[0].real(), 3.0 * std::exp(0.1001 * -10.0), 1e-6);
  EXPECT_NEAR(phase_.frequency.CGVEL[2].imag(), 3.0 * std::exp(0.1001 * -10.0), 1e-6);
}

// The tabulated rules integrate the polynomials of their degree exactly:
// sum w x^(2j) = Gamma(j + 1/2) (Hermite, j < 20) and 2/(2j + 1) (Legendre,
// j <= 10); odd moments vanish by the symmetry of the tables.
TEST(QuadratureTables, DefiningSums) {
  for (int j = 0; j < 20; ++j) {
    double s = 0.0;
    for (const auto& [x, w] : kGaussHermite20) s += 2.0 * w * std::pow(x, 2 * j);
    EXPECT_NEAR(s / std::tgamma(j + 0.5), 1.0, 1e-12) << j;
  }
  for (int j = 0; j <= 10; ++j) {
    double even = 0.0, odd = 0.0;
    for (const auto& [x, w] : kGaussLegendre11) even += w * std::pow(x, 2 * j), odd += w * std::pow(x, 2 * j + 1);
    EXPECT_NEAR(even, 2.0 / (2 * j + 1), 1e-14) << j;
    EXPECT_NEAR(odd, 0.0, 1e-15) << j;
  }
}

// The velocity moments of two levels, 0 and 30 m, with the same variances.
void moments(float hp, float vp) {
  EQRES.reset();
  EQRES.RNZ = 2.0f;
  EQRES.Z[0] = 0.0f, EQRES.Z[1] = 30.0f;
  EQRES.HPVMO = {}, EQRES.VPVMO = {};
  EQRES.HPVMO[0] = EQRES.HPVMO[1] = hp;
  EQRES.VPVMO[0] = EQRES.VPVMO[1] = vp;
}

// ALFA/sigma of the 20-point Gauss-Hermite rule: E|X|^3/sigma^3 = 1.5942304
// on a vertical pile (one normal direction moves), 1.8796817 in the isotropic
// plane of a horizontal member across the heading; no waves and a current U:
// gain 0 and the mean drag vector U|U|.
TEST_F(FrequencyPile, StatisticalLinearisationGains) {
  float alfa = 0.0f;
  Vec3 cf{};
  std::int32_t ierr = 0;
  moments(4.0f, 0.0f);
  EQCOEF(10.0f, 0.0, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, alfa, cf, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(alfa / 2.0f, 1.5942304f, 2e-6f);
  moments(4.0f, 4.0f);
  EQCOEF(10.0f, 0.0, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, alfa, cf, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(alfa / 2.0f, 1.8796817f, 2e-6f);
  moments(0.0f, 0.0f);
  EQCOEF(10.0f, 0.0, {0.0f, 0.0f, 1.0f}, {1.5f, -0.5f, 0.0f}, alfa, cf, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(alfa, 0.0f);
  const float speed = std::sqrt(2.5f);
  EXPECT_NEAR(cf[0], 1.5f * speed, 1e-5f);
  EXPECT_NEAR(cf[1], -0.5f * speed, 1e-5f);
  EXPECT_EQ(cf[2], 0.0f);
}

// A member along x: the first trial axis is rejected and y taken, giving the
// normals (0, 0, -1) and EVEC x (0, 0, -1) = (0, 1, 0).
TEST(DragAxes, AMemberAlongXTakesTheYAxis) {
  Mat3 T{};
  EQAX84({1.0f, 0.0f, 0.0f}, T);
  EXPECT_EQ(T[1], (Vec3{0.0f, 0.0f, -1.0f}));
  EXPECT_EQ(T[2], (Vec3{0.0f, 1.0f, 0.0f}));
}

// The lowest level is accepted, a point above the top level uses the top
// level's moments; below the lowest level and with one level only, the
// error texts with the input dumps.
TEST_F(FrequencyPile, StatisticalLinearisationLevels) {
  float alfa = 0.0f;
  Vec3 cf{};
  std::int32_t ierr = 0;
  moments(1.0f, 0.0f);
  EQRES.HPVMO[1] = 4.0f;
  EQCOEF(0.0f, 0.0, {0.0f, 0.0f, 1.0f}, {}, alfa, cf, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(alfa, 1.5942304f, 2e-6f);
  EQCOEF(31.0f, 0.0, {0.0f, 0.0f, 1.0f}, {}, alfa, cf, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(alfa, 2.0f * 1.5942304f, 4e-6f);
  EQCOEF(-0.01f, 0.0, {0.0f, 0.0f, 1.0f}, {}, alfa, cf, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(printed_line("    IS LESS THAN LOWEST Z-LEVEL WHERE HORIZONTAL-"));
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM EQCOEF"));
  EXPECT_TRUE(printed_line("         I  Z(I)      HPVMO(I)     VPVMO(I)"));
  EQRES.RNZ = 1.0f;
  ierr = 0;
  EQCOEF(10.0f, 0.0, {0.0f, 0.0f, 1.0f}, {}, alfa, cf, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(printed_line("    SUBROUTINE EQCOEF MUST GET MORE"));
  EXPECT_TRUE(printed_line("         I U(I)      EVEC(I)"));
}

// Drag at the amplitude (d 30, T 8, A 1, CD 0.7, D 1) at the phases 0 to 360
// degrees in 1-degree steps: the complex drag per length keeps the modulus
// 1/2 rho CD D omega^2 A Ch^2 (42.0965 N/m at z = 15) and turns with the
// phase, also at 90 and 270 degrees.
TEST_F(FrequencyPile, DragAtTheAmplitudeIsContinuousInPhase) {
  frequency(8.0, 1.0f);
  phase_.loads.CD = {0.7f, 0.0f, 0.7f}, phase_.loads.CM = {0.0f, 0.0f, 0.0f};
  const float k = phase_.frequency.WAVENO;
  for (int deg = 0; deg <= 360; ++deg) {
    const double phi = deg * kPi / 180.0;
    const Vec3 p{static_cast<float>(phi / k), 0.0f, 15.0f};
    std::int32_t ierr = 0;
    WVAF84(phase_, p, ierr);
    LinearisedForces out;
    MORF84(phase_, p, 1.0f, 1.0f, out, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(out.HRFD[0], 42.0965 * std::cos(phi), 42.0965 * 2e-5) << deg;
    EXPECT_NEAR(out.HIFD[0], -42.0965 * std::sin(phi), 42.0965 * 2e-5) << deg;
    EXPECT_EQ(out.HCFD[0], 0.0f);
  }
}

// Amplitude 0 gives no wave transfer functions (not 0/0); a current alone
// has the steady drag K U|U|, the factor K|U|; another method is refused.
TEST_F(FrequencyPile, SteadyDragAndUnknownMethod) {
  frequency(8.0, 0.0f);
  phase_.loads.CD = {0.7f, 0.0f, 0.7f}, phase_.loads.CM = {2.0f, 0.0f, 2.0f};
  phase_.loads.ICTAB = 1;
  phase_.loads.CVEL = {-1.5f, 0.0f, 0.0f};
  phase_.frequency.CWVEL = {}, phase_.frequency.CWACC = {};
  std::int32_t ierr = 0;
  LinearisedForces out;
  MORF84(phase_, {0.0f, 0.0f, 10.0f}, 1.0f, 1.0f, out, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(out.HCFD[0] * -1.5f, 0.5f * 1025.0f * 0.7f * -1.5f * 1.5f, 1e-3f);
  EXPECT_EQ(out.HRFD[0], 0.0f);
  EXPECT_EQ(out.HIFI[0], 0.0f);
  ANCTRL.LINMET = 3;
  MORF84(phase_, {0.0f, 0.0f, 10.0f}, 1.0f, 1.0f, out, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(printed_line("     UNKNOWN LINEARIZATION METHOD, LINMET=  3"));
}

// A vertical pile from the bed to still water with CD 0 at 5 periods: the
// summed transfer function of FX is i CM rho pi D^2/4 g tanh(kd) times the
// trapezoid factor (ks/2) coth(ks/2) of the segments, the moment about the
// bed follows the closed form too; each period is a step.
TEST_F(FrequencyPile, InertiaTransferFunctionOfAPile) {
  const std::vector<double> periods{5.0, 7.0, 9.0, 12.0, 16.0};
  sea(0.0f, periods, 1.5f);
  coefficients(0.0f, 2.0f);
  segments(3.0f);
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(phase_.loads.ISTAT, 5);
  const double s = 3.0, d = 30.0;
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const double k = test::linear_wave_number(2.0 * kPi / periods[i], d);
    const double trap = (k * s / 2.0) / std::tanh(k * s / 2.0);
    const double f = 2.0 * kRho * kPi / 4.0 * kG * std::tanh(k * d) * trap;
    EXPECT_NEAR(total(0, i).imag(), f, f * 1e-5) << periods[i];
    EXPECT_NEAR(total(0, i).real(), 0.0, f * 1e-6) << periods[i];
    EXPECT_EQ(total(2, i), std::complex<float>{}) << periods[i];
  }
}

// A member wholly above the crest level d + A is not loaded, but each pair
// still counts as a step.
TEST_F(FrequencyPile, AMemberAboveTheCrestLevelCountsItsSteps) {
  sea(0.0f, {8.0, 10.0}, 2.0f);
  pile(5.0f);
  phase_.member.P1 = phase_.member.XP1 = {0.0f, 0.0f, 32.5f};
  phase_.member.P2 = phase_.member.XP2 = {0.0f, 0.0f, 37.5f};
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(phase_.loads.ISTAT, 2);
  EXPECT_EQ(total(0, 0), std::complex<float>{});
  EXPECT_EQ(phase_.totals.step_totals[2][0], 0.0f);
}

// The MPRT print of a member selected for every heading and period: the
// member header once per heading, then per period its line, the
// coefficients and the force table.
TEST_F(FrequencyPile, MemberPrintOfThePairs) {
  sea(0.0f, {8.0, 10.0}, 1.0f);
  coefficients(0.0f, 2.0f);
  MEMTAB.mprt_cards = 1;
  phase_.member.IMPRT = {RUNCTL.NSTAT + RUNCTL.NSEAST + 1};
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(count_printed("    MEMBER        NO       7  HEADING NO   1"), 1u);
  EXPECT_TRUE(printed_line("       PERIOD NO  1   T= 8.00   OMEGA=0.7854"));
  EXPECT_TRUE(printed_line("       PERIOD NO  2   T=10.00   OMEGA=0.6283"));
  EXPECT_EQ(count_printed(std::string(28, ' ') + "     REAL        IMAG           REAL        IMAG      " +
                          "     REAL        IMAG"),
            2u);
  // T 8 on the pile with two segments: the inertia 16382.06 N of the worked
  // pile (CM 2, D 1, d 30) at phase 0, and the buoyancy 236921.25 N.
  EXPECT_TRUE(printed_line("          HARMONIC FORCE:  X  0.0000E+00  0.1638E+05  Y  0.0000E+00  0.0000E+00"
                           "  Z  0.0000E+00  0.0000E+00"));
  EXPECT_EQ(count_printed("          CONSTANT FORCE:  X  0.0000E+00              Y  0.0000E+00              Z  0.2369E+06"),
            2u);
  EXPECT_TRUE(printed_line("          DIST1=0.000E+00 DIST2=0.000E+00   DIAI=0.100E+01 DIAD=0.100E+01"
                           "  CDN=0.00 CDL=0.00 CMN=2.00 CML=0.00"));
}

// Large cylinders (large-cylinder option, CM 0): a slender vertical pile
// gets the diffraction inertia, which tends to the Morison inertia with CM 2
// (within the accuracy of the diffraction integration); the inclination is
// checked once per member: no message at 4 degrees, warnings from 5 and 15
// degrees, the run stopped beyond 30 degrees.
TEST_F(FrequencyPile, LargeCylinderInertiaAndInclination) {
  MEMTAB.OPTI[3] = 1;
  sea(0.0f, {10.0}, 1.0f);
  coefficients(0.0f, 0.0f);
  segments(3.0f);
  pile(30.0f, 0.0f, 0.2f);
  phase_.member.ISPEC = 1;
  ASSERT_EQ(run(), 0);
  const double k = test::linear_wave_number(2.0 * kPi / 10.0, 30.0);
  const double trap = (k * 1.5) / std::tanh(k * 1.5);
  const double f = 2.0 * kRho * kPi * 0.04 / 4.0 * kG * std::tanh(k * 30.0) * trap;
  EXPECT_NEAR(total(0, 0).imag(), f, f * 2e-3);
  EXPECT_NEAR(total(0, 0).real(), 0.0, f * 2e-3);

  const struct {
    float tilt;
    std::int32_t ierr;
    const char* line;
  } cases[] = {
      {4.0f, 0, nullptr},
      {10.0f, 0, "     INCLINATION IS GREATER THAN  5 DEGREES -   RESULTS MUST BE INTERPRETED WITH CARE"},
      {20.0f, 0, "     INCLINATION IS GREATER THAN  15 DEGREES -   RESULTS MAY BE SEVERELY WRONG"},
      {40.0f, -1, "     INCLINATION IS GREATER THAN 30 DEGREES -   TORVI RUN IS STOPPED"},
  };
  for (const auto& c : cases) {
    sea(0.0f, {10.0, 8.0}, 1.0f);
    pile(20.0f, c.tilt, 0.2f);
    phase_.member.ISPEC = 1;
    const std::size_t before = count_printed(" *** ERROR RETURN FROM MLOF84");
    EXPECT_EQ(run(), c.ierr) << c.tilt;
    if (c.line == nullptr) {
      EXPECT_EQ(count_printed("  INCLINATION ANGLE ="), 0u);
      continue;
    }
    EXPECT_EQ(count_printed(c.line), 1u) << c.tilt;
    EXPECT_EQ(count_printed(" *** ERROR RETURN FROM MLOF84") - before, c.ierr < 0 ? 1u : 0u) << c.tilt;
  }
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM FRQL84"));
}

}  // namespace
}  // namespace torvi
