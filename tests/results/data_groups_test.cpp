#include "results/data_groups.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/test_support.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/results_state.hpp"
#include "results/slot_table.hpp"
#include "runtime/runtime_state.hpp"

namespace torvi {
namespace {

struct Lookup {
  std::int32_t IND = -1, NREF = -1, IREC = -1, IERR = -1;
};

Lookup for_reading(std::string_view name) {
  Lookup r;
  IDGI73(name, r.IND, r.NREF, r.IREC, r.IERR);
  return r;
}

Lookup for_writing(std::string_view name) {
  Lookup r;
  IDGO73(name, r.IND, r.NREF, r.IREC, r.IERR);
  return r;
}

void expect_lookup(const Lookup& r, std::int32_t IND, std::int32_t NREF, std::int32_t IREC,
                   std::int32_t IERR, std::string_view what) {
  EXPECT_EQ(r.IND, IND) << what;
  EXPECT_EQ(r.NREF, NREF) << what;
  EXPECT_EQ(r.IREC, IREC) << what;
  EXPECT_EQ(r.IERR, IERR) << what;
}

// Takes slot k for a database file.
void take_slot(std::int32_t k, std::int32_t file) {
  assign_text(RFTAB.FTYPE[static_cast<std::size_t>(k - 1)], "QUELBA");
  RFPTAB.FILNO[static_cast<std::size_t>(k - 1)] = file;
}

// Fills header slot k and counts it in use.
void add_header(std::int32_t k, std::string_view name, std::int32_t file, std::int32_t code) {
  assign_text(RFTAB.PTNAME[static_cast<std::size_t>(k)], name);
  header_word(k, kIFTAB) = file;
  header_word(k, kNRTAB) = code;
  RFPTAB.NPTAB = std::max(RFPTAB.NPTAB, k);
}

class DataGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_runtime_state();
    reset_results_state();
  }
  void TearDown() override {
    io::close_all_units();
    reset_results_state();
  }
};

