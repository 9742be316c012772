// A pass of the load phase over models of the working database: the first
// load case of each type from the model or the LONO input, the same numbers
// in every pass and depth, eliminated types, the example jacket and a folder
// that refuses the loads file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "load_phase_fixture.hpp"
#include "toolkit/model_database_fixture.hpp"

namespace torvi {
namespace {

using test::file_records;
using test::rec;
using test::record_names;
using test::Records;

const std::string kInitialLoadCase = "    THE INITIAL LOAD CASE NUMBER ON THE LOAD FILE IS          :";
const std::string kHighestLoadCase = "    THE HIGHEST LOAD CASE NUMBER ON THE FEM INTERFACE FILE IS :";
const std::string kOverlap = " *** WARNING *** LOADCASE NUMBERS WILL OVERLAP ON THE FEM INTERFACE FILE AND THE LOAD FILE";

// The model's own node loads up to load case HIGHEST.
Records t1_with_loads(float highest) {
  Records model = test::t1_records();
  model.push_back(rec("BNLOAD", {3.0f, 1.0f, 0.0f, 0.0f, 2.0f, 6.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
  model.push_back(rec("BNLOAD", {highest, 1.0f, 0.0f, 0.0f, 2.0f, 6.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
  return model;
}

class LoadPass : public test::LoadPhaseTest {
 protected:
  // Top superelement 100 holding type 2 twice (model load cases up to 5) and
  // type 3 once (up to 12), walked in the order 2, 3.
  void build_two_types() {
    const std::array<std::array<float, 3>, 3> identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    store_superelement(1, {rec("IDENT", {2.0f, 100.0f, 0.0f, 0.0f}), hierarch(1, 100, 1, 2, 1, {2, 3, 4}),
                           hierarch(2, 2, 1, 1, 1, {}), hierarch(3, 3, 1, 1, 1, {}), hierarch(4, 2, 2, 1, 1, {})});
    for (const auto& [ref, highest, shift] : {std::tuple{2, 5.0f, 0.0f}, std::tuple{3, 12.0f, 40.0f},
                                              std::tuple{4, 5.0f, 80.0f}}) {
      Records data = t1_with_loads(highest);
      data.push_back(matrix_record("RSUPTRAN", 1, identity, {-shift, 0.0f, 0.0f}));
      store_superelement(ref, data);
    }
    open_model();
  }
};

TEST_F(LoadPass, InitialLoadCaseFollowsTheModelOrTheLonoInput) {
  build_single(t1_with_loads(12.0f));
  open_model();
  struct Case {
    std::int32_t lono;
    const char* initial;
    bool overlap;
  };
  for (const Case& c : {Case{0, "        13", false}, Case{5, "         5", true}, Case{12, "        12", true},
                        Case{13, "        13", false}}) {
    ANCTRL.LCINI = c.lono;
    const std::size_t before = printed().size();
    ASSERT_EQ(pass(), 0) << c.lono;
    const auto all = printed();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has(" STRUCTURE LOADS:")) << c.lono;
    EXPECT_TRUE(has(" SUPERELEMENT TYPE  :         1")) << c.lono;
    EXPECT_TRUE(has(kHighestLoadCase + "        12")) << c.lono;
    EXPECT_TRUE(has(kInitialLoadCase + c.initial)) << c.lono;
    EXPECT_EQ(has(kOverlap), c.overlap) << c.lono;
    EXPECT_TRUE(has(" SUPERELEMENT TYPE NO   1   INDEX  1  (   3 BASIC ELEMENTS,   3 MEMBERS AND    4 NODES,"
                    "  1 ACTUAL SUPERELEMENTS OF THAT TYPE )"))
        << c.lono;
    EXPECT_TRUE(has("     MAXIMUM VALID NO. OF BASIC ELEMENTS OR NODES:   NMEMB1=       3 NNOD1=       4"));
    EXPECT_EQ(phase_.LCINI, std::stoi(c.initial)) << c.lono;
    EXPECT_EQ(ANCTRL.LCINI, c.lono) << "the input is kept";
    EXPECT_EQ(record_names(file_records("L1.FEM")), (std::vector<std::string>{"IDENT", "DATE", "IEND"}));
  }
}

TEST_F(LoadPass, EveryPassAndDepthNumbersAsTheFirstPassPrinted) {
  build_two_types();
  ANCTRL.ISETOP = 3;
  RUNCTL.NSTAT = 10;
  MEMTAB.counters.NDEPTH = 2;
  // Two depths of a design-load run: pass 1 prints, pass 2 writes the files.
  for (std::int32_t depth = 1; depth <= 2; ++depth) {
    DPTHTB.IDEPTH = depth;
    for (const bool second : {false, true}) {
      phase_.LFPASS = second;
      phase_.PRPASS = !second;
      ASSERT_EQ(pass(), 0) << depth << second;
      EXPECT_EQ(phase_.LCINI, 13) << "the top type's first load case, depth " << depth;
      EXPECT_EQ(phase_.type.ISETYP, 3);
      EXPECT_EQ(phase_.type.NLC, 20);
    }
  }
  // Type 2 starts at 6 and type 3 at 13 at both depths.
  EXPECT_EQ(count_lines(kInitialLoadCase + "         6"), 2u);
  EXPECT_EQ(count_lines(kInitialLoadCase + "        13"), 2u);
  EXPECT_EQ(count_lines(" SUPERELEMENT TYPE NO   2   INDEX  2  (   3 BASIC ELEMENTS,   3 MEMBERS AND    4 NODES,"
                        "  2 ACTUAL SUPERELEMENTS OF THAT TYPE )"),
            2u);
  for (const char* file : {"L2.FEM", "L3.FEM"}) {
    EXPECT_EQ(record_names(file_records(file)), (std::vector<std::string>{"IDENT", "DATE", "IEND"})) << file;
    EXPECT_FALSE(std::filesystem::exists(std::string(file) + ".bak")) << file;
  }
  EXPECT_EQ(ANCTRL.LCINI, 0);
}

TEST_F(LoadPass, AnEliminatedTypeGetsNothingAndTheOthersAreUnaffected) {
  build_two_types();
  WAVDEF.NSELI = 1;
  WAVDEF.SELI[0] = 2.0f;
  ASSERT_EQ(pass(), 0);
  EXPECT_TRUE(printed_line(" SUPERELEMENT TYPE NO   2 IS ELIMINATED. NO LOADS OR ADDED MASS CALCULATED."));
  EXPECT_FALSE(printed_line(" SUPERELEMENT TYPE  :         2"));
  EXPECT_FALSE(std::filesystem::exists("L2.FEM"));
  EXPECT_TRUE(printed_line(" SUPERELEMENT TYPE  :         3"));
  EXPECT_EQ(record_names(file_records("L3.FEM")), (std::vector<std::string>{"IDENT", "DATE", "IEND"}));
}

TEST_F(LoadPass, ConductorCardsAreRefused) {
  std::int32_t ierr = 0;
  CLOA84(ierr);
  EXPECT_EQ(ierr, -1);
}

// The example jacket read from its model file.
class JacketPass : public test::ModelDatabaseTest {
 protected:
  void SetUp() override {
    ModelDatabaseTest::SetUp();
    copy_model(std::filesystem::path(TORVI_EXAMPLES_DIR) / "jacket" / "T1.FEM");
    std::int32_t ierr = 0;
    GEOKAQ("", 1, kDatabase, kModelUnit, ierr);
    ASSERT_EQ(ierr, 0);
    GEOSET("", kDatabase, kDatabase, ierr);
    ASSERT_EQ(ierr, 0);
    test::prepare_load_phase(phase_, kPrintUnit);
  }
  void TearDown() override {
    ModelDatabaseTest::TearDown();
    reset_input_areas();
  }
  LoadPhase phase_;
};

TEST_F(JacketPass, EveryBeamOfTheJacketIsWalkedAndItsLoadsFileWritten) {
  std::int32_t ierr = 99;
  SLOA84(phase_, ierr);
  ASSERT_EQ(ierr, 0);
  const auto lines = printed();
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  // 38 nodes and 104 beams (MODEL.TAB); every node is the end of a beam.
  EXPECT_TRUE(has(" SUPERELEMENT TYPE NO   1   INDEX  1  ( 104 BASIC ELEMENTS, 104 MEMBERS AND   38 NODES,"
                  "  1 ACTUAL SUPERELEMENTS OF THAT TYPE )"));
  EXPECT_TRUE(has("     MAXIMUM VALID NO. OF BASIC ELEMENTS OR NODES:   NMEMB1=     104 NNOD1=      38"));
  EXPECT_EQ(phase_.tables.MEMBEX.size(), 0u) << "released at the end of the type";
  EXPECT_EQ(record_names(file_records("L1.FEM")), (std::vector<std::string>{"IDENT", "DATE", "IEND"}));
}

TEST_F(JacketPass, AFolderThatRefusesTheLoadsFileFailsThePassAndKeepsTheOlderFile) {
  // As in the loads-file tests: read-only, and a non-empty folder in the way
  // of the temporary file so that root is refused as well.
  std::filesystem::create_directories("OUT/L1.FEM.tmp/keep");
  test::write_file("OUT/L1.FEM", "AN OLDER LOADS FILE\n");
  std::filesystem::permissions("OUT", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  assign_text(ANCTRL.FWAV, "OUT/");
  std::int32_t ierr = 99;
  SLOA84(phase_, ierr);
  std::filesystem::permissions("OUT", std::filesystem::perms::owner_all);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(test::read_file("OUT/L1.FEM"), "AN OLDER LOADS FILE\n");
  const auto lines = printed();
  const std::vector<std::string> tail(lines.end() - 9, lines.end());
  EXPECT_EQ(tail[1], " *** ERROR OPENING LOADS INTERFACE FILE :");
  EXPECT_EQ(tail[4], " *** ERROR RETURN FROM NEWTYP");
  EXPECT_EQ(tail[5], "     ERROR FLAG =    -2");
  EXPECT_EQ(tail[7], " *** ERROR RETURN FROM SLOA84");
  EXPECT_EQ(tail[8], "     ERROR FLAG =    -1");
  // No occurrence was walked.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("INDEX") != std::string::npos; }), 0);
}

}  // namespace
}  // namespace torvi
