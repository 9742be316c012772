// The loads interface file and the nodal load accumulator: the file written
// byte for byte against one worked by hand from the record layout, the
// records of two water depths, the numbering of the accumulator's load cases,
// the line-load records of an element load array and the refused open.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/loads/load_cases.hpp"
#include "analysis/loads/loads_file.hpp"
#include "analysis/loads/nodal_loads.hpp"
#include "load_phase_fixture.hpp"
#include "runtime/data_write_failure.hpp"

namespace torvi {
namespace {

using test::file_records;
using test::FileRecord;
using test::record_names;

class LoadsFile : public test::LoadPhaseTest {
 protected:
  std::int32_t open_type(std::int32_t type, std::int32_t nlc, std::int32_t nnod, std::int32_t ndof) {
    std::int32_t ierr = 99;
    NEWTYP(type, nlc, nnod, ndof, 0, kNodalLoadFile, kept_, loads_, ierr);
    return ierr;
  }
  std::int32_t end_type(std::int32_t type, std::int32_t lcini, std::int32_t nlc, std::int32_t nnod,
                        std::int32_t ndof) {
    std::int32_t ierr = 99;
    ENDTYP(type, lcini, nlc, nnod, ndof, 0, kNodalLoadFile, kept_, loads_, ierr);
    return ierr;
  }
  std::int32_t add(std::int32_t ilc, std::int32_t inod, std::int32_t nlc, std::int32_t nnod,
                   std::vector<float> values) {
    std::int32_t ierr = 0;
    NODELO(ilc, inod, nlc, nnod, 0, static_cast<std::int32_t>(values.size()), values, kNodalLoadFile, kept_,
           ierr);
    return ierr;
  }

  KeptNodeRecords kept_;  // the node records the accumulator keeps in memory
  OutputFile loads_;      // the loads file NEWTYP opened
};

// The four identification lines of the DATE record with their values masked:
// labels in columns 9 and 39, values of 20 columns from 19 and 53.
std::string masked_date_line(const std::string& left, const std::string& right) {
  std::string line(8, ' ');
  line += left + std::string(10 - left.size(), ' ') + std::string(20, '#');
  line += right + std::string(14 - right.size(), ' ') + std::string(20, '#');
  return line;
}

// The file as the end of the run leaves it, its identification lines masked.
std::string masked_file(const std::string& file) {
  put_outputs_in_place();
  std::istringstream in(test::read_file(file));
  std::string out;
  std::size_t n = 0;
  for (std::string line; std::getline(in, line); ++n) {
    if (n >= 2 && n <= 5) line = test::mask_columns(test::mask_columns(line, 19, 20), 53, 20);
    out += line + "\n";
  }
  return out;
}

TEST_F(LoadsFile, TwoEndLoadsOnOneNodeGiveTheHandWrittenFile) {
  const std::size_t before = printed().size();
  ASSERT_EQ(open_type(1, 2, 3, 6), 0);
  EXPECT_EQ(add(2, 2, 2, 3, {0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 0.0f}), 0);
  EXPECT_EQ(add(2, 2, 2, 3, {0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 0.0f}), 0);
  ASSERT_EQ(end_type(1, 1, 2, 3, 6), 0);
  const std::string expected =
      "IDENT     1.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "DATE      1.00000000E+00  0.00000000E+00  4.00000000E+00  7.20000000E+01\n" +
      masked_date_line("DATE:", "TIME:") + "\n" + masked_date_line("PROGRAM:", "VERSION:") + "\n" +
      masked_date_line("COMPUTER:", "INSTALLATION:") + "\n" + masked_date_line("USER:", "ACCOUNT:") + "\n" +
      "BNLOAD    2.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          2.00000000E+00  6.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          2.00000000E+03  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "IEND      0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n";
  EXPECT_EQ(masked_file("L1.FEM"), expected);
  EXPECT_EQ(printed().size(), before);
}

TEST_F(LoadsFile, TwoDepthsShareOneHeadAndOneEndAndAnOlderFileIsKept) {
  test::write_file("L4.FEM", "AN OLDER LOADS FILE\n");
  MEMTAB.counters.NDEPTH = 2;
  for (std::int32_t depth = 1; depth <= 2; ++depth) {
    DPTHTB.IDEPTH = depth;
    ASSERT_EQ(open_type(4, 1, 2, 6), 0) << depth;
    // Depth 1 loads node 1, depth 2 node 2: the accumulator starts from
    // zeros at every depth.
    EXPECT_EQ(add(1, depth, 1, 2, {float(depth), 0.0f, 0.0f, 0.0f, 0.0f, -0.5f}), 0);
    ASSERT_EQ(end_type(4, 7, 1, 2, 6), 0) << depth;
  }
  // The older file is kept as it was until the end of the run.
  EXPECT_EQ(test::read_file("L4.FEM"), "AN OLDER LOADS FILE\n");
  const auto records = file_records("L4.FEM");
  EXPECT_EQ(test::read_file("L4.FEM.bak"), "AN OLDER LOADS FILE\n");
  EXPECT_EQ(record_names(records), (std::vector<std::string>{"IDENT", "DATE", "BNLOAD", "BNLOAD", "IEND"}));
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].words, (std::vector<float>{1, 4, 0, 0}));
  EXPECT_EQ(records[2].words, (std::vector<float>{7, 1, 0, 0, 1, 6, 1, 0, 0, 0, 0, -0.5f}));
  EXPECT_EQ(records[3].words, (std::vector<float>{7, 1, 0, 0, 2, 6, 2, 0, 0, 0, 0, -0.5f}));
}

