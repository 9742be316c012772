// Element properties of model T1 and variants: reference-record fields and
// their per-node lists, section records and their sizes and areas worked by
// hand, beam lengths with eccentric ends, and property records chosen by
// selectors.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model_fixture.hpp"
#include "toolkit/element_properties.hpp"
#include "toolkit/geometry.hpp"

namespace torvi {
namespace {

using test::rec;

class ElementProperties : public test::ModelTest {
 protected:
  // T1 with element 3's references as per-node lists: GEONO -2 (a list
  // although not -1) with sections 2, 2; FIXNO 0; ECCNO -1 with
  // eccentricities 1 and 0; TRANSNO -1 with axes 2, 2. Further sections for
  // the size and area table, and a concept with its selectors.
  void build() {
    test::Records model = test::t1_records();
    test::replace(model, rec("GELREF1", {3.0f, 7.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -2.0f, 0.0f, -1.0f, -1.0f,
                                         2.0f, 2.0f, 1.0f, 0.0f, 2.0f, 2.0f}));
    model.push_back(rec("GECCEN", {1.0f, 0.0f, 0.0f, -0.5f}));
    model.push_back(rec("GBARM", {3.0f, 2.0f, 1.0f, 3.0f}));
    model.push_back(rec("GIORH", {4.0f, 1.0f, 0.02f, 0.5f, 0.04f, 0.5f, 0.04f}));
    model.push_back(rec("GBOX", {5.0f, 1.0f, 0.1f, 0.1f, 0.1f, 2.0f}));
    model.push_back(rec("GCHAN", {6.0f, 0.4f, 0.01f, 0.1f, 0.02f}));
    model.push_back(rec("GLSEC", {7.0f, 0.3f, 0.02f, 0.4f, 0.03f}));
    model.push_back(rec("GUSYI", {8.0f, 1.0f, 0.02f, 0.4f, 0.2f, 0.03f, 0.6f, 0.5f, 0.04f}));
    model.push_back(rec("GBEAMG", {9.0f, 0.0f, 0.25f, 0.0f}));
    model.push_back(rec("GPIPE", {10.0f, 0.8f, 1.0f, 0.0f}));
    model.push_back(rec("SCONPLIS", {1.0f, 1.0f, 1.0f, 1.0f}));
    model.push_back(rec("SCONPLIS", {2.0f, 1.0f, 3.0f, 1.0f}));
    model.push_back(rec("SPROSELE", {1.0f, 3.0f, 5.0f, 1.0f, 2.0f, 1.0f, 5.0f, 2.0f}));
    model.push_back(rec("SPROHYDR", {1.0f, 0.0f, 10.5f, 20.5f, 30.5f}));
    model.push_back(rec("SPROHYDR", {2.0f, 0.0f, 40.5f}));
    model.push_back(rec("SPROSECT", {1.0f, 0.0f, 99.0f}));
    build_single(model);
    open_model();
    GEOCUR(1, 1);
  }

