// The member loop on a structure given on cards (batch mode): occurrences and
// load-case count, the general-beam and zero-diameter branches, the activity
// texts, the added-mass pass of the first occurrence, and the diameter rules
// of a member's section (flooding, non-tubular sections, SPEC diameters).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/loads/member_loop.hpp"
#include "load_phase_fixture.hpp"

namespace torvi {
namespace {

// The loop-end line for the fixture's two members and three nodes. Counting it shows how many
// occurrences finished: three with three occurrences, one on the second pass or the added-mass
// pass, and none when the first member fails.
const std::string kMaximum = "     MAXIMUM VALID NO. OF BASIC ELEMENTS OR NODES:   NMEMB1=       2 NNOD1=       3";

// The width of the activity field of the member lines.
constexpr std::size_t kActivityWidth = 22;

// The notice for member 12, whose diameter is the general-beam value. The activity is padded to
// the field width, as member_activity returns it, so a request for added mass prints a different
// line than a request for loads.
std::string general_beam_line(const std::string& activity) {
  return "    BASIC ELEMENT NO      12  IS A GENERAL BEAM, NO NEW DIAMETER HAS BEEN SPECIFIED, THEREFORE NO " +
         test::padded(activity, kActivityWidth) + " CALCULATED";
}

// Each test starts from one superelement type laid on cards, with both members under still water,
// and changes only the fields its own case needs.
class BatchLoop : public test::LoadPhaseTest {
 protected:
  // Nodes 1, 2, 3 at z -10, 20, 20 (mudplane -10): a pile 11 from node 1 to
  // 2 of diameter DIAM11 and a general beam 12 from node 2 to 3.
  void SetUp() override {
    LoadPhaseTest::SetUp();
    ANCTRL.IMODE = 0;
    ANCTRL.ILFSAV = 0;
    ANCTRL.ISETOP = 0;
    phase_.LFPASS = false;
    WAVDEF.mudplane = -10.0f;
    SEADEF.DEPTH = 40.0f;  // every member under still water
    WAVDEF.NTYPE = 1;
    // Row 1 of the type table. The tests vary only column 6, as the occurrence count (3 gives
    // INDEX 1 to 3 below); the other columns keep the values written here.
    const float row[6] = {0.0f, 1.0f, 2.0f, 1.0f, 3.0f, 1.0f};
    for (int c = 1; c <= 6; ++c) WAVDEF.types(1, c) = row[c - 1];
    const float z[3] = {-10.0f, 20.0f, 20.0f};
    for (int n = 0; n < 3; ++n) {
      BGEOM.NODEX[n] = n + 1;
      // Node 3 is moved to x 10 so that member 12 runs level at z 20 and has a nonzero length.
      BGEOM.X[n] = n == 2 ? 10.0f : 0.0f;
      BGEOM.Z[n] = z[n];
    }
    BGEOM.MEMBEX[0] = 11, BGEOM.INOD1[0] = 1, BGEOM.INOD2[0] = 2, BGEOM.DIAM[0] = 1.0f;
    // This diameter makes member 12 a general beam. That member draws the general-beam notice once
    // per occurrence, while the pass still returns 0.
    BGEOM.MEMBEX[1] = 12, BGEOM.INOD1[1] = 2, BGEOM.INOD2[1] = 3, BGEOM.DIAM[1] = -999999.0f;
  }
};

// The load-case count is the product of the three inputs: 3 occurrences x 2 depths x 10 steps =
// 60.
TEST_F(BatchLoop, ThreeOccurrencesTwoDepthsTenStepsGiveSixtyLoadCases) {
  WAVDEF.types(1, 6) = 3.0f;
  RUNCTL.NSTAT = 10;
  MEMTAB.counters.NDEPTH = 2;
  ASSERT_EQ(pass(), 0);
  EXPECT_EQ(phase_.type.NLC, 60);
  EXPECT_EQ(phase_.type.NDOF, 6);
  EXPECT_EQ(phase_.type.ICMPLX, 0);
  // One type header is printed per occurrence, each reporting the same two members and three
  // nodes.
  for (const char* index : {"1", "2", "3"})
    EXPECT_TRUE(printed_line(std::string(" SUPERELEMENT TYPE NO   0   INDEX  ") + index +
                             "  (   2 BASIC ELEMENTS,   2 MEMBERS AND    3 NODES,  3 ACTUAL SUPERELEMENTS OF THAT TYPE )"))
        << index;
  EXPECT_EQ(count_lines(general_beam_line("  LOADS")), 3u);
  EXPECT_EQ(count_lines(kMaximum), 3u);
  // With no model there are no model load cases, so LCINI stays at 1 and no L0.FEM file is
  // written.
  EXPECT_EQ(phase_.LCINI, 1) << "no model load cases, no LONO";
  EXPECT_FALSE(std::filesystem::exists("L0.FEM"));
}

TEST_F(BatchLoop, FreedomsAndComplexLoadsFollowTheOptionsAndTheKindOfRun) {
  struct Case {
    std::int32_t option8, loadfs, ndof, icmplx;
  };
  // Each case pairs OPTI[7] and LOADFS with the expected type. OPTI[7] 1 or 2 gives 3 freedoms and
  // LOADFS 2 gives complex loads. LOADFS 3 with WAVGEN(22) set is refused with -1, yet its NDOF 3
  // is still checked.
  for (const Case& c : {Case{0, 1, 6, 0}, Case{1, 1, 3, 0}, Case{0, 2, 6, 1}, Case{2, 3, 3, 0}}) {
    MEMTAB.OPTI[7] = c.option8;
    ANCTRL.LOADFS = c.loadfs;
    // The simulated sea made at the members' points (a time step given).
    SEADEF.WAVGEN()(22) = c.loadfs == 3 ? 0.5f : 0.0f;
    // The member loads of the simulated sea made at the members' points are
    // refused in this version; the type is set up before the members.
    ASSERT_EQ(pass(), c.loadfs == 3 ? -1 : 0);
    EXPECT_EQ(phase_.type.NDOF, c.ndof) << c.option8 << " " << c.loadfs;
    EXPECT_EQ(phase_.type.ICMPLX, c.icmplx) << c.option8 << " " << c.loadfs;
  }
}

// With PRPASS false only the loop-end line appears: no member notices and no structure-loads
// heading.
TEST_F(BatchLoop, TheSecondPassPrintsOnlyTheLoopEnd) {
  phase_.PRPASS = false;
  ASSERT_EQ(pass(), 0);
  EXPECT_EQ(count_lines(general_beam_line("  LOADS")), 0u);
  EXPECT_FALSE(printed_line(" STRUCTURE LOADS:"));
  EXPECT_EQ(count_lines(kMaximum), 1u);
}

// A zero diameter on member 11, the first member, stops the loop. The inner routine reports flag
// -2, the outer routine reports its own error, and pass() returns -1.
TEST_F(BatchLoop, AZeroDiameterEndsTheLoopWithMinusTwo) {
  BGEOM.DIAM[0] = 0.0f;
  EXPECT_EQ(pass(), -1);
  const auto lines = printed();
  // The three lines are read in order from the first error header. The GE guard keeps the reads
  // after it inside the printed lines.
  const auto at = std::find(lines.begin(), lines.end(), " *** ERROR RETURN FROM SULD84");
  ASSERT_NE(at, lines.end());
  ASSERT_GE(lines.end() - at, 3);
  EXPECT_EQ(*(at + 1), "     ERROR FLAG =    -2");
  EXPECT_TRUE((at + 2)->starts_with("     ZERO OR NEGATIVE DIAMETER VALUE, MEMBEX(IBELM)=    11 IBELM=   1 DIA="))
      << *(at + 2);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM SLOA84"));
  EXPECT_EQ(count_lines(kMaximum), 0u) << "the loop ended at the first member";
}

// Two occurrences are run with added mass requested. The added-mass pass, its general-beam notice
// and the loop-end line each appear once, for the first occurrence only.
TEST_F(BatchLoop, AddedMassRunsOnceForTheFirstOccurrence) {
  WAVDEF.types(1, 6) = 2.0f;
  ANCTRL.IMASS = 1;
  ANCTRL.LOADFS = 0;
  ASSERT_EQ(pass(), 0);
  EXPECT_EQ(count_lines(general_beam_line("ADDED MASS")), 1u);
  EXPECT_EQ(count_lines(kMaximum), 1u);
  EXPECT_EQ(count_lines(" *** NOTICE : THE HYDRODYNAMIC ADDED MASS AND/OR DAMPING FROM THE FIRST OCCURRENCE OF"
                        " THIS SUPERELEMENT TYPE IS USED"),
            1u);
  EXPECT_EQ(ANCTRL.IMASS, 1) << "the input request is kept";
}

// The first argument selects added mass and the second selects damping. The combined text is 22
// characters, exactly the field width, so it needs no padding.
TEST(MemberActivity, TextsOfTheRequests) {
  EXPECT_EQ(member_activity(0, 0), test::padded("  LOADS", kActivityWidth));
  EXPECT_EQ(member_activity(0, 2), test::padded("DAMPING", kActivityWidth));
  EXPECT_EQ(member_activity(1, 0), test::padded("ADDED MASS", kActivityWidth));
  EXPECT_EQ(member_activity(3, 1), "ADDED MASS AND DAMPING");
}

// member_diameter is called on its own, on a fresh MemberWork for member 12. SPEC rows 1 to 3 give
// a diameter of 0.5, no diameter, and 0.
TEST_F(BatchLoop, DiameterRulesOfTheSection) {
  MEMTAB.SPEC_values(1, 1) = 0.5f;
  MEMTAB.SPEC_values(2, 1) = -1.0f;  // no SPEC diameter given
  MEMTAB.SPEC_values(3, 1) = 0.0f;
  struct Case {
    const char* what;
    float dia;
    std::int32_t ispec;
    bool code500;
    float want_dia;
    std::int32_t want_ifloo, want_noload;
    bool message;
  };
  // A positive pipe diameter is kept and the member is not flooded. A negative diameter is made
  // positive and the member is flooded, and code 500 also floods it. The general-beam value with
  // no usable SPEC diameter becomes 999999, with NOLOAD 1 and a notice. Any SPEC diameter, even 0,
  // replaces the member's own.
  const Case cases[] = {
      {"pipe", 1.2f, 0, false, 1.2f, 0, 0, false},
      {"negative size of an I-section", -0.8f, 0, false, 0.8f, 1, 0, false},
      {"flooded by the model's code 500", 1.0f, 0, true, 1.0f, 1, 0, false},
      {"general beam", -999999.0f, 0, false, 999999.0f, 1, 1, true},
      {"general beam with SPEC 0.5", -999999.0f, 1, false, 0.5f, 1, 0, false},
      {"general beam, SPEC without diameter", -999999.0f, 2, false, 999999.0f, 1, 1, true},
      {"pipe with SPEC 0.5", 1.0f, 1, false, 0.5f, 0, 0, false},
      {"SPEC diameter 0", 1.0f, 3, false, 0.0f, 0, 0, false},
  };
  for (const Case& c : cases) {
    const std::size_t before = printed().size();
    // Resetting the member for each case keeps flags set by the previous case out of the next one.
    phase_.member = MemberWork{};
    phase_.member.DIA = c.dia;
    phase_.member.ISPEC = c.ispec;
    phase_.member.code_given[0] = c.code500;
    phase_.member.code_value[0] = 1.0f;
    member_diameter(phase_, 12, member_activity(0, 0));
    EXPECT_EQ(phase_.member.DIA, c.want_dia) << c.what;
    EXPECT_EQ(phase_.member.IFLOO, c.want_ifloo) << c.what;
    EXPECT_EQ(phase_.member.NOLOAD, c.want_noload) << c.what;
    const auto lines = printed();
    // Only the no-load cases print, two lines each, the last being the general-beam notice for
    // member 12. The if keeps lines.back() from being read when the count is wrong.
    EXPECT_EQ(lines.size() - before, c.message ? 2u : 0u) << c.what;
    if (c.message && lines.size() == before + 2) {
      EXPECT_EQ(lines.back(), general_beam_line("  LOADS"));
    }
  }
}

}  // namespace
}  // namespace torvi