TEST_F(LoadsFile, LoadCaseNumbersOfOccurrencesDepthsAndSteps) {
  // 3 occurrences x 2 depths x 10 steps: index j = ((ISEL-1) 2 + IDEPTH-1) 10
  // + ISTAT, number LCINI + j - 1.
  struct Case {
    std::int32_t isel, idepth, istat, number;
  };
  for (const Case& c : {Case{1, 1, 1, 13}, Case{1, 1, 10, 22}, Case{1, 2, 1, 23}, Case{2, 1, 1, 33},
                        Case{2, 1, 10, 42}, Case{2, 2, 5, 47}, Case{3, 2, 10, 72}})
    EXPECT_EQ(load_case_number(13, c.isel, c.idepth, c.istat, 2, 10), c.number)
        << c.isel << " " << c.idepth << " " << c.istat;

  // The end loads of occurrence 2 at depth 1 go to load cases 33 to 42 of
  // the file (LCINI 13 + 20 to + 29); node 3 of 3 at index 60 ends the area.
  constexpr std::int32_t kNlc = 60;
  ASSERT_EQ(open_type(1, kNlc, 3, 6), 0);
  for (std::int32_t istat = 1; istat <= 10; ++istat)
    ASSERT_EQ(add(load_case_number(1, 2, 1, istat, 2, 10), 1, kNlc, 3, {0, 0, float(istat), 0, 0, 0}), 0);
  EXPECT_EQ(add(kNlc, 3, kNlc, 3, {0, 0, 0, 0, 0, 9}), 0);
  EXPECT_EQ(add(kNlc + 1, 3, kNlc, 3, {1, 0, 0, 0, 0, 0}), -1);
  EXPECT_EQ(add(1, 4, kNlc, 3, {1, 0, 0, 0, 0, 0}), -1);
  ASSERT_EQ(end_type(1, 13, kNlc, 3, 6), 0);
  std::vector<std::vector<float>> loads;
  for (const FileRecord& r : file_records("L1.FEM"))
    if (r.name == "BNLOAD") loads.push_back(r.words);
  ASSERT_EQ(loads.size(), 11u);
  for (std::int32_t istat = 1; istat <= 10; ++istat) {
    const auto& w = loads[static_cast<std::size_t>(istat - 1)];
    EXPECT_EQ(w[0], float(32 + istat));
    EXPECT_EQ(w[4], 1.0f);
    EXPECT_EQ(w[8], float(istat));
  }
  EXPECT_EQ(loads[10], (std::vector<float>{72, 1, 0, 0, 3, 6, 0, 0, 0, 0, 0, 9}));
  EXPECT_EQ(count_printed(" *** ERROR RETURN FROM NODELO"), 2u);
}

