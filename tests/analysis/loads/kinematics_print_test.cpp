// The kinematics print at KPRT points of an Airy wave against the closed
// forms of linear wave theory (wave number by a Newton solve of the
// dispersion relation in double precision), and the wind table against the
// power law.
#include "analysis/loads/output/kinematics_print.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/waves/regular_wave_setup.hpp"
#include "load_phase_fixture.hpp"

namespace torvi {
namespace {

constexpr double kDepth = 30.0, kAmplitude = 2.0, kPeriod = 10.0, kG = 9.81;

double wave_number() {
  const double omega = 2.0 * M_PI / kPeriod;
  double k = omega * omega / kG;
  for (int i = 0; i < 50; ++i) {
    const double f = kG * k * std::tanh(k * kDepth) - omega * omega;
    const double df = kG * std::tanh(k * kDepth) + kG * k * kDepth / std::pow(std::cosh(k * kDepth), 2);
    k -= f / df;
  }
  return k;
}

// The numbers of a printed line from column FROM on, in fields of 12.
std::vector<double> fields(const std::string& line, std::size_t from) {
  std::vector<double> v;
  for (std::size_t c = from; c + 12 <= line.size(); c += 12) {
    const std::string f = line.substr(c, 12);
    if (f.find("SURFACE") != std::string::npos || f.find_first_not_of(' ') == std::string::npos) continue;
    v.push_back(std::stod(f));
  }
  return v;
}

class KinematicsPrint : public test::LoadPhaseTest {
 protected:
  void SetUp() override {
    LoadPhaseTest::SetUp();
    SEADEF.DEPTH = static_cast<float>(kDepth);
    SEADEF.NWAVE = 1;
    SEADEF.WAVE(1, 1) = 1.0f;
    SEADEF.WAVE(1, 2) = static_cast<float>(2.0 * kAmplitude);
    SEADEF.WAVE(1, 3) = static_cast<float>(kPeriod);
    std::int32_t ierr = 0;
    AIRY83(1, ierr);
    ASSERT_EQ(ierr, 0);
    // Points: below still water; above the crest; at the crest; at the
    // height of the second.
    const float pts[4][3] = {{0, 0, 20}, {0, 0, 40}, {0, 0, 32}, {3, 0, 40}};
    MEMTAB.counters.kprt = 4;
    for (int p = 0; p < 4; ++p)
      for (int c = 0; c < 3; ++c) INPCNT.KPRT(p + 1, c + 1) = pts[p][c];
    RUNCTL.NSEAST = 1;
    const float row[] = {1, 2, 0, 1, 0, 90, 2, 0, 0, 1, 1, 0};  // Airy extrapolated, phases 0 and 90
    for (int c = 0; c < 12; ++c) RUNCTL.SEAST(1, c + 1) = row[c];
    RUNCTL.SEAST(1, 16) = 1.0f;  // wind profile row
    RUNCTL.KINSCA = 1.0f;
    MEMTAB.counters.wind = 1;
    const float wind[] = {1, 20, 0, 1, 10, 0.12f, 1, 0};  // power law, 20 m/s at 10 m
    for (int c = 0; c < 8; ++c) DPTHTB.WIND(1, c + 1) = wind[c];
  }
  std::int32_t print() {
    std::int32_t ierr = 0;
    KPRI84(phase_, ierr);
    return ierr;
  }
  // The printed lines that start with the text.
  std::vector<std::string> lines_starting(const std::string& start) const {
    std::vector<std::string> found;
    for (const std::string& l : printed())
      if (l.rfind(start, 0) == 0) found.push_back(l);
    return found;
  }
  static void expect_near_all(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 2e-3 * std::max(1.0, std::fabs(want[i]))) << i;
  }
};

TEST_F(KinematicsPrint, AiryPointsWetDryAndWindTable) {
  ASSERT_EQ(print(), 0);
  const double k = wave_number(), omega = 2.0 * M_PI / kPeriod, a = kAmplitude;
  const double s = std::sinh(k * kDepth);
  const auto u = [&](double z) { return a * omega * std::cosh(k * z) / s; };
  const auto w = [&](double z) { return a * omega * std::sinh(k * z) / s; };
  EXPECT_TRUE(printed_line(" W A V E  /  W I N D    K I N E M A T I C S"));
  EXPECT_TRUE(printed_line(" SEA-STATE NO   1   WIND PROFILE INDEX       1"));
  // Wind: the point at 10 m above still water and the one at 2 m; the point
  // at the same height and the point below still water give no line.
  const auto wind1 = lines_starting("     2 ");
  ASSERT_FALSE(wind1.empty());
  expect_near_all(fields(wind1.front(), 7), {10.0, 20.0, 0.0});
  const auto wind3 = lines_starting("     3 ");
  expect_near_all(fields(wind3.front(), 7), {2.0, 20.0 * std::pow(0.2, 0.12), 0.0});
  EXPECT_TRUE(lines_starting("     4 ").size() == 2);  // only its two step lines
  EXPECT_TRUE(lines_starting("     1 ").size() == 2);

  EXPECT_TRUE(printed_line(" SEA-STATE NO   1   STEP NO   1   PHASE    0.00"));
  EXPECT_TRUE(printed_line(" SEA-STATE NO   1   STEP NO   2   PHASE   90.00"));
  // Step 1, the crest over the origin: x, y, z, elevation, velocities, accelerations.
  const auto p1 = lines_starting("     1 ");
  expect_near_all(fields(p1[0], 7), {0, 0, 20, 32, u(20), 0, 0, 0, 0, -omega * w(20)});
  // Above the crest: dry, the kinematics at the surface.
  const auto p2 = lines_starting("     2 ");
  ASSERT_EQ(p2.size(), 3u);
  EXPECT_EQ(p2[1].substr(31, 12), "    SURFACE ");
  expect_near_all(fields(p2[1], 7), {0, 0, 32, u(32), 0, 0, 0, 0, -omega * w(32)});
  // Exactly at the surface: wet.
  const auto p3 = lines_starting("     3 ");
  EXPECT_EQ(p3[1].find("SURFACE"), std::string::npos);
  // Step 2, a quarter period later: still water at the origin, the surface falling.
  expect_near_all(fields(p1[1], 7), {0, 0, 20, 30, 0, 0, -w(20), -omega * u(20), 0, 0});
  EXPECT_NE(p3[2].find("SURFACE"), std::string::npos);
  // No current table: no current or total lines.
  EXPECT_TRUE(lines_starting(std::string(43, ' ') + "    CURRENT ").empty());
}

TEST_F(KinematicsPrint, CurrentAndTotalVelocity) {
  RUNCTL.SEAST(1, 16) = 0.0f;
  RUNCTL.SEAST(1, 3) = 1.0f;
  RUNCTL.SEAST(1, 7) = 1.0f;
  MEMTAB.counters.kprt = 1;
  CURPRF.tables = 1;
  CURPRF.levels[0] = 2;
  CURPRF.modes[0] = 0.0f;  // components
  CURPRF.profile(1, 1, 1) = 0.0f, CURPRF.profile(1, 2, 1) = 30.0f;
  CURPRF.profile(1, 1, 2) = 1.0f, CURPRF.profile(1, 2, 2) = 1.0f;  // 1 m/s along x
  ASSERT_EQ(print(), 0);
  const double k = wave_number(), omega = 2.0 * M_PI / kPeriod;
  const double u20 = kAmplitude * omega * std::cosh(k * 20.0) / std::sinh(k * kDepth);
  const auto current = lines_starting(std::string(43, ' ') + "    CURRENT ");
  const auto total = lines_starting(std::string(43, ' ') + "    TOTAL   ");
  ASSERT_EQ(current.size(), 1u);
  ASSERT_EQ(total.size(), 1u);
  expect_near_all(fields(current[0], 55), {1.0, 0.0, 0.0});
  expect_near_all(fields(total[0], 55), {1.0 + u20, 0.0, 0.0});
  EXPECT_TRUE(printed_line(" SEA-STATE NO   1   STEP NO   1   PHASE    0.00"));
  EXPECT_FALSE(printed_line(" SEA-STATE NO   1   WIND PROFILE INDEX       1"));
}

TEST_F(KinematicsPrint, CalmSeaPrintsOnlyTheWindAndOtherRunsNothing) {
  SEADEF.WAVE(1, 1) = 9.0f;
  ASSERT_EQ(print(), 0);
  EXPECT_TRUE(printed_line(" SEA-STATE NO   1   WIND PROFILE INDEX       1"));
  for (const std::string& l : printed()) EXPECT_EQ(l.find("STEP NO"), std::string::npos);
  const std::size_t before = printed().size();
  ANCTRL.LOADFS = 2;
  ASSERT_EQ(print(), 0);
  EXPECT_EQ(printed().size(), before);
}

TEST_F(KinematicsPrint, FailedWindEndsWithTheErrorReturn) {
  DPTHTB.WIND(1, 8) = 3.0f;  // no such formula
  EXPECT_EQ(print(), -1);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM KPRI84"));
}

}  // namespace
}  // namespace torvi
