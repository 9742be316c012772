// Model geometry access on a working database built as the hierarchy transfer
// leaves it: the single-superelement model T1, a top superelement holding two
// placed occurrences of T1, and the fatal stops of the access routines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "model_fixture.hpp"
#include "toolkit/geometry.hpp"

namespace torvi {
namespace {

using test::rec;
using test::Records;

// The facts GEOSEL gives of a type; LCHIGH starts as given.
struct TypeFacts {
  std::int32_t number = -1, nocc = -1, nelem = -1, nnode = -1, lchigh = -1;
};
TypeFacts select_type(std::int32_t itype, std::int32_t lchigh = -1) {
  TypeFacts f;
  f.lchigh = lchigh;
  GEOSEL(itype, f.number, f.nocc, f.nelem, f.nnode, f.lchigh);
  return f;
}

// Checks the external number and global coordinates that GEONOD gives of a
// node of the current occurrence.
void expect_node(std::int32_t inode, std::int32_t external, const std::array<float, 3>& global) {
  SCOPED_TRACE("node " + std::to_string(inode));
  std::array<float, 3> xyz{};
  std::int32_t ext = -1;
  GEONOD(inode, ext, xyz);
  EXPECT_EQ(ext, external);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(xyz[k], global[k], 1e-4) << k;
}

class Geometry : public test::ModelTest {};

TEST_F(Geometry, SingleSuperelementModelT1) {
  build_single(test::t1_records());
  open_model();

  std::int32_t ntype = -1;
  GEONUM(ntype);
  EXPECT_EQ(ntype, 1);
  const TypeFacts t1 = select_type(1);
  EXPECT_EQ(t1.number, 1);
  EXPECT_EQ(t1.nocc, 1);
  EXPECT_EQ(t1.nelem, 3);
  EXPECT_EQ(t1.nnode, 4);
  EXPECT_EQ(t1.lchigh, 0);
  EXPECT_EQ(GEOMOD.NSUPEL, 1);
  EXPECT_EQ(GEOMOD.INDOCC[0], 1001);
  EXPECT_EQ(GEOMOD.IDATA1[0], 0);

  GEOCUR(1, 1);
  for (std::size_t k = 0; k < 16; ++k) EXPECT_EQ(GEOMOD.TRANSF[k], k % 5 == 0 ? 1.0f : 0.0f) << k;

  std::int32_t ext = -1, type = -1, nnod = -1;
  std::array<std::int32_t, 27> nodes{};
  GEOELE(3, ext, type, nnod, nodes);
  EXPECT_EQ(ext, 13);
  EXPECT_EQ(type, 15);
  ASSERT_EQ(nnod, 2);
  EXPECT_EQ(nodes[0], 2);
  EXPECT_EQ(nodes[1], 4);

  std::array<float, 3> xyz{};
  std::int32_t noext = -1;
  GEONOD(4, noext, xyz);
  EXPECT_EQ(noext, 104);
  EXPECT_EQ(xyz, (std::array<float, 3>{20.0f, 0.0f, 50.0f}));

  // The model file's DATE line is listed once under its file name.
  const auto listing = test::unit_lines(6, "listing.lis");
  const std::vector<std::string> expected{
      "", " T1.FEM", "", " HAND-WRITTEN TEST MODEL T1: ONE PILE IN TWO ELEMENTS AND ONE BRACE", ""};
  EXPECT_EQ(listing, expected);
  // Each text line is its whole 80-character field, from column 2.
  std::istringstream raw(test::read_file("listing.lis"));
  std::size_t text_lines = 0;
  for (std::string line; std::getline(raw, line);)
    if (line.starts_with(" HAND-WRITTEN")) {
      ++text_lines;
      EXPECT_EQ(line.size(), 81u);
    }
  EXPECT_EQ(text_lines, 1u);
}

TEST_F(Geometry, HighestLoadCaseComesFromTheLoadRecords) {
  Records model = test::t1_records();
  // Node loads of load cases 3 and 5 on node 2 (load case, 1, complex flag,
  // 0, node, dofs, forces), and a surface load of load case 9 on element 1:
  // a load datatype whose keys the dictionary does not list in full, keyed
  // by its load case at word 2 all the same.
  model.push_back(rec("BNLOAD", {3.0f, 1.0f, 0.0f, 0.0f, 2.0f, 6.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
  model.push_back(rec("BNLOAD", {5.0f, 1.0f, 0.0f, 0.0f, 2.0f, 6.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
  model.push_back(rec("BEUSLO", {9.0f, 1.0f, 0.0f, 0.0f, 1.0f, 3.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
  build_single(model);
  open_model();
  EXPECT_EQ(select_type(1).lchigh, 9);
  // A type without occurrences leaves LCHIGH alone and reads nothing.
  const TypeFacts none = select_type(2, 77);
  EXPECT_EQ(none.nocc, 0);
  EXPECT_EQ(none.number, 0);
  EXPECT_EQ(none.lchigh, 77);
}

// Rows of the global-to-local rotations and the translations of the two
// occurrences: local = R global + t.
constexpr std::array<std::array<float, 3>, 3> kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr std::array<std::array<float, 3>, 3> kQuarterTurn{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
constexpr std::array<float, 3> kShift1{-100.0f, 0.0f, 0.0f};
constexpr std::array<float, 3> kShift2{5.0f, -3.0f, -10.0f};

class TwoOccurrences : public test::ModelTest {
 protected:
  // Top superelement 100 (reference 1, level 2) holding references 2 and 3,
  // both superelement number 1 with the data of T1.
  void build() {
    Records top{
        rec("IDENT", {2.0f, 100.0f, 0.0f, 0.0f}),
        hierarch(1, 100, 1, 2, 1, {2, 3}),
        hierarch(2, 1, 1, 1, 1, {}),
        hierarch(3, 1, 2, 1, 1, {}),
        matrix_record("HSUPTRAN", 2, kIdentity, kShift1),
        matrix_record("HSUPTRAN", 3, kQuarterTurn, kShift2),
    };
    store_superelement(1, top);
    Records first = test::t1_records();
    first.push_back(matrix_record("RSUPTRAN", 1, kIdentity, kShift1));
    store_superelement(2, first);
    Records second = test::t1_records();
    second.push_back(matrix_record("RSUPTRAN", 1, kQuarterTurn, kShift2));
    store_superelement(3, second);
  }
};

TEST_F(TwoOccurrences, OccurrencesArePlacedByTheInverseTransformation) {
  build();
  open_model();
  std::int32_t ntype = -1;
  GEONUM(ntype);
  EXPECT_EQ(ntype, 1);
  ASSERT_EQ(GEOMOD.NSUPEL, 2);
  EXPECT_EQ(GEOMOD.IHIERA[0], 2);
  EXPECT_EQ(GEOMOD.IHIERA[1], 3);
  EXPECT_EQ(GEOMOD.INDOCC[0], 1001);
  EXPECT_EQ(GEOMOD.INDOCC[1], 1002);
  const TypeFacts t1 = select_type(1);
  EXPECT_EQ(t1.number, 1);
  EXPECT_EQ(t1.nocc, 2);
  EXPECT_EQ(t1.nelem, 3);
  EXPECT_EQ(t1.nnode, 4);

  // Occurrence 1: global = local - t = (20,0,50) + (100,0,0).
  GEOCUR(1, 1);
  expect_node(4, 104, {120.0f, 0.0f, 50.0f});

  // Occurrence 2: global = R^T (local - t); local - t = (15, 3, 60) and R^T
  // maps (a, b, c) to (-b, a, c): (-3, 15, 60).
  GEOCUR(1, 2);
  expect_node(4, 104, {-3.0f, 15.0f, 60.0f});
  // Node 1 at the local origin: R^T (-5, 3, 10) = (-3, -5, 10).
  expect_node(1, 101, {-3.0f, -5.0f, 10.0f});

  // ZERIDA hands out the global-to-local rotation R (column by column).
  std::array<float, 9> rot{};
  ZERIDA(rot);
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(rot[j * 3 + i], kQuarterTurn[i][j], 1e-6) << i << j;
}

TEST_F(TwoOccurrences, GeneralPlacementIsInvertedExactly) {
  // local = A global + t with A = [2 1 0; 0 4 0; 0 0 0.5], t = (6, -8, 1):
  // the inverse is [A^-1, -A^-1 t] with A^-1 = [0.5 -0.125 0; 0 0.25 0;
  // 0 0 2] and -A^-1 t = (-4, 2, -2), all exact in single precision.
  const std::array<std::array<float, 3>, 3> A{{{2, 1, 0}, {0, 4, 0}, {0, 0, 0.5f}}};
  Records top{rec("IDENT", {2.0f, 100.0f, 0.0f, 0.0f}), hierarch(1, 100, 1, 2, 1, {2}), hierarch(2, 1, 1, 1, 1, {})};
  store_superelement(1, top);
  Records data = test::t1_records();
  data.push_back(matrix_record("RSUPTRAN", 1, A, {6.0f, -8.0f, 1.0f}));
  store_superelement(2, data);
  open_model();
  GEOCUR(1, 1);
  const std::array<float, 16> inverse{0.5f, 0, 0, 0, -0.125f, 0.25f, 0, 0, 0, 0, 2, 0, -4, 2, -2, 1};
  EXPECT_EQ(GEOMOD.TRANSF, inverse);
  // Node 4 at local (20, 0, 50): A^-1 ((20, 0, 50) - t) = A^-1 (14, 8, 49).
  std::array<float, 3> xyz{};
  std::int32_t ext = -1;
  GEONOD(4, ext, xyz);
  EXPECT_EQ(xyz, (std::array<float, 3>{6.0f, 2.0f, 98.0f}));
  // ZERIDA: ROT(i, j) = A^-1(j, i), column by column.
  std::array<float, 9> rot{};
  ZERIDA(rot);
  EXPECT_EQ(rot, (std::array<float, 9>{0.5f, -0.125f, 0, 0, 0.25f, 0, 0, 0, 2}));
}

TEST_F(TwoOccurrences, TypesInWalkOrderAndDataFromALaterOccurrence) {
  // Walk order 7, 3, 7: the first occurrence of 7 holds no data of its own
  // (only the IDENT and RSUPTRAN records the transfer gives it).
  Records top{
      rec("IDENT", {2.0f, 100.0f, 0.0f, 0.0f}),
      hierarch(1, 100, 1, 2, 1, {2, 3, 4}),
      hierarch(2, 7, 1, 1, 1, {}),
      hierarch(3, 3, 1, 1, 1, {}),
      hierarch(4, 7, 2, 1, 1, {}),
  };
  store_superelement(1, top);
  store_superelement(2, {{"IDENT", {4.0f, 1.0f, 7.0f, 0.0f}}, matrix_record("RSUPTRAN", 1, kIdentity, kShift1)});
  Records three = test::t1_records();
  three.push_back(matrix_record("RSUPTRAN", 1, kIdentity, {0.0f, 0.0f, 0.0f}));
  store_superelement(3, three);
  Records four = test::t1_records();
  four.push_back(matrix_record("RSUPTRAN", 1, kIdentity, {0.0f, -50.0f, 0.0f}));
  store_superelement(4, four);
  open_model();

  std::int32_t ntype = -1;
  GEONUM(ntype);
  EXPECT_EQ(ntype, 2);
  ASSERT_EQ(GEOMOD.NSUPEL, 3);
  EXPECT_EQ(std::vector<std::int32_t>(GEOMOD.INDOCC.begin(), GEOMOD.INDOCC.begin() + 3),
            (std::vector<std::int32_t>{1001, 2001, 1002}));
  EXPECT_EQ(std::vector<std::int32_t>(GEOMOD.IDATA1.begin(), GEOMOD.IDATA1.begin() + 3),
            (std::vector<std::int32_t>{4, 3, 4}));
  const TypeFacts seven = select_type(1);
  EXPECT_EQ(seven.number, 7);
  EXPECT_EQ(seven.nocc, 2);
  EXPECT_EQ(seven.nelem, 3);
  EXPECT_EQ(seven.nnode, 4);
  const TypeFacts type2 = select_type(2);
  EXPECT_EQ(type2.number, 3);
  EXPECT_EQ(type2.nocc, 1);

  // Occurrence 1 of type 1: its own placement, the data of reference 4.
  GEOCUR(1, 1);
  expect_node(4, 104, {120.0f, 0.0f, 50.0f});
  GEOCUR(1, 2);
  expect_node(4, 104, {20.0f, 50.0f, 50.0f});

  // The DATE lines of each model file once: T7 from reference 4 (reference
  // 2 has none), T3 from reference 3.
  std::size_t t7 = 0, t3 = 0, dates = 0;
  for (const std::string& line : test::unit_lines(6, "listing.lis")) {
    t7 += line == " T7.FEM";
    t3 += line == " T3.FEM";
    dates += line.find("HAND-WRITTEN TEST MODEL T1") != std::string::npos;
  }
  EXPECT_EQ(t7, 1u);
  EXPECT_EQ(t3, 1u);
  EXPECT_EQ(dates, 2u);
}

using TwoOccurrencesDeathTest = TwoOccurrences;

TEST_F(TwoOccurrencesDeathTest, SingularPlacementStopsTheRun) {
  Records top{rec("IDENT", {2.0f, 100.0f, 0.0f, 0.0f}), hierarch(1, 100, 1, 2, 1, {2}), hierarch(2, 1, 1, 1, 1, {})};
  store_superelement(1, top);
  Records data = test::t1_records();
  // A rotation part with a zero row cannot be inverted.
  data.push_back(matrix_record("RSUPTRAN", 1, {{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}}, kShift2));
  store_superelement(2, data);
  open_model();
  EXPECT_EXIT(GEOCUR(1, 1), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(count_printed("Transformation from global to local coordinates cannot be inverted."), 1u);
  EXPECT_EQ(count_printed("Cannot select superelement with index 1 and occurrence 1"), 1u);
}

// A model larger than the tables is refused, not written past them. The
// model is built in the child: the database file is shared with it.
void build_flat_model(std::int32_t lower) {
  std::vector<std::int32_t> refs;
  for (std::int32_t r = 2; r < 2 + lower; ++r) refs.push_back(r);
  Records top{rec("IDENT", {2.0f, 100.0f, 0.0f, 0.0f}), test::ModelTest::hierarch(1, 100, 1, 2, 1, refs)};
  for (std::int32_t r : refs) top.push_back(test::ModelTest::hierarch(r, 5, 0, 1, 1, {}));
  test::ModelTest::store_superelement(1, top);
  std::int32_t ierr = 0;
  GEOSET("", 1, 1, ierr);
}

TEST_F(TwoOccurrencesDeathTest, MoreFirstLevelSuperelementsThanTheTableHoldsAreRefused) {
  EXPECT_EXIT(build_flat_model(1001), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(count_printed("MORE THAN    1000 FIRST-LEVEL SUPERELEMENTS"), 1u);
  EXPECT_EQ(count_printed("SYSTEM ERROR IN ROUTINE: GEOSRF"), 1u);
}

TEST_F(TwoOccurrencesDeathTest, MoreOccurrencesThanTheCodesHoldAreRefused) {
  // 1000 occurrences of one number: occurrence 1000 would read as type 2.
  EXPECT_EXIT(build_flat_model(1000), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(count_printed("Superelement number 5 has more occurrences than the model tables hold: 999"), 1u);
  EXPECT_EQ(count_printed("SYSTEM ERROR IN ROUTINE: GEOSRF"), 1u);
}

TEST(ElementTypes, NodeCountsAndTableIndices) {
  struct Case {
    std::int32_t type, nodes, ierr;
  };
  const Case cases[] = {{163, 27, 0}, {100, 21, 0}, {107, 24, 0}, {22, 0, 0}, {70, -1, 0}, {15, 2, 0},
                        {61, 9, 0},   {14, 0, -1},  {71, 0, -1},  {99, 0, -1}, {164, 0, -1}, {0, 0, -1},
                        {-3, 0, -1},  {1, 0, -1},   {62, 0, -1}};
  for (const Case& c : cases) {
    std::int32_t n = 99, ierr = 99;
    ELNNOD(c.type, n, ierr);
    EXPECT_EQ(n, c.nodes) << c.type;
    EXPECT_EQ(ierr, c.ierr) << c.type;
  }
  std::int32_t idx = 0, ierr = 0;
  ELTYPX(130, idx, ierr);
  EXPECT_EQ(idx, 71);
  EXPECT_EQ(ierr, 0);
  ELTYPX(39, idx, ierr);
  EXPECT_EQ(idx, 39);  // set even for an undefined type
  EXPECT_EQ(ierr, -1);
}

TEST(ListSearches, FirstMatchWins) {
  const std::string_view names[] = {"IDENT", "GNODE   ", "GCOORD", "GNODE"};
  EXPECT_EQ(INDXST("GNODE", names, 4), 2);
  EXPECT_EQ(INDXST("GCOORD  ", names, 4), 3);
  EXPECT_EQ(INDXST("GELMNT1", names, 4), -1);
  EXPECT_EQ(INDXST("GCOORD", names, 2), -1);
  const std::int32_t values[] = {1001, 2001, 1002, 2001};
  EXPECT_EQ(INDXIN(2001, values, 4), 2);
  EXPECT_EQ(INDXIN(1002, values, 4), 3);
  EXPECT_EQ(INDXIN(3001, values, 4), -1);
  EXPECT_EQ(INDXIN(1001, values, 0), -1);
  EXPECT_EQ(INDXIN(1001, values, 9), 1);  // never past the list
}

using GeometryDeathTest = Geometry;

// Reads element IELNO of occurrence 1 of type 1.
void element_of_first_occurrence(std::int32_t ielno) {
  GEOCUR(1, 1);
  std::int32_t e = 0, t = 0, n = 0;
  std::array<std::int32_t, 27> nodes{};
  GEOELE(ielno, e, t, n, nodes);
}

TEST_F(GeometryDeathTest, FatalStopsNameTheirCause) {
  Records model = test::t1_records();
  // Internal element numbers 1, 2, 4 (a gap at 3) and element 4 of the
  // undefined type 14.
  for (test::Record& r : model)
    if (r.name == "GELMNT1" && r.words[2] == 3.0f) r.words = rec("GELMNT1", {14.0f, 4.0f, 14.0f, 0.0f, 2.0f, 4.0f, 0.0f, 0.0f}).words;
  build_single(model);
  open_model();

  struct Case {
    const char* name;
    void (*call)();
    const char* routine;
    const char* text;
  };
  const Case cases[] = {
      {"zerida", [] { std::array<float, 9> rot{}; ZERIDA(rot); }, "ZERIDA",
       "No superelement has been selected. Please call GEOCUR first."},
      {"gap", [] { element_of_first_occurrence(3); }, "GEOELE",
       "Cannot access information for element with internal number 3"},
      {"type", [] { element_of_first_occurrence(4); }, "GEOELE",
       "Illegal element type: 14 stored with element with internal number 4"},
      {"occurrence", [] { GEOCUR(1, 2); }, "GEOCUR", "Cannot select superelement with index 1 and occurrence 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = count_printed(c.text);
    EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(count_printed(c.text), before + 1);
    EXPECT_GE(count_printed(std::string("SYSTEM ERROR IN ROUTINE: ") + c.routine), 1u);
  }
  // GEOCUR's dump lists every entry: position, IHIERA, IDATA1, INDOCC.
  EXPECT_EQ(count_printed("Cannot find reference to superelement in INDOCC"), 1u);
  EXPECT_EQ(count_printed("       1           1           0        1001"), 1u);
}

}  // namespace
}  // namespace torvi
