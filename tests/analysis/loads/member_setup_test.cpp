// The member set-up on a small structure of its own (batch mode): flags from
// the range cards and the position rules, the member axes (the worked
// numbers and the properties over random members), the cuts at the sea bed
// and the surface, the segment and marine-growth look-ups, and the pile legs.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analysis/loads/member_axes.hpp"
#include "analysis/loads/member_flags.hpp"
#include "analysis/loads/pile_legs.hpp"
#include "analysis/loads/segments_growth.hpp"
#include "analysis/loads/submerged_part.hpp"
#include "load_phase_fixture.hpp"

namespace torvi {
namespace {

using Vec = std::array<float, 3>;

// One superelement type 1, occurrence 1, its members numbered as given.
class MemberSetup : public test::LoadPhaseTest {
 protected:
  // Batch mode with the still-water depth at 50, member numbers allowed up to MMAX 110, and a
  // single member 101.
  void SetUp() override {
    LoadPhaseTest::SetUp();
    ANCTRL.IMODE = 0;
    SEADEF.DEPTH = 50.0f;
    phase_.type.ISETYP = 1;
    phase_.type.ISEL = 1;
    phase_.type.MMAX = 110;
    members({101});
  }
  // Tables are sized for the listed members and eight nodes, and NBELM follows the list. Member 1
  // is reset to a vertical from z 10 to 20, so flag tests can run without placing it.
  void members(const std::vector<std::int32_t>& numbers) {
    ASSERT_TRUE(phase_.tables.allocate(static_cast<std::int32_t>(numbers.size()), 8));
    phase_.type.NBELM = static_cast<std::int32_t>(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) phase_.tables.MEMBEX[i] = numbers[i];
    member(1, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 20.0f});
  }
  // The cut ends XP1 and XP2 start equal to the node points P1 and P2; BINT84 and WINT84 then move
  // them.
  void member(std::int32_t ibelm, Vec p1, Vec p2, float dia = 1.0f) {
    phase_.member = MemberWork{};
    phase_.member.IBELM = ibelm;
    phase_.member.P1 = phase_.member.XP1 = p1;
    phase_.member.P2 = phase_.member.XP2 = p2;
    phase_.member.DIA = dia;
  }
  // A card of a range family: first, last, step, type 1, index as stored.
  static void card(RangeColumns<kMemberRangeRows>& t, std::int32_t& count, float first, float last, float step,
                   float index = 1.0f) {
    // A zero step is stored as 1, so a range card covers every number in its range. A last number
    // of 0 leaves the card to its first member alone, as member 101 shows below.
    const auto e = static_cast<std::size_t>(count++);
    t.first[e] = first, t.last[e] = last, t.step[e] = step == 0.0f ? 1.0f : step, t.type[e] = 1.0f;
    t.index[e] = index;
  }
  // ierr starts at 99, so a call that never sets it cannot pass as 0.
  std::int32_t flags(std::int32_t ibelm = 1) {
    phase_.member.IBELM = ibelm;
    std::int32_t ierr = 99;
    MFLG84(phase_, ierr);
    return ierr;
  }
};

// Card 101 alone and card 103 to 107 in steps of 2 eliminate 101, 103, 105 and 107 among members
// 100 to 108. That gives the alternating NOLOAD pattern.
TEST_F(MemberSetup, EliminationRangesAndSteps) {
  card(MEMTAB.ELIM, MEMTAB.elim_cards, 101.0f, 0.0f, 0.0f);
  card(MEMTAB.ELIM, MEMTAB.elim_cards, 103.0f, 107.0f, 2.0f);
  members({100, 101, 102, 103, 104, 105, 106, 107, 108});
  const std::vector<std::int32_t> expected{0, 1, 0, 1, 0, 1, 0, 1, 0};
  for (std::int32_t i = 1; i <= 9; ++i) {
    ASSERT_EQ(flags(i), 0);
    EXPECT_EQ(phase_.member.NOLOAD, expected[static_cast<std::size_t>(i - 1)]) << phase_.tables.MEMBEX[i - 1];
  }
}

TEST_F(MemberSetup, RangeErrorsNameTheCardAndFamily) {
  // A last number below the first gives -1, and the message names card 1 of the ELIM family.
  card(MEMTAB.ELIM, MEMTAB.elim_cards, 101.0f, 99.0f, 0.0f);
  EXPECT_EQ(flags(), -1);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM MFLG84"));
  EXPECT_TRUE(printed_line("     ERROR FLAG =    -1"));
  EXPECT_TRUE(printed_line("     WRONG MEMBER RANGE SPECIFICATION ON THE    1 CARD OF TYPE *ELIM  *"));
  EXPECT_TRUE(printed_line("     2ND MEMBER NUMBER HIGHER THAN 1ST MEMBER NUMBER"));

  reset_input_areas();
  card(MEMTAB.FLOO, MEMTAB.floo_cards, 90.0f, 95.0f, 0.0f);
  // Card 1 (90 to 95) is valid. Card 2 holds member 101 but ends past MMAX 110, so the call
  // returns -2 and the message names card 2.
  card(MEMTAB.FLOO, MEMTAB.floo_cards, 100.0f, 111.0f, 0.0f);
  EXPECT_EQ(flags(), -2) << "beyond MMAX 110, though the member lies in the range";
  EXPECT_TRUE(printed_line("     WRONG MEMBER RANGE SPECIFICATION ON THE    2 CARD OF TYPE *FLOO  *"));
  EXPECT_TRUE(printed_line("     2ND MEMBER NUMBER GREATER THAN LARGEST USER DEFINED MEMBER NUMBER =        110"
                           " FOR THIS SUPERELEMENT"));

  reset_input_areas();
  // A card with index 2 belongs to another occurrence, so its reversed range raises no error and
  // sets no SPEC entry.
  card(MEMTAB.SPEC, MEMTAB.spec_cards, 101.0f, 99.0f, 0.0f, 2.0f);
  EXPECT_EQ(flags(), 0) << "a card of another occurrence is not checked";
  EXPECT_EQ(phase_.member.ISPEC, 0);
}

TEST_F(MemberSetup, UnknownSetNameFails) {
  // A MEMS card with an empty range names set LEGS. A structure given on cards has no such set, so
  // flags() returns -4.
  card(MEMTAB.MEMS, MEMTAB.mems_cards, 0.0f, 0.0f, 0.0f);
  assign_text(MEMTB2.mems[0], "LEGS");
  EXPECT_EQ(flags(), -4);
  EXPECT_TRUE(printed_line("     WRONG MEMBER RANGE SPECIFICATION ON THE    1 CARD OF TYPE *MEMSEG*"));
  EXPECT_TRUE(printed_line("     SETNAME LEGS     IS NOT DEFINED ON INPUT INTERFACE FILE AS A SET OF ELEMENTS"));
}

// Most families take the first card that holds the member: SPEC card 2 (100 to 102) wins over card
// 3, and the repeated CDWN card still gives 1. MPRT reads every card instead. Cards 1 and 3 hold
// 101 and give their XMPRT values 3 and 7, while card 2 (50) gives 0.
TEST_F(MemberSetup, FirstApplyingCardOfEachFamilyAndEveryPrintCard) {
  card(MEMTAB.SPEC, MEMTAB.spec_cards, 90.0f, 95.0f, 0.0f);
  card(MEMTAB.SPEC, MEMTAB.spec_cards, 100.0f, 102.0f, 0.0f);
  card(MEMTAB.SPEC, MEMTAB.spec_cards, 101.0f, 0.0f, 0.0f);
  card(MEMTAB.CDIR, MEMTAB.cdir_cards, 101.0f, 0.0f, 0.0f);
  for (float first : {101.0f, 50.0f, 99.0f}) card(MEMTAB.MPRT, MEMTAB.mprt_cards, first, first == 99.0f ? 105.0f : 0.0f, 0.0f);
  MEMTAB.XMPRT[0] = 3.0f, MEMTAB.XMPRT[1] = 5.0f, MEMTAB.XMPRT[2] = 7.0f;
  // COND numbers are rounded: 100.6 is member 101 (truncation would give 100).
  card(MEMTAB.COND, MEMTAB.cond_cards, 100.6f, 0.0f, 0.0f);
  card(MEMTAB.CDWN, MEMTAB.cdwn_cards, 101.0f, 0.0f, 0.0f);
  card(MEMTAB.CDWN, MEMTAB.cdwn_cards, 101.0f, 0.0f, 0.0f);
  card(MEMTAB.MEMG, MEMTAB.memg_cards, 101.0f, 0.0f, 0.0f);
  // The MEMG index 2.6 is rounded to marine-growth set 3, just as the COND number is rounded.
  PHSTAB.memg_index[0] = 2.6f;
  card(MEMTAB.MEMS, MEMTAB.mems_cards, 101.0f, 0.0f, 0.0f);
  MEMTAB.mems_index[0] = 4.0f;
  card(MEMTAB.FLOO, MEMTAB.floo_cards, 101.0f, 0.0f, 0.0f);
  MEMTAB.ovlp_cards = 2;
  for (std::int32_t c = 1; c <= 4; ++c) MEMTAB.OVLP(1, c) = std::array<float, 4>{101.0f, 2.0f, 1.0f, 2.0f}[c - 1];
  for (std::int32_t c = 1; c <= 4; ++c) MEMTAB.OVLP(2, c) = std::array<float, 4>{101.0f, 1.0f, 1.0f, 1.0f}[c - 1];
  ASSERT_EQ(flags(), 0);
  const MemberWork& m = phase_.member;
  EXPECT_EQ(m.ISPEC, 2);
  EXPECT_EQ(m.ISDIR, 1);
  EXPECT_EQ(m.IMPRT, (std::vector<std::int32_t>{3, 0, 7}));
  EXPECT_EQ(m.ICOND, 1);
  EXPECT_EQ(m.ICDWN, 1);
  EXPECT_EQ(m.IMEMGR, 3);
  EXPECT_EQ(m.IMEMSG, 4);
  EXPECT_EQ(m.IFLOO, 1);
  EXPECT_EQ(m.IOVLP, 1) << "the card of the current occurrence";
  EXPECT_EQ(m.NOLOAD, 0);
}

TEST_F(MemberSetup, PositionRulesBelowTheSeaBedAndAboveTheCrest) {
  SIMCTL.CRSTMX = 5.0f;  // crest level 55
  struct Case {
    float z1, z2;
    std::int32_t tank, wind, noload;
  };
  // A member wholly at or above the crest level loses its loads, unless the structure is a tank or
  // sea state 2 asks for wind. A member below the bed at z 0 loses them too. An upper end at 1e-6
  // still counts as at the bed, while one at 2e-6 keeps the member.
  const Case cases[] = {
      {55.0f, 60.0f, 0, 0, 1},   // at or above the crest level
      {54.9f, 60.0f, 0, 0, 0},   // reaches into the wave
      {56.0f, 60.0f, 1, 0, 0},   // a tank keeps every member
      {56.0f, 60.0f, 0, 1, 0},   // kept for its wind loads
      {-1.0f, 1e-6f, 0, 0, 1},   // below the sea bed
      {-1.0f, 2e-6f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    WAVDEF.ITANK = c.tank;
    RUNCTL.NSEAST = 2;
    RUNCTL.SEAST(2, 16) = static_cast<float>(c.wind);
    member(1, {0.0f, 0.0f, c.z1}, {3.0f, 0.0f, c.z2});
    ASSERT_EQ(flags(), 0);
    EXPECT_EQ(phase_.member.NOLOAD, c.noload) << c.z1 << " " << c.z2 << " tank " << c.tank << " wind " << c.wind;
  }
}

// Member axes --------------------------------------------------------------

std::int32_t orient(LoadPhase& phase) {
  std::int32_t ierr = 99;
  MROT84(phase, ierr);
  return ierr;
}

// Row I (axis I + 1) of ROTM, stored by columns.
Vec axis(const MemberWork& m, std::size_t i) { return {m.ROTM[i], m.ROTM[i + 3], m.ROTM[i + 6]}; }

// Axis 2 runs along the member, axis 1 is horizontal, and axis 3 completes a right-handed set.
// THETA is the member's elevation. PHI comes from the y share of the unit member vector and is
// negative toward +x, so a member along +x gives -pi/2.
TEST_F(MemberSetup, WorkedAxesAndAngles) {
  const float pi = std::numbers::pi_v<float>;
  struct Case {
    Vec p1, p2, a1, a2, a3;
    float theta, phi;
  };
  const Case cases[] = {
      {{0, 0, 5}, {10, 0, 5}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, 0.0f, -pi / 2},
      {{0, 0, 5}, {0, 0, 15}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, pi / 2, 0.0f},
      {{0, 0, 15}, {0, 0, 5}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, -pi / 2, 0.0f},
      // Along -y: axis 1 = (dy, -dx, 0)/h = (-1, 0, 0); PHI = acos(-1).
      {{0, 4, 5}, {0, 0, 5}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 0.0f, pi},
  };
  for (const Case& c : cases) {
    member(1, c.p1, c.p2);
    ASSERT_EQ(orient(phase_), 0);
    const MemberWork& m = phase_.member;
    for (std::size_t j = 0; j < 3; ++j) {
      EXPECT_NEAR(axis(m, 0)[j], c.a1[j], 1e-6f);
      EXPECT_NEAR(axis(m, 1)[j], c.a2[j], 1e-6f);
      EXPECT_NEAR(axis(m, 2)[j], c.a3[j], 1e-6f);
    }
    EXPECT_NEAR(m.THETA, c.theta, 1e-6f);
    EXPECT_NEAR(m.PHI, c.phi, 1e-6f);
    // The fourth member is 4 long and the others are 10, hence the factor 0.4.
    EXPECT_FLOAT_EQ(m.P1P2, 10.0f * (c.p1[1] == 4.0f ? 0.4f : 1.0f));
  }
  EXPECT_TRUE(printed().size() < 3u) << "no warnings for a structure given on cards";
}

// The length is judged against the diameter. A length of 0.0005 with a diameter of 1 is refused
// with -1. The same length with a diameter of 0.1 gives a ratio of 0.005 and is accepted.
TEST_F(MemberSetup, ZeroLengthIsJudgedAgainstTheDiameter) {
  member(1, {0, 0, 5}, {0.0005f, 0, 5}, 1.0f);
  EXPECT_EQ(orient(phase_), -1);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM MROT84"));
  EXPECT_TRUE(printed_line("     ZERO LENGTH MEMBER"));
  const auto lines = printed();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("    MEMBEX(IBELM)=   101 IBELM=   1 P1:"); }));
  member(1, {0, 0, 5}, {0.0005f, 0, 5}, 0.1f);
  EXPECT_EQ(orient(phase_), 0) << "ratio 0.005";
}