// The codes of the named groups, grouped by code as the data-group list of
// the result records gives them: a second listing of the same table.
TEST_F(DataGroupsTest, PredefinedTableAgreesWithTheListByCode) {
  struct Group {
    std::int32_t code;
    std::vector<std::string_view> names;
  };
  const std::vector<Group> groups = {
      {0, {"CPDATA", "GGELDES", "CADATA", "ASTR", "RSUMMASS"}},
      {1, {"AMATRIX", "HIERARCH", "HSUPTRAN", "HSUPSTAT", "AMDFREQ", "SCONCEPT", "SCONMESH",
           "SCONPLIS", "SPROSELE", "SPROSECT", "SPROMATR", "SPROSEGM", "SPROHYDR", "SPROCODE",
           "SPROORIE", "SPROECCE", "SPROPILE", "SPROSOIL", "RSUMLOAD", "RSUMREAC", "WDRESREF"}},
      {3, {"AMDSTIFF", "AMDMASS", "AMDDAMP", "AMDLOAD", "GSETMEMB", "AMDDISP", "AMDACCL",
           "AMDVELO"}},
      {20, {"IDENT", "GBEAMG", "GIORH", "GUSYI", "GCHAN", "GBOX", "GPIPE", "GBARM", "GTONP",
            "MISOSEL", "MISOPL", "MISOHL", "MISOHNL", "MISOEML", "MISOAL", "MORSMEL", "MORSSEL",
            "MAXSPR", "MAXDMP", "MGSPRNG", "MGDAMP", "BLDEP", "GLMASS", "BROT", "MORSSOL", "ACFD",
            "GDOBO", "GLSEC", "GIORHR", "GCHANR", "GLSECR", "MSHGLSP", "MGLMASS", "MGLDAMP",
            "MGMASS", "MCNT"}},
      {21, {"GCOORD", "GELREF1", "GELTH", "ADDATA", "BNBCD", "BQDP", "BNDOF", "BNTRCOS", "GELMNT2",
            "GELINT", "GCROINT", "GECCEN", "GUNIVEC", "GELSTRP", "BELFIX", "MTRSOL", "MTRMEL",
            "MTRSEL", "GSLAYER", "GSLPLATE", "GSLSTIFF", "GSEPSPEC", "GECC", "BRIGDI", "BRIGVE"}},
      {22, {"AME", "BSELL", "BNWALO", "BEWALO1"}},
      {31, {"GNODE", "GELMNT1", "BEMASS1", "BEDRAG1"}},
      {40, {"DATE", "TEXT"}},
      {41, {"TDNODE", "TDELEM", "TDRESREF", "TDSERIES", "TDSUPNAM", "TDSETNAM", "TDLOAD",
            "TDSECT", "TDMATER", "TSLAYER", "TDSCONC"}},
      {51, {"BNMASS", "BGRAV", "BRIGAC", "BNIEQ"}},
      {52, {"BNDISPL", "BNLOAD", "BEUSLO", "BEUVLO", "BELLO2", "BELOAD1", "BEISTE", "BNTEMP",
            "BNINCO", "BNACCLO", "BELLAX", "BNLOAX"}},
  };
  const auto& table = predefined_data_groups();
  std::size_t listed = 0;
  for (const auto& g : groups) {
    for (const auto name : g.names) {
      const std::int32_t slot = find_predefined_group(name);
      ASSERT_GT(slot, 0) << name;
      EXPECT_EQ(table.codes[static_cast<std::size_t>(slot - 1)], g.code) << name;
      ++listed;
    }
  }
  EXPECT_EQ(listed, 132u);
  EXPECT_EQ(table.count, 200);

  std::size_t named = 0;
  for (std::size_t i = 0; i < table.names.size(); ++i) {
    if (text_length(text_view(table.names[i])) > 0) {
      ++named;
    } else {
      EXPECT_EQ(table.codes[i], 0) << "slot " << i + 1;
    }
  }
  EXPECT_EQ(named, 132u);
  // Spot checks of slot positions.
  EXPECT_EQ(find_predefined_group("IDENT"), 1);
  EXPECT_EQ(find_predefined_group("BNLOAD"), 42);
  EXPECT_EQ(find_predefined_group("TSLAYER"), 100);
  EXPECT_EQ(find_predefined_group("SPROSOIL"), 144);
  EXPECT_EQ(find_predefined_group("WDRESREF"), 161);
}

// Without any pointer table the lookups answer from the predefined table.
TEST_F(DataGroupsTest, PredefinedAndUnknownNamesWithoutHeaders) {
  struct Case {
    std::string_view name;
    std::int32_t NREF, IREC, IERR;
  };
  const std::vector<Case> cases = {
      {"BNLOAD", 2, 5, 7309},  {"GNODE", 1, 3, 7309},    {"GNODE   ", 1, 3, 7309},
      {"HIERARCH", 1, 0, 7309}, {"IDENT", 0, 2, 7309},   {"TDSECT", 1, 4, 7309},
      {"AMDSTIFF", 3, 0, 7309}, {"HIERARCHY", 1, 0, 7309},  // compared as 8 characters
      {"", 0, 0, 7309},          // the first blank slot (44) matches
      {"NOSUCH", 0, 0, 7331},   {"gnode", 0, 0, 7331},
  };
  for (const auto& c : cases) {
    expect_lookup(for_reading(c.name), 0, c.NREF, c.IREC, c.IERR, c.name);
    expect_lookup(for_writing(c.name), 0, c.NREF, c.IREC, c.IERR, c.name);
  }
}

