// The example jacket model (examples/jacket/T1.FEM) read into the working
// database and walked as the load pass walks it, compared with the table that
// its generator wrote beside it (MODEL.TAB): counts, node coordinates, element
// ends, sections with their pipe sizes, and local-axis vectors.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model_database_fixture.hpp"
#include "platform/fixed_text.hpp"
#include "toolkit/element_properties.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/model_database.hpp"

namespace torvi {
namespace {

// Checks the example jacket model, as transferred into the working database, against the table its
// generator wrote beside it. read_table parses that table into one map per record kind, keyed by
// number. The fixture's SetUp checks the table's COUNTS line against the map sizes, then copies
// T1.FEM in and runs GEOKAQ and GEOSET, so each fixture test starts on a built, opened database.
// The tests call GEOCUR for occurrence 1 of type 1 before walking nodes, elements and sections by
// internal number. A last test reruns the generator and compares its files with the committed
// ones.
const std::filesystem::path kExample = TORVI_EXAMPLES_DIR "/jacket";

struct ModelTable {
  struct Element {
    std::int32_t node1 = 0, node2 = 0, section = 0, transno = 0;
  };
  std::array<std::size_t, 3> counts{};           // nodes, elements, sections
  std::map<std::int32_t, std::array<float, 3>> nodes;     // external number: x, y, z
  std::map<std::int32_t, Element> elements;               // external number
  std::map<std::int32_t, std::array<float, 3>> sections;  // number: di, dy, t
  std::map<std::int32_t, std::array<float, 3>> univecs;   // number: x, y, z
};

// The first word of each line picks the map; blank lines and unknown kinds are skipped. A repeated
// number overwrites the earlier entry, which shrinks its map and makes the COUNTS check in SetUp
// fail.
ModelTable read_table(const std::filesystem::path& file) {
  ModelTable t;
  std::istringstream in(test::read_file(file));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    std::int32_t n = 0;
    if (kind == "COUNTS") {
      words >> t.counts[0] >> t.counts[1] >> t.counts[2];
    } else if (kind == "NODE") {
      // The comma operator reads the number into n before n is used as the key, and operator[]
      // adds a zeroed entry for it.
      auto& p = t.nodes[(words >> n, n)];
      words >> p[0] >> p[1] >> p[2];
    } else if (kind == "ELEMENT") {
      auto& e = t.elements[(words >> n, n)];
      words >> e.node1 >> e.node2 >> e.section >> e.transno;
    } else if (kind == "SECTION") {
      auto& s = t.sections[(words >> n, n)];
      words >> s[0] >> s[1] >> s[2];
    } else if (kind == "UNIVEC") {
      auto& v = t.univecs[(words >> n, n)];
      words >> v[0] >> v[1] >> v[2];
    }
  }
  return t;
}

void expect_near(const std::array<float, 3>& got, const std::array<float, 3>& want, const std::string& what) {
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-4f) << what << " component " << k;
}

class ExampleModel : public test::ModelDatabaseTest {
 protected:
  void SetUp() override {
    ModelDatabaseTest::SetUp();
    table_ = read_table(kExample / "MODEL.TAB");
    // A fatal failure here skips the test body, so no test runs on a table whose COUNTS line
    // disagrees with its records.
    ASSERT_EQ(table_.counts, (std::array<std::size_t, 3>{table_.nodes.size(), table_.elements.size(),
                                                          table_.sections.size()}));
    copy_model(kExample / "T1.FEM");
    std::int32_t ierr = 0;
    // GEOKAQ transfers the model with top superelement 1; it must succeed before GEOSET sets up
    // access to the database.
    GEOKAQ("", 1, kDatabase, kModelUnit, ierr);
    ASSERT_EQ(ierr, 0);
    GEOSET("", kDatabase, kDatabase, ierr);
    ASSERT_EQ(ierr, 0);
  }

  // Only the external number is kept. GEONOD reads the occurrence chosen by the last GEOCUR.
  static std::int32_t external_node(std::int32_t internal) {
    std::int32_t ext = 0;
    std::array<float, 3> xyz{};
    GEONOD(internal, ext, xyz);
    return ext;
  }

  // ierr starts at -9, so a call that never sets it still fails the check. Any nval other than 1
  // yields 0, which then shows up as a value mismatch.
  static std::int32_t reference_field(const char* option, std::int32_t element) {
    std::int32_t nval = 0, ierr = -9;
    std::array<std::int32_t, 1> value{};
    KAFGF1(option, element, 1, nval, value, ierr);
    EXPECT_EQ(ierr, 0) << option << " of element " << element;
    return nval == 1 ? value[0] : 0;
  }