  struct Values {
    std::int32_t ierr = 99, nval = -1;
    std::vector<std::int32_t> v;
  };
  static Values field(const char* option, std::int32_t element, std::int32_t mxval = 8) {
    Values r;
    std::array<std::int32_t, 8> ival{};
    ival.fill(-77);
    KAFGF1(option, element, mxval, r.nval, ival, r.ierr);
    for (std::int32_t k = 0; k < r.nval && k < 8; ++k) r.v.push_back(ival[static_cast<std::size_t>(k)]);
    return r;
  }
};

TEST_F(ElementProperties, ReferenceFieldsAndPerNodeLists) {
  build();
  // Before any record: no data to reuse.
  EXPECT_EQ(field("MATNO", 0).ierr, -3);
  const Values geo = field("GEONO", 1);
  EXPECT_EQ(geo.ierr, 0);
  EXPECT_EQ(geo.v, (std::vector<std::int32_t>{1}));
  // The record is kept for element 0.
  EXPECT_EQ(field("matno", 0).v, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(field("TRANS", 0).v, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(field("MAT", 3).v, (std::vector<std::int32_t>{7}));
  EXPECT_EQ(field("M", 0).ierr, -2);  // MATNO or MINTNO
  EXPECT_EQ(field("WIDTH", 0).ierr, -2);

  // Lists: GEONO words 14-15; FIXNO 0 has none; ECCNO words 16-17; TRANSNO
  // after both lists, words 18-19.
  EXPECT_EQ(field("GEONO", 0).v, (std::vector<std::int32_t>{2, 2}));
  const Values fix = field("FIXNO", 0, 0);
  EXPECT_EQ(fix.ierr, 0);  // no values, no check of MXVAL
  EXPECT_EQ(fix.nval, 0);
  EXPECT_EQ(field("ECCNO", 0).v, (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(field("TRANSNO", 0).v, (std::vector<std::int32_t>{2, 2}));
  const Values cut = field("ECCNO", 0, 1);
  EXPECT_EQ(cut.ierr, 1);
  EXPECT_EQ(cut.v, (std::vector<std::int32_t>{1}));
  const Values none = field("ECCNO", 0, 0);
  EXPECT_EQ(none.ierr, -6);
  EXPECT_EQ(none.nval, 0);
  EXPECT_EQ(count_printed("KAFGF1 called with illegal value of MXVAL:       0. The value must be"), 1u);
  EXPECT_EQ(field("GEONO", 9).ierr, -1);  // no such element
  EXPECT_EQ(field("GEONO", 0).ierr, -3);  // and nothing to reuse after it
}

TEST_F(ElementProperties, ListsAfterTwoNegativeFields) {
  // Beam element 1 (nodes 1 and 2) with GEONO, FIXNO and ECCNO all per-node
  // lists: words 14-15, 16-17 and 18-19; eccentricity 1 at its second end.
  test::Records model = test::t1_records();
  test::replace(model, rec("GELREF1", {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f, -1.0f, 1.0f,
                                       1.0f, 1.0f, 5.0f, 6.0f, 0.0f, 1.0f}));
  model.push_back(rec("GECCEN", {1.0f, 0.0f, 0.0f, -0.5f}));
  build_single(model);
  open_model();
  GEOCUR(1, 1);
  EXPECT_EQ(field("ECCNO", 1).v, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(field("FIXNO", 0).v, (std::vector<std::int32_t>{5, 6}));
  EXPECT_EQ(field("TRANSNO", 0).v, (std::vector<std::int32_t>{1}));
  // End 1 at (0, 0, 0); end 2 at (0, 0, 50) moved by (0, 0, -0.5).
  float length = -1.0f;
  std::array<float, 6> ends{};
  std::int32_t ierr = 99;
  KAFLEN(1, length, ends, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ends, (std::array<float, 6>{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 49.5f}));
  EXPECT_EQ(length, 49.5f);
}

// GELREF1 of element 1 says its eccentricities are a per-node list (ECCNO
// -1) but ends before the list: both readers refuse it.
TEST_F(ElementProperties, AMissingEccentricityListIsRefused) {
  test::Records model = test::t1_records();
  test::replace(model, rec("GELREF1", {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -1.0f, 1.0f}));
  model.push_back(rec("GECCEN", {1.0f, 0.0f, 0.0f, -0.5f}));
  build_single(model);
  open_model();
  GEOCUR(1, 1);
  EXPECT_EQ(field("ECCNO", 1).ierr, -1);
  float length = -1.0f;
  std::array<float, 6> ends{};
  std::int32_t ierr = 99;
  KAFLEN(1, length, ends, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(length, 0.0f);
}

TEST_F(ElementProperties, SectionSizesAndAreas) {
  build();
  struct Case {
    std::int32_t section;
    float size, area;
    const char* name;
  };
  // Worked by hand from the record words.
  const Case cases[] = {
      {1, 1.0f, 0.1492257f, "GPIPE"},     // (pi/2)(1.0 + 0.9) 0.05
      {2, 0.5f, 0.0301593f, "GPIPE"},     // (pi/2)(0.5 + 0.46) 0.02
      {10, 1.0f, 0.2827433f, "GPIPE"},    // no thickness: (pi/4)(1.0 - 0.64)
      {3, 3.0f, 4.0f, "GBARM"},           // max(2, 1, 3, sqrt 8); 2 x 2
      {4, -1.1180340f, 0.0584f, "GIORH"}, // diagonal sqrt 1.25 > 1; 0.0184 + 0.02 + 0.02
      {5, 2.2360680f, 0.56f, "GBOX"},     // sqrt 5; 2 - 1.8 x 0.8
      {6, 0.4123106f, 0.0076f, "GCHAN"},  // sqrt 0.17; 0.004 + 0.0036
      {7, 0.5f, 0.0174f, "GLSEC"},        // sqrt 0.25; 0.0054 + 0.012
      {8, 1.2206556f, 0.0546f, "GUSYI"},  // sqrt(0.7^2 + 1); 0.0186 + 0.012 + 0.024
      {9, -999999.0f, 0.25f, "GBEAMG"},
      {99, -999999.0f, 0.0f, ""},
  };
  for (const Case& c : cases) {
    float size = 0.0f, area = -1.0f;
    std::array<char, 8> name{};
    GEOSEC(c.section, size, area, name);
    EXPECT_NEAR(size, c.size, 2e-6f * std::fabs(c.size)) << c.section;
    EXPECT_NEAR(area, c.area, 2e-6f) << c.section;
    EXPECT_EQ(trim_text(text_view(name)), c.name) << c.section;
  }

  // The dictionary search finds section 4 in GIORH, the general beam last.
  std::array<float, 32> record{};
  std::array<char, 8> name{};
  std::int32_t nwr = -1;
  KAFSEC("SECTION", 4, name, nwr, record, 32);
  EXPECT_EQ(trim_text(text_view(name)), "GIORH");
  EXPECT_EQ(nwr, 8);
  KAFSEC("SECTION", 9, name, nwr, record, 32);
  EXPECT_EQ(trim_text(text_view(name)), "GBEAMG");
  KAFSEC("GPIPE", 4, name, nwr, record, 32);
  EXPECT_EQ(nwr, 0);
  EXPECT_EQ(trim_text(text_view(name)), "");
  KAFSEC("NOSUCH", 4, name, nwr, record, 32);
  EXPECT_EQ(nwr, 0);
  EXPECT_EQ(count_printed("KAFSEC called with illegal value of OPTION: NOSUCH"), 1u);
}

TEST_F(ElementProperties, BeamLengthsWithEccentricEnds) {
  build();
  float length = -1.0f;
  std::array<float, 6> ends{};
  std::int32_t ierr = 99;
  KAFLEN(2, length, ends, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(length, 70.0f);
  EXPECT_EQ(ends, (std::array<float, 6>{0.0f, 0.0f, 50.0f, 0.0f, 0.0f, 120.0f}));
  // Element 3: end 1 moved by eccentricity 1 (0, 0, -0.5), end 2 none.
  KAFLEN(3, length, ends, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ends, (std::array<float, 6>{0.0f, 0.0f, 49.5f, 20.0f, 0.0f, 50.0f}));
  EXPECT_NEAR(length, std::sqrt(400.25f), 1e-5f);
  KAFLEN(7, length, ends, ierr);
  EXPECT_NE(ierr, 0);
  EXPECT_EQ(length, 0.0f);
  EXPECT_EQ(count_printed("when processing datatype GELMNT1"), 1u);
}

TEST_F(ElementProperties, PropertiesChosenBySelectors) {
  build();
  std::array<float, 8> data{};
  std::int32_t ndata = -1, ierr = 99;
  // Selector 1 chooses hydrodynamic sets 1 and 2 and section set 1.
  GETCAT(1, "SPROHYDR", data, 8, ndata, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(ndata, 4);
  EXPECT_EQ(std::vector<float>(data.begin(), data.begin() + 4), (std::vector<float>{10.5f, 20.5f, 30.5f, 40.5f}));
  GETCAT(1, "SPROSECT", data, 8, ndata, ierr);
  EXPECT_EQ(ndata, 1);
  EXPECT_EQ(data[0], 99.0f);
  GETCAT(1, "SPROHYDR", data, 3, ndata, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(count_printed("NDATA NOW GREATER THAN NRARR !"), 1u);
  GETCAT(7, "SPROHYDR", data, 8, ndata, ierr);  // no such list
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ndata, 0);
  GETCAT(2, "SPROHYDR", data, 8, ndata, ierr);  // a pair of kind 3
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(count_printed("Only selectors are treated in SCONPLIS"), 1u);
}

TEST_F(ElementProperties, NonBeamHasNoLength) {
  test::Records model = test::t1_records();
  test::replace(model, rec("GELMNT1", {12.0f, 2.0f, 2.0f, 0.0f, 2.0f, 3.0f, 0.0f, 0.0f}));
  build_single(model);
  open_model();
  GEOCUR(1, 1);
  float length = -1.0f;
  std::array<float, 6> ends{};
  ends.fill(7.0f);
  std::int32_t ierr = 99;
  KAFLEN(2, length, ends, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(length, 0.0f);
  EXPECT_EQ(ends[0], 7.0f);
  EXPECT_EQ(count_printed("Element number       12 has no length since it is not a beam"), 1u);
}

}  // namespace
}  // namespace torvi