// The accumulator keeps the records of the nodes it added to last in memory:
// with more nodes than it keeps, addressed forwards and backwards, and with
// the transfers traced for a while (every block then read and written on the
// work file), every end load still reaches the loads file once.
TEST_F(LoadsFile, EveryEndLoadIsSummedWhateverTheOrderOfTheNodes) {
  constexpr std::int32_t kNodes = 20;
  ASSERT_EQ(open_type(1, 2, kNodes, 6), 0);
  for (std::int32_t i = 1; i <= kNodes; ++i) ASSERT_EQ(add(1, i, 2, kNodes, {float(i), 0, 0, 0, 0, 0}), 0);
  for (std::int32_t i = kNodes; i >= 1; --i) {
    ASSERT_EQ(add(1, i, 2, kNodes, {float(i), 0, 0, 0, 0, 0}), 0);
    ASSERT_EQ(add(2, i, 2, kNodes, {0, 0, 0, 0, 0, 0.25f}), 0);
  }
  const std::int32_t untraced = KELE.IPSWMD;
  KELE.IPSWMD = 1;
  ASSERT_EQ(add(2, 1, 2, kNodes, {0, 0, 0, 0, 0, 0.25f}), 0);
  KELE.IPSWMD = untraced;
  ASSERT_EQ(add(2, 1, 2, kNodes, {0, 0, 0, 0, 0, 0.25f}), 0);
  ASSERT_EQ(end_type(1, 1, 2, kNodes, 6), 0);
  std::vector<std::vector<float>> loads;
  for (const FileRecord& r : file_records("L1.FEM"))
    if (r.name == "BNLOAD") loads.push_back(r.words);
  ASSERT_EQ(loads.size(), 2u * kNodes);
  for (std::int32_t i = 1; i <= kNodes; ++i) {
    const float moment = i == 1 ? 0.75f : 0.25f;
    EXPECT_EQ(loads[static_cast<std::size_t>(2 * i - 2)],
              (std::vector<float>{1, 1, 0, 0, float(i), 6, 2.0f * float(i), 0, 0, 0, 0, 0}));
    EXPECT_EQ(loads[static_cast<std::size_t>(2 * i - 1)],
              (std::vector<float>{2, 1, 0, 0, float(i), 6, 0, 0, 0, 0, 0, moment}));
  }
}