  ModelTable table_;
};

TEST_F(ExampleModel, OneSuperelementWithTheNodesOfTheTable) {
  std::int32_t ntype = 0, number = 0, nocc = 0, nelem = 0, nnode = 0, lchigh = -1;
  GEONUM(ntype);
  EXPECT_EQ(ntype, 1);
  GEOSEL(1, number, nocc, nelem, nnode, lchigh);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(nocc, 1);
  EXPECT_EQ(static_cast<std::size_t>(nelem), table_.counts[1]);
  ASSERT_EQ(static_cast<std::size_t>(nnode), table_.counts[0]);
  EXPECT_EQ(lchigh, 0);

  GEOCUR(1, 1);
  std::set<std::int32_t> seen;
  for (std::int32_t i = 1; i <= nnode; ++i) {
    std::int32_t ext = 0;
    std::array<float, 3> xyz{};
    GEONOD(i, ext, xyz);
    ASSERT_TRUE(table_.nodes.contains(ext)) << "internal node " << i << " external " << ext;
    expect_near(xyz, table_.nodes[ext], "node " + std::to_string(ext));
    seen.insert(ext);
  }
  // The loop runs over exactly as many internal nodes as the table lists. Equal sizes therefore
  // mean no external number was met twice.
  EXPECT_EQ(seen.size(), table_.nodes.size());
}

TEST_F(ExampleModel, BeamsJoinTheTableNodesWithTheirSectionsAndLocalAxes) {
  GEOCUR(1, 1);
  std::set<std::int32_t> seen;
  // Internal element numbers are taken to run from 1 up to the table's element count.
  for (std::int32_t i = 1; i <= static_cast<std::int32_t>(table_.counts[1]); ++i) {
    std::int32_t ext = 0, type = 0, nnod = 0;
    std::array<std::int32_t, 27> nodes{};
    GEOELE(i, ext, type, nnod, nodes);
    ASSERT_TRUE(table_.elements.contains(ext)) << "internal element " << i;
    const ModelTable::Element& want = table_.elements[ext];
    EXPECT_EQ(type, 15) << ext;
    ASSERT_EQ(nnod, 2) << ext;
    EXPECT_EQ(external_node(nodes[0]), want.node1) << ext;
    EXPECT_EQ(external_node(nodes[1]), want.node2) << ext;
    EXPECT_EQ(reference_field("GEONO", i), want.section) << ext;
    EXPECT_EQ(reference_field("TRANSNO", 0), want.transno) << ext;
    seen.insert(ext);
  }
  EXPECT_EQ(seen.size(), table_.elements.size());
}

TEST_F(ExampleModel, PipeSectionsAndLocalAxisVectorsAreThoseOfTheTable) {
  GEOCUR(1, 1);
  for (const auto& [number, size] : table_.sections) {
    // The table lists di, dy and t for each section.
    const auto [di, dy, t] = size;
    float dim = 0.0f, area = 0.0f;
    std::array<char, 8> name{};
    GEOSEC(number, dim, area, name);
    EXPECT_EQ(trim_text(text_view(name)), "GPIPE") << number;
    EXPECT_FLOAT_EQ(dim, dy) << number;
    // Area of a pipe wall from its mean diameter: pi (dy + di)/2 t.
    EXPECT_NEAR(area, std::acos(-1.0) / 2.0 * (dy + di) * t, 1e-6) << number;
  }
  for (const auto& [number, v] : table_.univecs) {
    const Fetched f = fetch("GUNIVEC", number);
    ASSERT_EQ(f.status, 0) << number;
    // The vector sits in words 2 to 4, so the record needs at least five words.
    ASSERT_GE(f.words.size(), 5u);
    expect_near({f.words[2], f.words[3], f.words[4]}, v, "GUNIVEC " + std::to_string(number));
  }
}

// The committed model and table are what the generator writes now.
TEST(ExampleModelGenerator, WritesTheCommittedFilesAgain) {
  // The test is skipped when python3 cannot be run.
  if (std::system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "python3 is not available";
  test::ScratchDir dir;
  // The generator writes into "."; the outputs are then read back by bare file name beside the
  // committed copies.
  const std::string command = "python3 '" + (kExample / "make_model.py").string() + "' .";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* file : {"T1.FEM", "MODEL.TAB"})
    EXPECT_EQ(test::read_file(file), test::read_file(kExample / file)) << file;
}

}  // namespace
}  // namespace torvi