// Input file 11 in slot 1, output file 12 in slot 2, a third file 13.
TEST_F(DataGroupsTest, HeadersOfTheInputFileBeforeTheOutputFile) {
  take_slot(1, 11);
  take_slot(2, 12);
  take_slot(3, 13);
  RFPTAB.INSEL = 1;
  RFPTAB.OUTSEL = 2;
  add_header(1, "GNODE", 12, 131);
  add_header(2, "GNODE", 11, 31);
  add_header(3, "MYGROUP", 13, 222);
  add_header(4, "OUTONLY", 12, 21);
  add_header(5, "MYGROUP", 13, 253);
  add_header(6, "BNLOAD", 13, 52);

  // Headers on both files: the input file's for reading, the output's for writing.
  expect_lookup(for_reading("GNODE"), 19, 1, 3, 0, "GNODE in");
  EXPECT_EQ(RFPTAB.LASTIN, 2);
  expect_lookup(for_writing("GNODE"), 1, 1, 3, 0, "GNODE out");
  EXPECT_EQ(RFPTAB.LASTOU, 1);
  // Only on the output file: reading finds it there.
  expect_lookup(for_reading("OUTONLY"), 55, 1, 2, 0, "OUTONLY");
  // Not predefined, only on a third file: unknown for reading; for writing the
  // code of the last such header.
  expect_lookup(for_reading("MYGROUP"), 0, 0, 0, 7331, "MYGROUP in");
  expect_lookup(for_writing("MYGROUP"), 0, 3, 5, 7309, "MYGROUP out");
  // Predefined with a header only on a third file: the predefined code.
  expect_lookup(for_reading("BNLOAD"), 0, 2, 5, 7309, "BNLOAD in");
  expect_lookup(for_writing("BNLOAD"), 0, 2, 5, 7309, "BNLOAD out");
}

TEST_F(DataGroupsTest, RememberedHitIsUsedOnlyWhileItStillFits) {
  take_slot(1, 11);
  RFPTAB.INSEL = 1;
  add_header(1, "GCOORD", 11, 21);
  add_header(2, "GNODE", 11, 31);
  expect_lookup(for_reading("GNODE"), 19, 1, 3, 0, "first");
  EXPECT_EQ(RFPTAB.LASTIN, 2);

  // The remembered header now belongs to another data group: searched afresh.
  assign_text(RFTAB.PTNAME[2], "GELMNT1");
  add_header(3, "GNODE", 11, 31);
  expect_lookup(for_reading("GNODE"), 37, 1, 3, 0, "moved");
  EXPECT_EQ(RFPTAB.LASTIN, 3);

  // A header beyond the count in use is found only as the remembered hit.
  RFPTAB.NPTAB = 2;
  RFPTAB.LASTIN = 0;
  expect_lookup(for_reading("GNODE"), 0, 1, 3, 7309, "not in use");
}

TEST_F(DataGroupsTest, NoSelectedFileMeansNoHeaderIsFound) {
  add_header(1, "GNODE", 0, 31);
  expect_lookup(for_reading("GNODE"), 0, 1, 3, 7309, "reading");
  add_header(2, "MINE", 5, 41);
  expect_lookup(for_writing("MINE"), 0, 1, 4, 7309, "writing");
}

TEST_F(DataGroupsTest, TraceLinesFromPrintSwitchFour) {
  test::ScratchDir dir;
  io::OpenOptions options;
  options.file = "trace.lis";
  ASSERT_EQ(io::open_unit(6, options), 0);
  take_slot(1, 11);
  RFPTAB.INSEL = 1;
  add_header(2, "GNODE", 11, 31);

  RFPTAB.IPRINT = 3;
  for_reading("GNODE");
  RFPTAB.IPRINT = 4;
  for_reading("GNODE");
  for_writing("BNLOAD");
  for_reading("NOSUCH");
  ASSERT_EQ(io::close_unit(6), 0);

  EXPECT_EQ(test::read_file("trace.lis"),
            "     Pointer table, IDGR: GNODE  IND:  19  NREF: 1  IREC: 3\n"
            "     Predefined data group, IDGR: BNLOAD  NREF: 2  IREC: 5\n"
            "     Unknown data group type, IDGR: NOSUCH\n");
}

}  // namespace
}  // namespace torvi