TEST_F(LoadsFile, ThreeFreedomsAndSpecialOptionFive) {
  struct Case {
    std::int32_t ndof, option5;
    std::vector<std::string> names;
    std::vector<float> load;  // words of the BNLOAD record
  };
  const Case cases[] = {
      {3, 0, {"IDENT", "DATE", "BNLOAD", "IEND"}, {1, 1, 0, 0, 2, 3, 1.5f, -2, 0.25f, 0, 0, 0}},
      {6, 1, {"IDENT", "DATE", "IEND"}, {}},
      {6, 2, {"IDENT", "DATE", "BNLOAD", "IEND"}, {1, 1, 0, 0, 2, 6, 1.5f, -2, 0.25f, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    MEMTAB.OPTI[4] = c.option5;
    ASSERT_EQ(open_type(1, 1, 2, c.ndof), 0);
    std::vector<float> v(static_cast<std::size_t>(c.ndof), 0.0f);
    v[0] = 1.5f, v[1] = -2.0f, v[2] = 0.25f;
    EXPECT_EQ(add(1, 2, 1, 2, v), 0);
    ASSERT_EQ(end_type(1, 1, 1, 2, c.ndof), 0);
    const auto records = file_records("L1.FEM");
    EXPECT_EQ(record_names(records), c.names) << c.ndof << " " << c.option5;
    if (!c.load.empty() && records.size() == 4) {
      EXPECT_EQ(records[2].words, c.load);
    }
  }
}

TEST_F(LoadsFile, ElementLoadArrayGivesOneLineLoadPerSegment) {
  // Four points on an element of length 40; points 2 and 3 lie 2 ulps
  // (1.9e-6) apart, below 1e-6 x 40, so that segment gives no record.
  const float x3 = 15.0000019073486328125f;
  for (const bool complex : {false, true}) {
    std::vector<float> q{7.4f, 12.0f, complex ? 1.0f : 0.0f, 4.0f, 40.0f, 0.0f, 15.0f, x3, 30.0f};
    for (int k = 1; k <= 4; ++k) q.insert(q.end(), {float(k), 10.0f * k, 100.0f * k});
    if (complex)
      for (int k = 1; k <= 4; ++k) q.insert(q.end(), {-float(k), -10.0f * k, -100.0f * k});
    std::filesystem::remove("E.FEM");
    io::OpenOptions options;
    options.file = "E.FEM";
    options.status = io::OpenStatus::New;
    ASSERT_EQ(io::open_unit(20, options), 0);
    std::int32_t ierr = 0;
    const OutputFile file{20, true};
    WBEL84(1, file, q, ierr);
    // One point: nothing.
    WBEL84(1, file, std::vector<float>{7, 12, 0, 1, 40, 0, 1, 2, 3}, ierr);
    io::close_unit(20);
    EXPECT_EQ(ierr, 0);
    const auto records = file_records("E.FEM");
    ASSERT_EQ(records.size(), 2u) << complex;
    std::vector<float> first{7, 1, float(complex), 1, 12, 0, 25, 6, 0, 1, 10, 100, 2, 20, 200};
    std::vector<float> last{7, 1, float(complex), 1, 12, x3, 10, 6, 0, 3, 30, 300, 4, 40, 400};
    if (complex) {
      first.insert(first.end(), {-1, -10, -100, -2, -20, -200, 0, 0, 0});
      last.insert(last.end(), {-3, -30, -300, -4, -40, -400, 0, 0, 0});
    } else {
      first.push_back(0);
      last.push_back(0);
    }
    EXPECT_EQ(records[0].name, "BELOAD1");
    EXPECT_EQ(records[0].words, first) << complex;
    EXPECT_EQ(records[1].words, last) << complex;
  }
}

// The open loads file travels in the handle NEWTYP fills: the loads-file unit
// of the analysis control words and the form of its format switch. A record
// written through the handle lands in the type's file in that form, and
// ENDTYP empties the handle when it closes the file. Unformatted lines are
// records of the 8-character name and four little-endian reals, each framed
// by its length, 24, in four bytes before and after.
TEST_F(LoadsFile, TheHandleCarriesTheUnitAndFormOfTheOpenFile) {
  struct Case {
    std::int32_t unit;
    bool formatted;
  };
  const std::vector<float> q{3, 9, 0, 2, 10, 0, 10, 1, 2, 3, 4, 5, 6};
  for (const Case c : {Case{4, true}, Case{17, false}}) {
    ANCTRL.model_unit = c.unit;
    ANCTRL.formatted_loads = c.formatted;
    ASSERT_EQ(open_type(2, 1, 1, 6), 0);
    EXPECT_EQ(loads_.unit, c.unit);
    EXPECT_EQ(loads_.formatted, c.formatted);
    std::int32_t ierr = 0;
    WBEL84(0, loads_, q, ierr);
    EXPECT_EQ(ierr, 0);
    ASSERT_EQ(end_type(2, 1, 1, 1, 6), 0);
    EXPECT_EQ(loads_.unit, 0);
    if (c.formatted) {
      const auto records = file_records("L2.FEM");
      EXPECT_EQ(record_names(records), (std::vector<std::string>{"IDENT", "DATE", "BELOAD1", "IEND"}));
      ASSERT_EQ(records.size(), 4u);
      EXPECT_EQ(records[2].words, (std::vector<float>{3, 1, 0, 0, 9, 0, 0, 6, 0, 1, 2, 3, 4, 5, 6, 0}));
      continue;
    }
    put_outputs_in_place();
    const std::string bytes = test::read_file("L2.FEM");
    auto line = [](std::string_view name, std::array<float, 4> words) {
      std::string r{24, 0, 0, 0};
      r += std::string(name) + std::string(8 - name.size(), ' ');
      for (const float w : words) r += std::string(reinterpret_cast<const char*>(&w), 4);
      return r + std::string{24, 0, 0, 0};
    };
    ASSERT_GE(bytes.size(), 64u);
    EXPECT_EQ(bytes.substr(0, 32), line("IDENT", {1, 2, 0, 0}));
    EXPECT_EQ(bytes.substr(bytes.size() - 32), line("IEND", {0, 0, 0, 0}));
    const std::string beload = line("BELOAD1", {3, 1, 0, 0}) + line("", {9, 0, 0, 6}) + line("", {0, 1, 2, 3}) +
                               line("", {4, 5, 6, 0});
    EXPECT_EQ(bytes.substr(bytes.size() - 32 - beload.size(), beload.size()), beload);
  }
}

// A folder that refuses the new file: the older file must survive. Folder
// permissions do not bind root, so the folder also holds a non-empty folder
// under the temporary name, which no user can replace by the new file.
TEST_F(LoadsFile, AFolderThatRefusesTheFileLeavesTheOlderFileUnchanged) {
  std::filesystem::create_directories("OUT/L1.FEM.tmp/keep");
  test::write_file("OUT/L1.FEM", "AN OLDER LOADS FILE\n");
  std::filesystem::permissions("OUT", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  assign_text(ANCTRL.FWAV, "OUT/");
  const std::size_t before = printed().size();
  const std::int32_t ierr = open_type(1, 1, 2, 6);
  std::filesystem::permissions("OUT", std::filesystem::perms::owner_all);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(test::read_file("OUT/L1.FEM"), "AN OLDER LOADS FILE\n");
  const auto all = printed();
  const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  ASSERT_EQ(lines.size(), 8u);
  // First the file and the cause, which the run keeps to end with status 1
  // and name first on standard error; then the routine's own lines.
  const std::string cause = "Error opening OUT/L1.FEM.tmp: ";
  EXPECT_TRUE(lines[1].starts_with("     " + cause)) << lines[1];
  EXPECT_EQ(lines[3], " *** ERROR OPENING LOADS INTERFACE FILE :");
  EXPECT_TRUE(lines[4].starts_with("     FORTRAN STATUS : IOSTAT = ")) << lines[4];
  EXPECT_EQ(lines[4].size(), 41u);
  EXPECT_NE(lines[4].substr(31), "         0");
  // The cause's status text begins with the status the routine prints.
  const std::string printed_status = lines[4].substr(31);
  const std::string status = printed_status.substr(printed_status.find_first_not_of(' '));
  EXPECT_TRUE(lines[1].substr(5 + cause.size()).starts_with(status + ":")) << lines[1];
  EXPECT_EQ(lines[6], " *** ERROR RETURN FROM NEWTYP");
  EXPECT_EQ(lines[7], "     ERROR FLAG =    -2");
  EXPECT_EQ(data_write_failure(), lines[1].substr(5));
}

}  // namespace
}  // namespace torvi