// A fixed seed makes any failing trial reproducible from its number. Every fifth member is
// vertical, which reaches the case where the horizontal part of the member is zero.
TEST_F(MemberSetup, AxesOverRandomMembersAreOrthonormalAndFollowTheMember) {
  std::mt19937 gen(28);
  std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
  for (int trial = 0; trial < 500; ++trial) {
    Vec p1{coord(gen), coord(gen), coord(gen)}, p2{coord(gen), coord(gen), coord(gen)};
    if (trial % 5 == 0) p2[0] = p1[0], p2[1] = p1[1];  // vertical members too
    member(1, p1, p2);
    ASSERT_EQ(orient(phase_), 0);
    const MemberWork& m = phase_.member;
    const double L = std::hypot(double(p2[0] - p1[0]), double(p2[1] - p1[1]), double(p2[2] - p1[2]));
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) {
        double dot = 0.0;
        for (std::size_t k = 0; k < 3; ++k) dot += double(axis(m, i)[k]) * axis(m, j)[k];
        EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 2e-6) << trial;
        // ROTINV is checked element by element as the exact transpose of ROTM.
        EXPECT_EQ(m.ROTINV[j * 3 + i], m.ROTM[i * 3 + j]);
      }
      EXPECT_NEAR(axis(m, 1)[i], (p2[i] - p1[i]) / L, 2e-6) << trial;
    }
    // Right-handed: axis 3 = axis 1 x axis 2.
    Vec cross{};
    CROSSP(axis(m, 0), axis(m, 1), cross);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(cross[k], axis(m, 2)[k], 2e-6) << trial;
    // The member turned into member axes lies along axis 2.
    Vec local{};
    // Turning the member vector into member axes gives (0, L, 0). This ties axis 2 to the member's
    // direction, with its sign running from P1 to P2.
    ROTV84({p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]}, m.ROTM, local);
    EXPECT_NEAR(local[0], 0.0, 1e-4 * L);
    EXPECT_NEAR(local[1], L, 1e-5 * L);
    EXPECT_NEAR(local[2], 0.0, 1e-4 * L);
    // THETA is asin(dz/L). PHI is checked only when the member has a horizontal part; for vertical
    // members only THETA is checked.
    EXPECT_NEAR(m.THETA, std::asin((p2[2] - p1[2]) / L), 2e-4);
    if (p2[0] != p1[0] || p2[1] != p1[1]) {
      EXPECT_NEAR(std::cos(m.PHI), (p2[1] - p1[1]) / L, 2e-5) << trial;
      EXPECT_EQ(m.PHI <= 0.0f, p2[0] - p1[0] > 0.0f) << trial;
    }
  }
}

