// The structure side of a run from end to end: model interface files read
// into the working database by GEOKAQ, the database selected by GEOSET, and
// the elements, nodes, sections and placements walked as the load pass walks
// them. Expected values are worked by hand from the fixture files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "model_database_fixture.hpp"
#include "platform/fixed_text.hpp"
#include "toolkit/element_properties.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/model_database.hpp"

namespace torvi {
namespace {

class ModelRoad : public test::ModelDatabaseTest {
 protected:
  void read_model(const std::filesystem::path& file, std::int32_t top) {
    copy_model(file);
    std::int32_t ierr = 0;
    GEOKAQ("", top, kDatabase, kModelUnit, ierr);
    ASSERT_EQ(ierr, 0);
    GEOSET("", kDatabase, kDatabase, ierr);
    ASSERT_EQ(ierr, 0);
  }

  // The number of superelement types and the facts of type 1.
  struct Types {
    std::int32_t ntype = 0, number = 0, nocc = 0, nelem = 0, nnode = 0, lchigh = -1;
    bool operator==(const Types&) const = default;
  };
  static Types first_type() {
    Types t;
    GEONUM(t.ntype);
    GEOSEL(1, t.number, t.nocc, t.nelem, t.nnode, t.lchigh);
    return t;
  }

  static std::array<float, 3> node(std::int32_t internal, std::int32_t expected_external) {
    std::array<float, 3> xyz{};
    std::int32_t ext = -1;
    GEONOD(internal, ext, xyz);
    EXPECT_EQ(ext, expected_external);
    return xyz;
  }
};

void expect_near(const std::array<float, 3>& got, const std::array<float, 3>& want) {
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-4f) << "component " << k;
}

TEST_F(ModelRoad, OneSuperelementModelFileIsWalkedAsWritten) {
  read_model(t1_model(), 1);

  // One type: superelement 1, one occurrence, 3 elements, 4 nodes, no loads.
  EXPECT_EQ(first_type(), (Types{1, 1, 1, 3, 4, 0}));
  EXPECT_EQ(GEOMOD.INDOCC[0], 1001);

  GEOCUR(1, 1);
  for (std::size_t k = 0; k < 16; ++k) EXPECT_EQ(GEOMOD.TRANSF[k], k % 5 == 0 ? 1.0f : 0.0f) << k;

  // Element 3 is the brace from node 2 (external 102) to node 4 (external 104).
  std::int32_t ext = 0, type = 0, nnod = 0;
  std::array<std::int32_t, 27> nodes{};
  GEOELE(3, ext, type, nnod, nodes);
  EXPECT_EQ(ext, 13);
  EXPECT_EQ(type, 15);
  ASSERT_EQ(nnod, 2);
  EXPECT_EQ(nodes[0], 2);
  EXPECT_EQ(nodes[1], 4);
  expect_near(node(4, 104), {20.0f, 0.0f, 50.0f});
  expect_near(node(3, 103), {0.0f, 0.0f, 120.0f});

  // Pipe sections: outer diameter dy and area (pi/2)(dy + di) t.
  const double pi = std::acos(-1.0);
  struct Section {
    std::int32_t number;
    double dy, di, t;
  };
  for (const Section s : {Section{1, 1.0, 0.9, 0.05}, Section{2, 0.5, 0.46, 0.02}}) {
    float dim = 0, area = 0;
    std::array<char, 8> name{};
    GEOSEC(s.number, dim, area, name);
    EXPECT_FLOAT_EQ(dim, static_cast<float>(s.dy)) << s.number;
    EXPECT_NEAR(area, pi / 2 * (s.dy + s.di) * s.t, 1e-6) << s.number;
    EXPECT_EQ(trim_text(text_view(name)), "GPIPE");
  }

  // Element 2 runs from z 50 to z 120; element 3 from (0,0,50) to (20,0,50).
  for (const auto& [element, length] : {std::pair{2, 70.0f}, std::pair{3, 20.0f}}) {
    float len = 0;
    std::array<float, 6> ends{};
    std::int32_t ierr = -1;
    KAFLEN(element, len, ends, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_FLOAT_EQ(len, length) << element;
  }

  // The brace's reference record: geometry (section) 2 and unit vector 2.
  std::int32_t nval = 0, ierr = -1;
  std::array<std::int32_t, 4> values{};
  KAFGF1("GEONO", 3, 4, nval, values, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(nval, 1);
  EXPECT_EQ(values[0], 2);
  KAFGF1("TRANSNO", 3, 4, nval, values, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(nval, 1);
  EXPECT_EQ(values[0], 2);
}

// T100.FEM places two occurrences of T1. Its GELMNT2 records carry the upper
// three rows of each placement, column by column:
//   occurrence 1: unit rotation, translation (100, 0, 0);
//   occurrence 2: columns (0,1,0), (-1,0,0), (0,0,1), translation (0, 50, -10).
// The placement maps global to local coordinates, l = R g + t, so a node of
// the occurrence lies globally at g = R^T (l - t).
TEST_F(ModelRoad, PlacedOccurrencesGiveTheirNodesInGlobalCoordinates) {
  copy_model(t1_model());
  read_model(toolkit_data("T100.FEM"), 100);

  // One type, superelement 1, in two occurrences, with the data of T1.
  ASSERT_EQ(first_type(), (Types{1, 1, 2, 3, 4, 0}));
  EXPECT_EQ(GEOMOD.INDOCC[0], 1001);
  EXPECT_EQ(GEOMOD.INDOCC[1], 1002);

  GEOCUR(1, 1);
  expect_near(node(4, 104), {20.0f - 100.0f, 0.0f, 50.0f});
  expect_near(node(3, 103), {-100.0f, 0.0f, 120.0f});

  GEOCUR(1, 2);
  // Node 4: l - t = (20, -50, 60); R^T rows (0,1,0), (-1,0,0), (0,0,1).
  expect_near(node(4, 104), {-50.0f, -20.0f, 60.0f});
  // Node 3: l - t = (0, -50, 130).
  expect_near(node(3, 103), {-50.0f, 0.0f, 130.0f});
  // The rotation handed to the load pass is the transpose of TRANSF's, R.
  std::array<float, 9> rot{};
  ZERIDA(rot);
  const std::array<float, 9> r_by_columns{0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (std::size_t k = 0; k < 9; ++k) EXPECT_NEAR(rot[k], r_by_columns[k], 1e-6f) << k;
}

}  // namespace
}  // namespace torvi
