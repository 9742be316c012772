// The member set-up against a model (interface mode), on the hand-written
// model T1 of the toolkit tests: set membership, concept properties, the
// local-axis references with their warnings, and a leg whose climb over
// eccentric member ends would never end.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "analysis/loads/member_axes.hpp"
#include "analysis/loads/member_concepts.hpp"
#include "analysis/loads/member_flags.hpp"
#include "analysis/loads/pile_legs.hpp"
#include "load_phase_fixture.hpp"

namespace torvi {
namespace {

using test::rec;
using Vec = std::array<float, 3>;

// A text-description record of reference REF holding the name line NAME.
test::Record name_record(std::string group, float ref, const std::string& name) {
  std::array<std::int32_t, kPackedTextMaxWords> packed{};
  std::int32_t nchar = 0, nw = 0;
  std::string text = name;
  TPAK73(text, nchar, packed, nw, 1);
  std::vector<float> words{0.0f, ref, 100.0f + static_cast<float>(text.size()), 0.0f};
  for (std::int32_t i = 0; i < nw; ++i) words.push_back(std::bit_cast<float>(packed[static_cast<std::size_t>(i)]));
  return {std::move(group), words};
}

class MemberModel : public test::LoadPhaseTest {
 protected:
  void open(test::Records model) {
    build_single(model);
    open_model();
    GEOCUR(1, 1);
    phase_.type.ISETYP = 1;
    phase_.type.ISEL = 1;
    phase_.type.MMAX = 13;
    phase_.type.NBELM = 3;
    phase_.type.NNOD = 4;
    ASSERT_TRUE(phase_.tables.allocate(3, 4));
    phase_.tables.MEMBEX = {11, 12, 13};
    phase_.TRANSINV = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  }
  void member(std::int32_t ibelm, Vec p1, Vec p2) {
    phase_.member = MemberWork{};
    phase_.member.IBELM = ibelm;
    phase_.member.P1 = p1;
    phase_.member.P2 = p2;
    phase_.member.DIA = 1.0f;
  }
};

TEST_F(MemberModel, NamedSetsDecideMembership) {
  test::Records model = test::t1_records();
  model.push_back(rec("GSETMEMB", {5.0f, 1.0f, 2.0f, 0.0f, 1.0f, 3.0f}));
  model.push_back(name_record("TDSETNAM", 5.0f, "LEGS"));
  open(model);
  std::int32_t result = 99;
  GEOINS("LEGS    ", 1, 2, result);
  EXPECT_EQ(result, 1);
  GEOINS("LEGS", 2, 2, result);
  EXPECT_EQ(result, 0);
  GEOINS("DECK", 1, 2, result);
  EXPECT_EQ(result, 2);
  // A MEMS card by set name gives its segmentation set to the members of the set.
  MEMTAB.mems_cards = 1;
  MEMTAB.MEMS.first[0] = 0.0f, MEMTAB.MEMS.step[0] = 1.0f, MEMTAB.MEMS.type[0] = 1.0f, MEMTAB.MEMS.index[0] = 1.0f;
  MEMTAB.mems_index[0] = 3.0f;
  assign_text(MEMTB2.mems[0], "LEGS");
  SEADEF.DEPTH = 200.0f;
  for (const auto& [ibelm, set] : {std::pair{1, 3}, std::pair{2, 0}, std::pair{3, 3}}) {
    member(ibelm, {0, 0, 1}, {0, 0, 2});
    std::int32_t ierr = 99;
    MFLG84(phase_, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(phase_.member.IMEMSG, set) << ibelm;
  }
}

TEST_F(MemberModel, ConceptCodesOwnConceptWins) {
  test::Records model = test::t1_records();
  // Concept 7 holds elements 1 and 3 (after a group of another kind) and
  // refers to concept 8.
  model.push_back(rec("SCONMESH", {7.0f, 2.0f, 1.0f, 1.0f, 99.0f, 2.0f, 2.0f, 1.0f, 3.0f}));
  model.push_back(rec("SCONCEPT", {7.0f, 0.0f, 0.0f, 8.0f}));
  model.push_back(rec("SCONCEPT", {8.0f, 0.0f, 0.0f, 0.0f}));
  for (float c : {7.0f, 8.0f}) {
    model.push_back(rec("SCONPLIS", {c, 1.0f, 1.0f, c}));
    model.push_back(rec("SPROSELE", {c, 1.0f, 5.0f, c}));
  }
  model.push_back(rec("SPROHYDR", {7.0f, 0.0f, 502.0f, 2.0f, 507.0f, 9.0f}));
  model.push_back(rec("SPROHYDR", {8.0f, 0.0f, 502.0f, 1.0f, 504.0f, 1.8f, 500.0f, 1.0f}));
  open(model);
  member(1, {}, {});
  std::int32_t ierr = 99;
  GETCON(phase_, ierr);
  ASSERT_EQ(ierr, 0);
  const MemberWork& m = phase_.member;
  EXPECT_EQ(m.code_given, (std::array<bool, 7>{true, false, true, false, true, false, false}));
  EXPECT_EQ(m.code_value[2], 2.0f) << "502 of the element's own concept";
  EXPECT_EQ(m.code_value[4], 1.8f);
  EXPECT_EQ(m.code_value[0], 1.0f);
  member(2, {}, {});
  GETCON(phase_, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(phase_.member.code_given, (std::array<bool, 7>{})) << "an element of no concept";
}

TEST_F(MemberModel, NoConceptRecordsNoCodes) {
  open(test::t1_records());
  member(1, {}, {});
  std::int32_t ierr = 99;
  GETCON(phase_, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(phase_.member.code_given, (std::array<bool, 7>{}));
}

TEST_F(MemberModel, LocalAxisReferencesAndTheirWarnings) {
  test::Records model = test::t1_records();
  // Element 2 without a reference.
  test::replace(model, rec("GELREF1", {2.0f, 1.0f, 0, 0, 0, 0, 0, 0, 1.0f, 0, 0, 0}));
  open(model);
  // The pile with vector (1, 0, 0): axis 1 = e2 x v = (0, 1, 0), axis 3 = (1, 0, 0).
  member(1, {0, 0, 0}, {0, 0, 50});
  std::int32_t ierr = 99;
  MROT84(phase_, ierr);
  ASSERT_EQ(ierr, 0);
  const std::array<float, 9> pile{0, 0, 1, 1, 0, 0, 0, 1, 0};  // by columns: rows (0,1,0), (0,0,1), (1,0,0)
  EXPECT_EQ(phase_.member.ROTM, pile);
  // The brace with vector (0, 0, 1): axis 1 = (0, -1, 0), axis 3 = (0, 0, 1).
  member(3, {0, 0, 50}, {20, 0, 50});
  MROT84(phase_, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(phase_.member.ROTM, (std::array<float, 9>{0, 1, 0, -1, 0, 0, 0, 0, 1}));
  // A vector along the member: warning W1 and the default axes.
  member(1, {0, 0, 50}, {20, 0, 50});
  MROT84(phase_, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(count_lines(" *** WARNING: MEMBER NO.        11   UNIT NORMAL VECTOR READ FROM ZEPLO INTERFACE FILE IS"
                        " PARALLEL TO THE ELEMENT-AXIS."),
            1u);
  EXPECT_EQ(phase_.member.ROTM, (std::array<float, 9>{0, 1, 0, -1, 0, 0, 0, 0, 1}));
  member(2, {0, 0, 50}, {0, 0, 120});
  MROT84(phase_, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(count_lines(" *** WARNING: MEMBER NO.        12   NO REFERENCE TO LOCAL ELEMENT COORDINATE SYSTEM ON"
                        " ZEPLO INTERFACE FILE."),
            1u);
  EXPECT_EQ(count_lines("              UNIT VECTORS WILL BE CALCULATED ACCORDING TO THE DEFAULT DEFINITION OF THE"
                        " LOCAL COORDINATE SYSTEM IN TORVI"),
            2u);
  EXPECT_EQ(phase_.member.ROTM, (std::array<float, 9>{1, 0, 0, 0, 0, -1, 0, 1, 0}));
}

TEST_F(MemberModel, ALegClimbThatCannotEndIsRefused) {
  test::Records model = test::t1_records();
  // Element 2 runs from node 2 back down to node 1, but its end at node 1 is
  // eccentric by 100 m upward: measured on the flexible ends it climbs, so
  // the walk goes 1, 2, 1, 2, ... for ever.
  test::replace(model, rec("GELMNT1", {12.0f, 2.0f, 15.0f, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f}));
  test::replace(model, rec("GELREF1", {2.0f, 1.0f, 0, 0, 0, 0, 0, 0, 1.0f, 0, -1.0f, 1.0f, 0.0f, 1.0f}));
  model.push_back(rec("GECCEN", {1.0f, 0.0f, 0.0f, 100.0f}));
  open(model);
  phase_.tables.INOD1 = {1, 2, 2};
  phase_.tables.INOD2 = {2, 1, 4};
  phase_.tables.NODEX = {101, 102, 103, 104};
  phase_.tables.XYZNOD = {Vec{0, 0, 0}, {0, 0, 50}, {0, 0, 120}, {20, 0, 50}};
  MEMTAB.leg_cards = 1;
  for (std::int32_t c = 1; c <= 5; ++c) MEMTAB.LEG(1, c) = std::array<float, 5>{0.5f, 101, 103, 1, 1}[c - 1];
  std::int32_t ierr = 99;
  MLEG84(phase_, ierr);
  EXPECT_EQ(ierr, -6);
  EXPECT_TRUE(printed_line("     THE LINE OF ELEMENTS FROM NODBOT=  101 DOES NOT REACH NODTOP=  103 WITHIN       3 STEPS"));
  EXPECT_TRUE(printed_line("     FIRST MEMBER OF THE LEG=        11 STYPE=    1 INDEX=    1"));
}

}  // namespace
}  // namespace torvi