// Cuts at the sea bed and the surface ----------------------------------------

TEST_F(MemberSetup, SeaBedCutAtEitherEnd) {
  struct Case {
    float z1, z2, dist1, dist2, xleng;
  };
  // An end below the bed at z 0 is moved onto the bed, its cut length goes to the DIST of that
  // end, and XLENG shrinks by the same amount: z -2 to 8 gives DIST1 2 and XLENG 8. A member
  // wholly above or wholly below the bed keeps its length, with both DISTs 0.
  for (const Case& c : {Case{-2, 8, 2, 0, 8}, Case{8, -2, 0, 2, 8}, Case{1, 8, 0, 0, 7}, Case{-8, -1, 0, 0, 7}}) {
    member(1, {0, 0, c.z1}, {0, 0, c.z2});
    phase_.member.XLENG = std::fabs(c.z2 - c.z1);
    // ierr starts at 5 and is still 5 after the call, so BINT84 does not change it in these cases.
    std::int32_t ierr = 5;
    BINT84(phase_, ierr);
    EXPECT_EQ(ierr, 5);
    const MemberWork& m = phase_.member;
    EXPECT_FLOAT_EQ(m.DIST1, c.dist1);
    EXPECT_FLOAT_EQ(m.DIST2, c.dist2);
    EXPECT_FLOAT_EQ(m.XLENG, c.xleng);
    if (c.dist1 > 0) {
      EXPECT_EQ(m.XP1[2], 0.0f);
    }
    if (c.dist2 > 0) {
      EXPECT_EQ(m.XP2[2], 0.0f);
    }
  }
  // Along an incline from (0,0,-2) to (6,0,6): the bed is crossed a quarter of the way.
  member(1, {0, 0, -2}, {6, 0, 6});
  // The member is 10 long (6 across, 8 up). The bed is crossed after 2 of the 8 of rise, so x =
  // 0.25 x 6 = 1.5, DIST1 = 0.25 x 10 = 2.5 and XLENG = 7.5.
  phase_.member.XLENG = 10.0f;
  std::int32_t ierr = 0;
  BINT84(phase_, ierr);
  EXPECT_FLOAT_EQ(phase_.member.XP1[0], 1.5f);
  EXPECT_FLOAT_EQ(phase_.member.DIST1, 2.5f);
  EXPECT_FLOAT_EQ(phase_.member.XLENG, 7.5f);
}

