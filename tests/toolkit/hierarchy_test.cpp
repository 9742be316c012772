// The superelement hierarchy: the walk stack, the depth-first lists and the
// chained transformations on hand-stored hierarchy records, the superelement
// indices, and the transfer of whole models into the working database.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model_database_fixture.hpp"
#include "toolkit/hierarchy.hpp"

namespace torvi {
namespace {

using test::ModelDatabaseTest;
using HierarchyTest = ModelDatabaseTest;

// A 4 x 4 matrix written by rows, turned into the 16 words of a record
// (column by column).
std::vector<float> by_columns(const std::array<std::array<float, 4>, 4>& rows) {
  std::vector<float> words;
  for (std::size_t j = 0; j < 4; ++j)
    for (std::size_t i = 0; i < 4; ++i) words.push_back(rows[i][j]);
  return words;
}

// The placements of the fixtures (rows): a shift by (100, 0, 0); a quarter
// turn about z with a shift by (0, 50, -10); a quarter turn about x with a
// shift by (0, 0, 200).
const std::array<std::array<float, 4>, 4> kShift{{{1, 0, 0, 100}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
const std::array<std::array<float, 4>, 4> kTurnZ{{{0, -1, 0, 0}, {1, 0, 0, 50}, {0, 0, 1, -10}, {0, 0, 0, 1}}};
const std::array<std::array<float, 4>, 4> kTurnX{{{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 200}, {0, 0, 0, 1}}};
// Products worked by hand: [I, a] [R, b] = [R, a + b]; for the quarter turns
// Rz Rx = ((0,0,1), (1,0,0), (0,1,0)) and Rz (0, 0, 200) + (0, 50, -10) =
// (0, 50, 190).
const std::array<std::array<float, 4>, 4> kShiftThenTurnX{{{1, 0, 0, 100}, {0, 0, -1, 0}, {0, 1, 0, 200}, {0, 0, 0, 1}}};
const std::array<std::array<float, 4>, 4> kTurnZThenTurnX{{{0, 0, 1, 0}, {1, 0, 0, 50}, {0, 1, 0, 190}, {0, 0, 0, 1}}};

std::vector<float> record_of(std::vector<float> head, const std::array<std::array<float, 4>, 4>& rows) {
  for (const float w : by_columns(rows)) head.push_back(w);
  return head;
}

// ------------------------------------------------------------------ stack

using HierarchyStackDeathTest = HierarchyTest;

TEST_F(HierarchyTest, StackGivesValuesBackLastInFirstOut) {
  IPRSET();
  EXPECT_TRUE(IPEMPT());
  for (std::int32_t v : {7, -3, 12}) IPUSH(v);
  EXPECT_FALSE(IPEMPT());
  std::int32_t a = 0, b = 0, c = 0;
  IPOP(a);
  IPOP(b);
  IPOP(c);
  EXPECT_EQ((std::array{a, b, c}), (std::array{12, -3, 7}));
  EXPECT_TRUE(IPEMPT());
}

TEST_F(HierarchyStackDeathTest, PopOfAnEmptyStackAndTheTwoHundredAndFirstPushStopTheRun) {
  IPRSET();
  std::int32_t v = 0;
  EXPECT_EXIT(IPOP(v), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(count_printed("ERROR RETURN FROM IPOP, ERROR FLAG=    -1"), 1u);
  for (std::int32_t i = 1; i <= HIRSTK::kSize; ++i) IPUSH(i);
  EXPECT_EXIT(IPUSH(201), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(count_printed("ERROR RETURN FROM IPUSH, ERROR FLAG=    -2"), 1u);
}

// ------------------------------------------------------------------ lists

// The hierarchy 1 (level 3) -> 2 (level 2) -> 4, 5 (level 1), and 1 -> 3
// (level 1), with an unused connection (reference 0) between 2 and 3.
class HierarchyLists : public ModelDatabaseTest {
 protected:
  void SetUp() override {
    ModelDatabaseTest::SetUp();
    open_empty_database();
    ASSERT_EQ(store_hierarch(1, 10, 3, 1, {2, 0, 3}), 0);
    ASSERT_EQ(store_hierarch(2, 20, 2, 1, {4, 5}), 0);
    ASSERT_EQ(store_hierarch(3, 30, 1, 1, {}), 0);
    ASSERT_EQ(store_hierarch(4, 40, 1, 2, {}), 0);
    ASSERT_EQ(store_hierarch(5, 50, 1, 2, {}), 0);
  }
};

TEST_F(HierarchyLists, KafglsListsDepthFirstByOption) {
  struct Case {
    std::int32_t IHA;
    const char* option;
    std::int32_t MAXL;
    std::vector<std::int32_t> list;
    std::int32_t ierr;
  };
  const std::vector<Case> cases{
      {1, "ALL", 10, {1, 2, 4, 5, 3}, 0},
      {1, "FIRST-LEVEL", 10, {4, 5, 3}, 0},
      {1, "HIGHER-LEVEL", 10, {1, 2}, 0},
      {2, "ALL", 10, {2, 4, 5}, 0},
      {4, "FIRST-LEVEL", 10, {4}, 0},  // a start without lower superelements is first level
      {1, "ALL", 2, {1, 2}, 1},        // the list is full: a note
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " below " + std::to_string(c.IHA));
    std::vector<std::int32_t> list(10, -1);
    std::int32_t n = -1, ierr = 99;
    KAFGLS(c.IHA, c.option, c.MAXL, list, n, ierr);
    EXPECT_EQ(ierr, c.ierr);
    list.resize(static_cast<std::size_t>(std::max(n, 0)));
    EXPECT_EQ(list, c.list);
    EXPECT_TRUE(IPEMPT() || c.ierr == 1);
  }
}

TEST_F(HierarchyLists, GeslstListsFirstLevelOnlyAndRefusesMoreThanTheListHolds) {
  std::vector<std::int32_t> list(10, -1);
  std::int32_t n = -1, ierr = 99;
  GESLST(1, list, n, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<std::int32_t>(list.begin(), list.begin() + n), (std::vector<std::int32_t>{4, 5, 3}));

  // Three first-level superelements do not fit a list of two: refused, and
  // nothing written past the list.
  std::array<std::int32_t, 3> small{-1, -1, -7};
  GESLST(1, std::span<std::int32_t>(small).first(2), n, ierr);
  EXPECT_LT(ierr, 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(small[2], -7);
  EXPECT_EQ(count_printed("ERROR RETURN FROM GESLST, MORE THAN       2 FIRST-LEVEL SUPERELEMENTS"), 1u);
}

TEST_F(HierarchyLists, AMissingLowerRecordFailsTheListWithItsReference) {
  ASSERT_EQ(store_hierarch(6, 60, 2, 1, {9}), 0);
  std::vector<std::int32_t> list(10, -1);
  std::int32_t n = -1, ierr = 0;
  KAFGLS(6, "ALL", 10, list, n, ierr);
  EXPECT_LT(ierr, 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(count_printed("ERROR RETURN FROM KAFGLS, IHA =       9"), 1u);
}

TEST_F(HierarchyTest, ListsOfADatabaseWithoutOrWithOneHierarchyRecord) {
  open_empty_database();
  std::vector<std::int32_t> list(4, -1);
  std::int32_t n = -1, ierr = 99;
  GESLST(1, list, n, ierr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ierr, 0);
  KAFGLS(1, "ALL", 4, list, n, ierr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ierr, 0);

  ASSERT_EQ(store_hierarch(1, 1, 1, 1, {}), 0);
  GESLST(1, list, n, ierr);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(list[0], 1);
  KAFGLS(1, "FIRST-LEVEL", 4, list, n, ierr);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(list[0], 1);
}

// A chain of superelements, each the only lower superelement of the one
// before it.
class DeepHierarchy : public ModelDatabaseTest {
 protected:
  void store_chain(std::int32_t count) {
    open_empty_database();
    for (std::int32_t r = 1; r <= count; ++r) {
      std::vector<std::int32_t> lower;
      if (r < count) lower.push_back(r + 1);
      ASSERT_EQ(store_hierarch(r, r, count + 1 - r, std::max(r - 1, 1), lower), 0);
    }
  }
};
using DeepHierarchyDeathTest = DeepHierarchy;

TEST_F(DeepHierarchy, AHundredLevelsBelowTheTopAreWalked) {
  store_chain(101);
  std::vector<std::int32_t> list(200, -1);
  std::int32_t n = -1, ierr = 99;
  KAFGLS(1, "ALL", 200, list, n, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(n, 101);
  EXPECT_EQ(list[100], 101);
  GESLST(1, list, n, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(list[0], 101);
}

TEST_F(DeepHierarchyDeathTest, TheHundredAndFirstLevelStopsTheRunInIpush) {
  store_chain(102);
  std::vector<std::int32_t> list(200, -1);
  std::int32_t n = -1, ierr = 99;
  EXPECT_EXIT(KAFGLS(1, "ALL", 200, list, n, ierr), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(count_printed("ERROR RETURN FROM IPUSH, ERROR FLAG=    -2"), 1u);
}

// ------------------------------------------------------------------ transformations and indices

// 1 (number 300) -> 2 (number 100, placed by the quarter turn about x) -> 3
// (number 1, placed by the quarter turn about z).
class HierarchyChain : public ModelDatabaseTest {
 protected:
  void SetUp() override {
    ModelDatabaseTest::SetUp();
    open_empty_database();
    ASSERT_EQ(store_hierarch(1, 300, 3, 1, {2}), 0);
    ASSERT_EQ(store_hierarch(2, 100, 2, 1, {3}), 0);
    ASSERT_EQ(store_hierarch(3, 1, 1, 2, {}), 0);
    ASSERT_EQ(store("HSUPTRAN", record_of({18, 2}, kTurnX)), 0);
    ASSERT_EQ(store("HSUPTRAN", record_of({18, 3}, kTurnZ)), 0);
  }
};

TEST_F(HierarchyChain, KafctrMultipliesThePlacementsUpTheChain) {
  struct Case {
    std::int32_t IHREF, IHSTOP;
    std::array<std::array<float, 4>, 4> expected;
  };
  const std::vector<Case> cases{
      {3, 1, kTurnZThenTurnX},
      {2, 1, kTurnX},
      {3, 2, kTurnZ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.IHREF) + " up to " + std::to_string(c.IHSTOP));
    std::array<float, 16> t{};
    std::int32_t ierr = 99;
    KAFCTR(c.IHREF, c.IHSTOP, t, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(std::vector<float>(t.begin(), t.end()), by_columns(c.expected));
  }
  std::array<float, 16> t{};
  std::int32_t ierr = 0;
  KAFCTR(3, 9, t, ierr);  // the top is reached without meeting 9
  EXPECT_EQ(ierr, -2);
  KAFCTR(8, 1, t, ierr);  // no such superelement
  EXPECT_EQ(ierr, -1);
}

TEST_F(HierarchyTest, KafuphNumbersTheSuperelementsOfOneNumberInCallOrder) {
  open_empty_database();
  ASSERT_EQ(store_hierarch(1, 100, 2, 1, {2, 3, 4}), 0);
  ASSERT_EQ(store_hierarch(2, 5, 1, 1, {}), 0);
  ASSERT_EQ(store_hierarch(3, 5, 1, 1, {}), 0);
  ASSERT_EQ(store_hierarch(4, 7, 1, 1, {}), 0);
  std::vector<std::int32_t> indices;
  for (std::int32_t ref : {1, 2, 3, 4}) {
    std::int32_t index = -1, ierr = 99;
    KAFUPH(ref, index, ierr);
    EXPECT_EQ(ierr, 0);
    indices.push_back(index);
  }
  EXPECT_EQ(indices, (std::vector<std::int32_t>{1, 1, 2, 1}));
  // Word 4 holds the index, the rest of the record is unchanged; a second
  // call keeps it.
  EXPECT_EQ(fetch("HIERARCH", 3).words, (std::vector<float>{8, 3, 5, 2, 1, 3, 1, 0}));
  std::int32_t index = -1, ierr = 99;
  KAFUPH(3, index, ierr);
  EXPECT_EQ(index, 2);
}

// ------------------------------------------------------------------ whole models

class ModelTransfer : public ModelDatabaseTest {
 protected:
  std::int32_t transfer(std::int32_t top) {
    std::int32_t ierr = 0;
    GEOKAQ("", top, kDatabase, kModelUnit, ierr);
    return ierr;
  }
  std::int32_t hierarchy_count() {
    select(0);
    std::int32_t nrec = -1, nref = 0, st = 0;
    std::array<std::int32_t, 3> dims{};
    GNRC73("HIERARCH", nrec, dims, nref, st);
    return nrec;
  }
  std::vector<float> rsuptran(std::int32_t ref) {
    select(ref);
    return fetch("RSUPTRAN", 1).words;
  }
};

TEST_F(ModelTransfer, OneSuperelementModelIsReadIntoTheDatabase) {
  copy_model(t1_model());
  ASSERT_EQ(transfer(1), 0);
  EXPECT_EQ(hierarchy_count(), 1);
  EXPECT_EQ(fetch("HIERARCH", 1).words, (std::vector<float>{8, 1, 1, 1, 1, 1, 1, 0}));
  ASSERT_EQ(select(1), 0);
  EXPECT_EQ(fetch("IDENT", 1).words, (std::vector<float>{5, 1, 1, 3, 0}));
  EXPECT_EQ(fetch("GNODE", 4).words, (std::vector<float>{5, 104, 4, 6, 123456}));
  EXPECT_EQ(fetch("GCOORD", 4).words, (std::vector<float>{5, 4, 20, 0, 50}));
  const auto element = fetch("GELMNT1", 3).words;
  ASSERT_GE(element.size(), 7u);
  EXPECT_EQ(std::vector<float>(element.begin() + 1, element.begin() + 7), (std::vector<float>{13, 3, 15, 0, 2, 4}));
}

TEST_F(ModelTransfer, TwoOccurrencesOfOneSuperelementGetTheirOwnReferencesAndPlacements) {
  copy_model(t1_model());
  copy_model(toolkit_data("T100.FEM"));
  ASSERT_EQ(transfer(100), 0);
  EXPECT_EQ(hierarchy_count(), 3);
  EXPECT_EQ(fetch("HIERARCH", 1).words, (std::vector<float>{10, 1, 100, 1, 2, 1, 1, 2, 2, 3}));
  EXPECT_EQ(fetch("HIERARCH", 2).words, (std::vector<float>{8, 2, 1, 1, 1, 2, 1, 0}));
  EXPECT_EQ(fetch("HIERARCH", 3).words, (std::vector<float>{8, 3, 1, 2, 1, 3, 1, 0}));
  EXPECT_EQ(fetch("HSUPTRAN", 2).words, record_of({18, 2}, kShift));
  EXPECT_EQ(fetch("HSUPTRAN", 3).words, record_of({18, 3}, kTurnZ));
  EXPECT_EQ(rsuptran(2), record_of({18, 1}, kShift));
  EXPECT_EQ(rsuptran(3), record_of({18, 1}, kTurnZ));
  // Each occurrence carries the data of its model file.
  ASSERT_EQ(select(3), 0);
  EXPECT_EQ(fetch("IDENT", 1).words, (std::vector<float>{5, 1, 1, 3, 0}));
  EXPECT_EQ(fetch("GCOORD", 4).words, (std::vector<float>{5, 4, 20, 0, 50}));
}

TEST_F(ModelTransfer, PlacementOfALowerSuperelementIsTheProductUpTheChain) {
  copy_model(t1_model());
  copy_model(toolkit_data("T100.FEM"));
  copy_model(toolkit_data("T300.FEM"));
  ASSERT_EQ(transfer(300), 0);
  EXPECT_EQ(hierarchy_count(), 4);
  EXPECT_EQ(fetch("HIERARCH", 2).words, (std::vector<float>{10, 2, 100, 1, 2, 2, 1, 2, 3, 4}));
  EXPECT_EQ(fetch("HIERARCH", 4).words, (std::vector<float>{8, 4, 1, 2, 1, 4, 2, 0}));
  EXPECT_EQ(rsuptran(2), record_of({18, 1}, kTurnX));
  EXPECT_EQ(rsuptran(3), record_of({18, 1}, kShiftThenTurnX));
  EXPECT_EQ(rsuptran(4), record_of({18, 1}, kTurnZThenTurnX));
}

// T200 connects superelement 1 three times, shifted by 10, 20 and 30 along
// x, but its second connection names no superelement (number 0): that
// connection is left out, its reference 3 stays unused and shows as 0 in the
// top's list, and the third connection still takes the third placement.
TEST_F(ModelTransfer, AConnectionWithoutASuperelementNumberIsLeftOut) {
  copy_model(t1_model());
  std::vector<ModelRecord> records{{"IDENT", {2, 200, 0, 0}, {}}};
  for (const float i : {1.0f, 2.0f, 3.0f})
    records.push_back({"GELMNT2", {i, 0, i == 2.0f ? 0.0f : 1.0f, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 10 * i, 0, 0}, {}});
  records.push_back({"IEND", {1.0f}, {}});
  write_model("T200.FEM", records, true);
  ASSERT_EQ(transfer(200), 0);
  EXPECT_EQ(hierarchy_count(), 3);
  EXPECT_EQ(fetch("HIERARCH", 1).words, (std::vector<float>{11, 1, 200, 1, 2, 1, 1, 3, 2, 0, 4}));
  EXPECT_EQ(fetch("HIERARCH", 2).words, (std::vector<float>{8, 2, 1, 1, 1, 2, 1, 0}));
  EXPECT_EQ(fetch("HIERARCH", 3).status, 7306);
  EXPECT_EQ(fetch("HIERARCH", 4).words, (std::vector<float>{8, 4, 1, 2, 1, 4, 1, 0}));
  const std::array<std::array<float, 4>, 4> shift30{{{1, 0, 0, 30}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  EXPECT_EQ(rsuptran(4), record_of({18, 1}, shift30));
  std::vector<std::int32_t> list(4, -1);
  std::int32_t n = -1, ierr = 99;
  select(0);
  GESLST(1, list, n, ierr);
  EXPECT_EQ(ierr, 0);
  list.resize(static_cast<std::size_t>(std::max(n, 0)));
  EXPECT_EQ(list, (std::vector<std::int32_t>{2, 4}));
}

// A second transfer closes the first working database and starts afresh.
TEST_F(ModelTransfer, ASecondTransferReplacesTheFirstDatabase) {
  copy_model(t1_model());
  copy_model(toolkit_data("T100.FEM"));
  ASSERT_EQ(transfer(100), 0);
  ASSERT_EQ(hierarchy_count(), 3);
  ASSERT_EQ(transfer(1), 0);
  EXPECT_EQ(hierarchy_count(), 1);
  EXPECT_EQ(fetch("HIERARCH", 1).words, (std::vector<float>{8, 1, 1, 1, 1, 1, 1, 0}));
}

TEST_F(ModelTransfer, MissingOrEmptyModelFileIsReportedAndFails) {
  test::write_file("T8.FEM", "");
  for (const std::int32_t top : {7, 8}) {
    SCOPED_TRACE(top);
    EXPECT_EQ(transfer(top), -1);
    const std::string name = "T" + std::to_string(top) + ".FEM";
    EXPECT_EQ(count_printed("Cannot read " + name), 1u);
    EXPECT_EQ(count_printed("ERROR FROM TRANSFERRING SUPERELEMENT " + std::to_string(top)), 1u);
  }
  EXPECT_EQ(count_printed("GEOKAQ: Error from KAFHIR, IERR =   -1"), 2u);
}

// A top of two assemblies of 600 connections each would give the hierarchy
// 1203 superelements: refused before any of them is read.
TEST_F(ModelTransfer, AHierarchyLargerThanTheTablesIsRefused) {
  auto assembly = [](float level, float number, float lower, std::int32_t connections) {
    std::vector<ModelRecord> records{{"IDENT", {level, number, 0.0f, 0.0f}, {}}};
    for (std::int32_t i = 1; i <= connections; ++i)
      records.push_back({"GELMNT2", {static_cast<float>(i), 0, lower, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {}});
    records.push_back({"IEND", {1.0f}, {}});
    return records;
  };
  write_model("T60.FEM", assembly(3, 60, 50, 2), true);
  write_model("T50.FEM", assembly(2, 50, 1, 600), true);
  EXPECT_EQ(transfer(60), -1);
  EXPECT_EQ(count_printed("THE HIERARCHY HOLDS MORE THAN 1024 SUPERELEMENTS"), 1u);
}

// A top file that carries the hierarchy records of its model: the listed
// superelements are read once per superelement number, and the one without
// data of its own gets an IDENT record made from its hierarchy record.
TEST_F(ModelTransfer, ModelCarryingItsOwnHierarchyIsCompletedFromTheListedFiles) {
  copy_model(t1_model());
  copy_model(toolkit_data("T500.FEM"));
  ASSERT_EQ(transfer(500), 0);
  EXPECT_EQ(hierarchy_count(), 3);
  ASSERT_EQ(select(2), 0);
  EXPECT_EQ(fetch("GCOORD", 4).words, (std::vector<float>{5, 4, 20, 0, 50}));
  EXPECT_EQ(fetch("RSUPTRAN", 1).words, record_of({18, 1}, kShift));
  ASSERT_EQ(select(3), 0);
  EXPECT_EQ(fetch("IDENT", 1).words, (std::vector<float>{4, 1, 1, 0}));
  EXPECT_EQ(fetch("RSUPTRAN", 1).words, record_of({18, 1}, kTurnZ));
  EXPECT_EQ(fetch("GCOORD", 4).status, 7309);  // its data are those of reference 2
}

// A top file whose own hierarchy lists more superelements than the transfer
// reads is refused, not read in part.
TEST_F(ModelTransfer, OwnHierarchyLargerThanTheListIsRefused) {
  const std::int32_t lower = kMaxHierarchySuperelements;  // with the top one more than the list holds
  std::vector<float> top{static_cast<float>(8 + lower), 1, 700, 1, 2, 1, 1, static_cast<float>(lower)};
  for (std::int32_t r = 2; r <= lower + 1; ++r) top.push_back(static_cast<float>(r));
  std::vector<ModelRecord> records{{"IDENT", {2, 700, 0, 0}, {}}, {"HIERARCH", top, {}}};
  for (std::int32_t r = 2; r <= lower + 1; ++r)
    records.push_back({"HIERARCH", {8, static_cast<float>(r), 5, 0, 1, static_cast<float>(r), 1, 0}, {}});
  records.push_back({"IEND", {1.0f}, {}});
  write_model("T700.FEM", records, true);
  EXPECT_EQ(transfer(700), -1);
  EXPECT_EQ(count_printed("GEOKAQ: Error from KAFGLS, IERR =    1"), 1u);
  EXPECT_EQ(count_printed("THE HIERARCHY HOLDS MORE THAN 1024 SUPERELEMENTS"), 1u);
  EXPECT_EQ(count_printed("Cannot read T5.FEM"), 0u);
}

// More distinct superelement numbers than KAFKAQ keeps track of: refused
// rather than written past its table.
TEST_F(HierarchyTest, KafkaqRefusesMoreSuperelementNumbersThanItsTableHolds) {
  open_empty_database();
  std::vector<std::int32_t> list;
  for (std::int32_t r = 1; r <= kMaxSuperelementNumbers + 1; ++r) {
    ASSERT_EQ(store_hierarch(r, 1000 + r, 1, 1, {}), 0);
    list.push_back(r);
  }
  std::int32_t ierr = 99;
  KAFKAQ(list, static_cast<std::int32_t>(list.size()), "ONE", "NONE", "KEEP", "", "FEM", "NONE", kDatabase, kModelUnit,
         -1, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(count_printed("ERROR FROM KAFKAQ, MORE THAN 1000 SUPERELEMENT NUMBERS IN THE HIERARCHY"), 1u);
}

}  // namespace
}  // namespace torvi
