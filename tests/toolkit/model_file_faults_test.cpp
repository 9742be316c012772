// Model files that a careless or damaged writer could leave: numbers far
// beyond what the file holds, impossible declarations, and hierarchies that
// name themselves. Each is refused at once with a message naming the record
// or the superelement, and a large sound model still reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "model_database_fixture.hpp"
#include "toolkit/geometry.hpp"

namespace torvi {
namespace {

using test::ModelDatabaseTest;

class ModelFileFaults : public ModelDatabaseTest {
 protected:
  std::int32_t transfer(std::int32_t top) {
    std::int32_t ierr = 0;
    GEOKAQ("", top, kDatabase, kModelUnit, ierr);
    return ierr;
  }
  // True when one printed line holds every one of TEXTS.
  bool printed_together(const std::vector<std::string>& texts) const {
    for (const std::string& line : printed()) {
      bool all = true;
      for (const std::string& t : texts) all = all && line.find(t) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
};

// One-file models, each line as written in the fixed columns of the file.
TEST_F(ModelFileFaults, ValuesBeyondWhatTheFileHoldsAreRefusedNamingRecordAndValue) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> message;  // texts of one printed line
  };
  const std::string ident = "IDENT     1.00000000E+00  1.00000000E+00  1.00000000E+00  0.00000000E+00\n";
  const std::string iend = "IEND                1.00\n";
  const std::vector<Case> cases{
      {"element internal number 1e9",
       ident + "GELMNT1   1.10000000E+01  1.00000000E+09  1.50000000E+01  0.00000000E+00\n" +
           "          1.00000000E+00  2.00000000E+00\n" + iend,
       {"GELMNT1", "1000000000"}},
      {"declaration of 1e9 entries",
       ident + "GUSERREC -4.00000000E+00  1.00000000E+00  1.00000000E+09  0.00000000E+00\n" + iend,
       {"GUSERREC", "1000000000"}},
      {"declaration of five reference values",
       "XZ       -4.00000000E+00  5.00000000E+00  0.00000000E+00  0.00000000E+00\n", {"XZ", "5"}},
      {"load case beyond the file",
       "BNLOAD    3.00000000E+09  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
       "          2.00000000E+00  6.00000000E+00  1.00000000E+00  2.00000000E+00\n"
       "IEND                0.00\n",
       {"BNLOAD", "3000000000"}},
      {"declaration code beyond any code",
       "BNLOAD   -4.00000000E+00  5.40000000E+21  1.00000000E+01  6.00000000E+00\n"
       "IEND                0.00\n",
       {"BNLOAD", "5.4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file("T1.FEM", c.file);
    EXPECT_EQ(transfer(1), -1);
    EXPECT_TRUE(printed_together(c.message));
    EXPECT_EQ(count_printed("ERROR FROM TRANSFERRING SUPERELEMENT 1"), 1u);
    io::close_all_units();
    test::write_file("print.lis", "");
    io::OpenOptions options;
    options.file = "print.lis";
    ASSERT_EQ(io::open_unit(kPrintUnit, options), 0);
  }
}

// A superelement that names itself, or an assembly above it, among its lower
// superelements: refused before any lower file is read twice.
TEST_F(ModelFileFaults, HierarchyCyclesAreRefusedNamingTheSuperelement) {
  auto assembly = [](float number, float lower) {
    return std::vector<ModelRecord>{{"IDENT", {2.0f, number, 0.0f, 0.0f}, {}},
                                    {"GELMNT2", {1, 0, lower, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {}},
                                    {"IEND", {1.0f}, {}}};
  };
  write_model("T40.FEM", assembly(40, 40), true);
  EXPECT_EQ(transfer(40), -1);
  EXPECT_EQ(count_printed("SUPERELEMENT 40 CONTAINS ITSELF"), 1u);
  EXPECT_EQ(count_printed("Superelement reference 0 should not be used"), 0u);
  EXPECT_EQ(count_printed("MORE THAN 1024"), 0u);

  write_model("T60.FEM", assembly(60, 50), true);
  write_model("T50.FEM", assembly(50, 60), true);
  EXPECT_EQ(transfer(60), -1);
  EXPECT_EQ(count_printed("SUPERELEMENT 60 CONTAINS ITSELF"), 1u);
  EXPECT_EQ(count_printed("Superelement reference 0 should not be used"), 0u);
}

// A model of 500,000 elements, one line each: read whole, with its last
// element in place.
TEST_F(ModelFileFaults, AModelOfHalfAMillionElementsStillReads) {
  constexpr int kElements = 500000;
  {
    std::ofstream out("T1.FEM");
    out << "IDENT     1.00000000E+00  1.00000000E+00  1.00000000E+00  0.00000000E+00\n";
    char line[80];
    for (int i = 1; i <= kElements; ++i) {
      std::snprintf(line, sizeof line, "GELMNT1 %16.8E%16.8E%16.8E%16.8E\n", double(i + 10), double(i), 15.0, 0.0);
      out << line;
    }
    out << "IEND                1.00\n";
  }
  ASSERT_EQ(transfer(1), 0);
  ASSERT_EQ(select(1), 0);
  const Fetched last = fetch("GELMNT1", kElements);
  ASSERT_EQ(last.status, 0);
  EXPECT_EQ(last.words, (std::vector<float>{5.0f, float(kElements + 10), float(kElements), 15.0f, 0.0f}));
}

}  // namespace
}  // namespace torvi