std::int32_t surface_cut(LoadPhase& phase, std::int32_t& notexp) {
  std::int32_t ierr = 99;
  WINT84(phase, notexp, ierr);
  return ierr;
}

// With wave height 0 the still-water level at 50 is found by straight interpolation. The member
// rises from 40 to 60 over x 0 to 5, so the cut falls at half its length, at x 2.5, and the dry
// upper half goes to DIST2.
TEST_F(MemberSetup, StillWaterCutByInterpolation) {
  phase_.wave.IWTHE = 9;
  phase_.wave.H = 0.0f;
  // IPSW08 is set so that any bisection would print its ITER lines. The check below finds none,
  // and the switch is reset before the next cases.
  KELE.IPSW08 = 9;
  member(1, {0, 0, 40}, {5, 0, 60});
  phase_.member.XLENG = phase_.member.P1P2 = std::sqrt(425.0f);
  std::int32_t notexp = 9;
  ASSERT_EQ(surface_cut(phase_, notexp), 0);
  EXPECT_EQ(notexp, 0);
  const MemberWork& m = phase_.member;
  EXPECT_FLOAT_EQ(m.XP2[0], 2.5f);
  EXPECT_EQ(m.XP2[2], 50.0f);
  EXPECT_FLOAT_EQ(m.DIST2, std::sqrt(425.0f) / 2);
  EXPECT_FLOAT_EQ(m.XLENG, std::sqrt(425.0f) / 2);
  const auto lines = printed();
  EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("    ITER="); }))
      << "no bisection";
  KELE.IPSW08 = 0;

  struct Case {
    float z1, z2;
    std::int32_t notexp;
  };
  // In every case the end points are left unchanged. Members at or above 50, including those
  // touching 50 with one end, come back with NOTEXP 1. A member ending exactly at 50 from below,
  // or lying wholly under it, gives 0.
  for (const Case& c : {Case{55, 60, 1}, Case{50, 60, 1}, Case{60, 50, 1}, Case{10, 50, 0}, Case{10, 20, 0}}) {
    member(1, {0, 0, c.z1}, {0, 0, c.z2});
    ASSERT_EQ(surface_cut(phase_, notexp), 0);
    EXPECT_EQ(notexp, c.notexp) << c.z1 << " " << c.z2;
    EXPECT_EQ(phase_.member.XP1[2], c.z1);
    EXPECT_EQ(phase_.member.XP2[2], c.z2);
  }
}

// Each case checks three things. The cut point lies on the moving surface within 1e-4 of the
// length. The cut length and the two DISTs add back to the full length. The wet end does not move.
TEST_F(MemberSetup, WaveSurfaceCutByBisection) {
  // An Airy wave of amplitude 2 and length 100 along x: surface 50 + 2 cos(omega t - k x).
  const float k = 2.0f * std::numbers::pi_v<float> / 100.0f, omega = 0.8f, a = 2.0f;
  SEADEF.WACO(1, 2) = omega, SEADEF.WACO(1, 3) = k, SEADEF.WACO(1, 4) = a;
  phase_.wave.IWAVE = 1;
  phase_.wave.IWTHE = 1;
  wave_point::load_coefficients(phase_.wave);
  phase_.wave.H = 4.0f;
  phase_.wave.TIME = 0.0f;
  auto surface = [&](float x) { return 50.0 + a * std::cos(-double(k) * x); };
  struct Case {
    Vec p1, p2;
  };
  // The second member runs down from z 60 at x 10, so its second end is the wet one. The third
  // member also changes y, which this surface ignores.
  for (const Case& c : {Case{{0, 0, 40}, {0, 0, 60}}, Case{{10, 0, 60}, {30, 0, 35}}, Case{{-20, 5, 30}, {5, -5, 58}}}) {
    member(1, c.p1, c.p2);
    const float len = std::hypot(c.p2[0] - c.p1[0], c.p2[1] - c.p1[1], c.p2[2] - c.p1[2]);
    phase_.member.XLENG = len;
    std::int32_t notexp = 9;
    ASSERT_EQ(surface_cut(phase_, notexp), 0);
    const MemberWork& m = phase_.member;
    const bool end1_wet = c.p1[2] < surface(c.p1[0]);
    const Vec& p = end1_wet ? m.XP2 : m.XP1;
    EXPECT_LE(std::fabs(surface(p[0]) - p[2]), 1e-4 * len + 1e-5) << p[0] << " " << p[2];
    EXPECT_NEAR(m.XLENG + m.DIST1 + m.DIST2, len, 1e-4);
    EXPECT_EQ(end1_wet ? m.XP1 : m.XP2, end1_wet ? c.p1 : c.p2) << "the wet end stays";
  }
}

// Segments and marine growth ----------------------------------------------

TEST(SegmentsGrowth, SegmentCountsFromTheTableAndTheWaveLength) {
  // The table is held by columns with 10 rows: column c of row i sits at c x 10 + i - 1. This
  // matches the leading size 10 and the 3 filled rows passed to GETSEG.
  std::array<float, 60> tab{};
  auto row = [&](std::int32_t i, std::array<float, 6> v) {
    for (std::size_t c = 0; c < 6; ++c) tab[c * 10 + static_cast<std::size_t>(i - 1)] = v[c];
  };
  // Columns as the cases use them: bottom and top height of the zone, a coefficient taken as
  // coefficient x length / wave length, SLMIN, SLMAX, and set number.
  row(1, {0, 50, 10, 0, 0, 0});
  row(2, {50, 100, 0, 0, 0.1f, 0});
  row(3, {0, 20, 4, 3, 0, 3});
  struct Case {
    std::int32_t iset;
    float z, xleng, seg, wl;
    std::int32_t nseg;
  };
  const Case cases[] = {
      {0, 60, 5, 1, 100, 20},    // SLMAX 0.1 on 5 m asks for 50: cut at 20
      {3, 10, 2, 1, 10, 2},      // SLMIN beyond the part
      {3, 30, 10, 1, 20, 5},     // no zone of set 3 there: the set-0 zone, 10 x 10 / 20
      {0, 10, 100, 1, 10, 20},   // 100 per wave length cut at 20
      {0, 150, 30, 2, 10, 6},    // no zone: the default coefficient, 2 x 30 / 10
      {0, 50, 1, 1, -1, 10},     // no wave; the zone starting at 50 gives SLMAX 0.1
      {0, 150, 30, 2, -1, 2},    // no wave, no zone
      {0, 10, 10, 1, 1e8f, 2},   // calm sea
  };
  for (const Case& c : cases) {
    std::int32_t nseg = -9, ierr = 99;
    GETSEG(3, 10, c.iset, 6, {0, 0, c.z}, c.xleng, c.seg, tab, c.wl, nseg, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(nseg, c.nseg) << c.iset << " " << c.z << " " << c.wl;
  }
}

// A wave length of 1e-6 is refused with -1 and NSEG 0, unlike the negative wave length above,
// which means no wave.
TEST_F(MemberSetup, SegmentsWithoutAWaveLengthFail) {
  std::array<float, 60> tab{};
  std::int32_t nseg = -9, ierr = 99;
  GETSEG(0, 10, 0, kPrintUnit, {0, 0, 5}, 10.0f, 1.0f, tab, 1e-6f, nseg, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(nseg, 0);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM GETSEG"));
  EXPECT_TRUE(printed_line("     ERROR FLAG =    -1"));
}

TEST_F(MemberSetup, MarineGrowthZonesTablesAndFallback) {
  // The table is held by columns with 100 rows. Its columns are bottom and top height, growth
  // thickness, roughness, INFLG, set, and growth factor. A bottom of -1 marks rows that together
  // form a table over the height in column 2.
  std::array<float, 700> tab{};
  auto row = [&](std::int32_t i, std::array<float, 7> v) {
    for (std::size_t c = 0; c < 7; ++c) tab[c * 100 + static_cast<std::size_t>(i - 1)] = v[c];
  };
  row(1, {0, 40, 0.05f, 0.01f, 1, 0, 1.0f});
  row(2, {40, 60, 0.1f, 0.02f, 0, 0, 0.5f});
  row(3, {-1, 10, 0.2f, 0.1f, 0, 2, 1.0f});   // set 2: a table over heights 10 and 30
  row(4, {-1, 30, 0.4f, 0.3f, 1, 2, 3.0f});
  row(5, {20, 30, 0.3f, 0.0f, 1.0f, 5, 1.0f});
  row(6, {-1, 10, 0.2f, 0.0f, 0, 7, 1.0f});   // set 7: a table of one height
  struct Case {
    std::int32_t iset;
    float z, dz;
    std::int32_t inflg;
    float hmgrw, hrough, grwfac;
  };
  // The midway case at z 20 is traced from rows 3 and 4: thickness (0.2 + 0.4) / 2 = 0.3,
  // roughness (0.1 + 0.3) / 2 = 0.2, factor (1 + 3) / 2 = 2, and INFLG (0 + 1) / 2 = 0.5, which
  // rounds to 1.
  const Case cases[] = {
      {0, 40, 0, 0, 0.1f, 0.02f, 0.5f},          // the boundary belongs to the zone above
      {0, 39.99f, 0, 1, 0.05f, 0.01f, 1.0f},
      {0, 39.9999f, 1e-4f, 0, 0.1f, 0.02f, 0.5f},  // the offset moves the look-up
      {2, 20, 0, 1, 0.3f, 0.2f, 2.0f},           // midway: INFLG 0.5 rounds away from zero
      {2, 35, 0, 1, 0.05f, 0.01f, 1.0f},         // above the table: set 0
      {5, 25, 0, 1, 0.3f, 0.0f, 1.0f},
      {5, 50, 0, 0, 0.1f, 0.02f, 0.5f},          // no zone of set 5: set 0
      {5, 70, 0, 0, 0.0f, 0.0f, 0.0f},           // nothing anywhere
  };
  for (const Case& c : cases) {
    std::int32_t inflg = -9, ierr = 99;
    float h = -9, r = -9, f = -9;
    GETMGR(5, 100, c.iset, kPrintUnit, c.z, c.dz, tab, inflg, h, r, f, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(inflg, c.inflg) << c.iset << " " << c.z;
    EXPECT_NEAR(h, c.hmgrw, 1e-6f) << c.iset << " " << c.z;
    EXPECT_NEAR(r, c.hrough, 1e-6f) << c.iset << " " << c.z;
    EXPECT_NEAR(f, c.grwfac, 1e-6f) << c.iset << " " << c.z;
  }
  // A table of only one height, set 7, is refused with -1, and the thickness comes back as 0.
  std::int32_t inflg = -9, ierr = 99;
  float h = -9, r = -9, f = -9;
  GETMGR(6, 100, 7, kPrintUnit, 10.0f, 0.0f, tab, inflg, h, r, f, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(h, 0.0f);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM GETMGR"));
}

// Pile legs ------------------------------------------------------------------

class PileLegs : public MemberSetup {
 protected:
  // Leg nodes 1-4 at z 0, 10, 20, 30 on the z axis; brace nodes 5-7 at
  // x 10 on levels 10, 20, 30. Members 1-3 the leg (member 2 given top
  // down), 4-6 braces at 45 degrees from nodes 1-3, 7 a level brace at node 2.
  void SetUp() override {
    // The leg members are numbered 11 to 13 and the braces 21 to 24. Nodes are numbered 101 to
    // 107, which are the numbers the leg cards refer to.
    MemberSetup::SetUp();
    members({11, 12, 13, 21, 22, 23, 24});
    const std::array<Vec, 7> xyz{Vec{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}, {10, 0, 10}, {10, 0, 20}, {10, 0, 30}};
    for (std::int32_t n = 1; n <= 7; ++n) {
      phase_.tables.NODEX[n - 1] = 100 + n;
      phase_.tables.XYZNOD[n - 1] = xyz[static_cast<std::size_t>(n - 1)];
    }
    phase_.type.NNOD = 7;
    // Member 12 runs from node 3 down to node 2, so the climb has to follow a member from
    // whichever end it was given.
    const std::array<std::array<std::int32_t, 2>, 7> ends{{{1, 2}, {3, 2}, {3, 4}, {1, 5}, {2, 6}, {3, 7}, {2, 5}}};
    for (std::size_t e = 0; e < 7; ++e) phase_.tables.INOD1[e] = ends[e][0], phase_.tables.INOD2[e] = ends[e][1];
  }
  // The card columns are the CPERM factor, the bottom and top node numbers, type 1, and the
  // occurrence index. Each call appends one card.
  static void leg(float cperm, float bottom, float top, float index = 1.0f) {
    const std::int32_t k = ++MEMTAB.leg_cards;
    for (std::int32_t c = 1; c <= 5; ++c) MEMTAB.LEG(k, c) = std::array<float, 5>{cperm, bottom, top, 1.0f, index}[c - 1];
  }
  std::int32_t legs() {
    std::int32_t ierr = 99;
    MLEG84(phase_, ierr);
    return ierr;
  }
  // The table is copied, so each comparison reads CPERM as it stood after that call.
  std::vector<float> cperm() const { return phase_.tables.CPERM; }
};

// From node 101 the climb takes members 11, 12 and 13 up to node 104 and gives each of them the
// factor. The braces keep 1.
TEST_F(PileLegs, LegMembersTakeTheFactorAndBracesKeepOne) {
  leg(0.25f, 101, 104, 2.0f);  // another occurrence: skipped
  leg(0.5f, 101, 104);
  ASSERT_EQ(legs(), 0);
  EXPECT_EQ(cperm(), (std::vector<float>{0.5f, 0.5f, 0.5f, 1, 1, 1, 1}));
  EXPECT_EQ(phase_.NCPERM, 1);
  // A later card wins on the members it shares.
  leg(0.8f, 102, 103);
  // The cards are run again from the start, so the later card 102 to 103 sets member 12 to 0.8
  // over the first card's 0.5.
  ASSERT_EQ(legs(), 0);
  EXPECT_EQ(cperm(), (std::vector<float>{0.5f, 0.8f, 0.5f, 1, 1, 1, 1}));
}

TEST_F(PileLegs, TheMostVerticalMemberIsTaken) {
  // From node 1: members to nodes 2 (10 degrees from the vertical), 3 (5
  // degrees) and 4 (70 degrees); no member leaves nodes 3 or 4.
  const float pi = std::numbers::pi_v<float>;
  // Each point lies 10 from node 1, at the given angle from the vertical in the x-z plane.
  auto at_angle = [&](float degrees) { return Vec{10 * std::sin(degrees * pi / 180), 0, 10 * std::cos(degrees * pi / 180)}; };
  members({11, 12, 13});
  for (std::int32_t n = 1; n <= 4; ++n) phase_.tables.NODEX[n - 1] = 100 + n;
  phase_.tables.XYZNOD[1] = at_angle(10), phase_.tables.XYZNOD[2] = at_angle(5), phase_.tables.XYZNOD[3] = at_angle(70);
  phase_.type.NNOD = 4;
  const std::array<std::array<std::int32_t, 2>, 3> ends{{{1, 2}, {1, 3}, {1, 4}}};
  for (std::size_t e = 0; e < 3; ++e) phase_.tables.INOD1[e] = ends[e][0], phase_.tables.INOD2[e] = ends[e][1];
  // The 5-degree member leads straight to node 103, so only member 12 gets the factor.
  leg(0.5f, 101, 103);
  ASSERT_EQ(legs(), 0);
  EXPECT_EQ(cperm(), (std::vector<float>{1, 0.5f, 1}));
  // Towards node 4 the 5-degree member passes beside it and the climb stops.
  phase_.tables.CPERM.assign(3, 1.0f);
  MEMTAB.leg_cards = 0;
  // Node 4 is lifted to z 20, so member 13 still leans about 25 degrees. The climb therefore takes
  // the 5-degree member to node 3, from which no member leaves, and fails with -4.
  phase_.tables.XYZNOD[3][2] = 20.0f;
  leg(0.5f, 101, 104);
  EXPECT_EQ(legs(), -4);
  EXPECT_EQ(cperm(), (std::vector<float>{1, 0.5f, 1})) << "what was climbed stays set";
  EXPECT_TRUE(printed_line("     NO LINE OF ELEMENTS IS FOUND THAT CONNECTS THE NODES SPECIFIED ON THE LEG CARD"));
  EXPECT_TRUE(printed_line("     STYPE=    1 INDEX=    1     NODBOT=  101 NODTOP=  104"));
}

TEST_F(PileLegs, CardErrors) {
  // A top node 199 does not exist in the superelement, so the card fails with -1.
  leg(0.5f, 101, 199);
  EXPECT_EQ(legs(), -1);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM MLEG84"));
  EXPECT_TRUE(printed_line("     ERROR FLAG =   -1"));
  EXPECT_TRUE(printed_line("     NODENUMBER(S) NODTOP AND/OR NODBOT DO NOT EXIST IN THIS SUPERELEMENT"));
  EXPECT_TRUE(printed_line("     NODBOT=  101 NODTOP=  199 STYPE=  1 INDEX=  1"));
  // The bad card is dropped first, so the second call sees only the card with its nodes reversed.
  MEMTAB.leg_cards = 0;
  leg(0.5f, 104, 101);
  EXPECT_EQ(legs(), -2);
  EXPECT_TRUE(printed_line("     NODTOP IS SPECIFIED BELOW NODBOT"));
  EXPECT_TRUE(printed_line("     CPERM=0.50 NODBOT=  104 NODTOP=  101 STYPE=  1 INDEX=  1"));
  // Neither error changes CPERM: all seven members keep the value 1.
  EXPECT_EQ(cperm(), std::vector<float>(7, 1.0f)) << "nothing touched";
}

}  // namespace
}  // namespace torvi
