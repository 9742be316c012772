// The global response files of a frequency-domain run, on sea states and
// frequency tables set by hand: the sequential interface file read by
// columns, the results files read back through the results-file interface,
// one file per water depth, and every refusal and failure.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cmath>
#include <cstdio>
#include <functional>
#include <complex>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "analysis/loads/output/global_response.hpp"
#include "load_phase_fixture.hpp"
#include "platform/fixed_text.hpp"
#include "results/next_record.hpp"
#include "results/superelements.hpp"
#include "toolkit/toolkit_start.hpp"
#include "results/results_files.hpp"
#include "runtime/files.hpp"
#include "runtime/output_commit.hpp"

namespace torvi {
namespace {

using test::file_records;
using test::FileRecord;
using test::record_names;

constexpr double kPi = 3.141592653589793;

// The totals of pair m: FX = m (1 - 2i) rho g, the others FX times 2..6.
std::array<std::complex<float>, 6> totals_of(std::int32_t m) {
  std::array<std::complex<float>, 6> t{};
  for (std::size_t c = 0; c < 6; ++c)
    t[c] = std::complex<float>(1.0e4f * static_cast<float>(m * static_cast<int>(c + 1)),
                               -2.0e4f * static_cast<float>(m * static_cast<int>(c + 1)));
  return t;
}

// Two headings (30 and 120 degrees) of three periods at 50 m; rho g 1.0E4.
void two_headings_of_three_periods() {
  ANCTRL.LOADFS = 2;
  ANCTRL.G = 10.0f;
  ANCTRL.RO = 1000.0f;
  ANCTRL.ISETOP = 3;
  RUNCTL.NSEAST = 2;
  for (std::int32_t i = 1; i <= 2; ++i) RUNCTL.SEASTF()(i, 7) = 3.0f;
  RUNCTL.SEASTF()(1, 8) = 30.0f;
  RUNCTL.SEASTF()(2, 8) = 120.0f;
  SEADEF.DEPTH = 50.0f;
  for (std::size_t l = 0; l < 3; ++l) {
    SEADEF.WAVNUM[l] = 0.02f * static_cast<float>(l + 1);
    SIMCTL.WAVAMP[l] = 0.5f * static_cast<float>(l + 1);
  }
}

std::int32_t results_file(std::int32_t option, const ExcitationTotals& t = totals_of) {
  MEMTAB.OPTI[2] = option;
  std::int32_t ierr = 99;
  GRES84(t, ierr);
  return ierr;
}

class GlobalResponse : public test::LoadPhaseTest {
 protected:
  void SetUp() override {
    LoadPhaseTest::SetUp();
    two_headings_of_three_periods();
  }

  static std::int32_t interface_file(const ExcitationTotals& t = totals_of) {
    std::int32_t ierr = 0;
    GF1519(t, ierr);
    return ierr;
  }

  // The records of a results file, read in order through the interface
  // after the output files of the run are put in place.
  static std::vector<FileRecord> read_back(std::int32_t unit, const std::string& file, bool formatted) {
    put_outputs_in_place();
    std::int32_t ios = 0;
    OPNRED(unit, "", file, "", "OLD", formatted ? "FORMATTED" : "UNFORMATTED", ios);
    EXPECT_EQ(ios, 0);
    std::int32_t in = unit, none = 0, st = -1;
    SRES73(in, formatted ? "FORMATTED" : "UNFORMATTED", none, "DEFAULT", 0, st);
    EXPECT_EQ(st, 0);
    std::vector<FileRecord> records;
    for (int n = 0; n < 100; ++n) {
      std::array<char, 8> name{};
      std::vector<float> rec(200, 0.0f);
      std::int32_t nwr = 0;
      GREC73(name, nwr, rec, 200, st);
      // Notes (a group without pointer table) are accepted; the end of the
      // data or an error stops the reading.
      if (st < 0 || (st >= 7301 && st <= 7303)) break;
      records.push_back({std::string(trim_text(text_view(name))), {rec.begin(), rec.begin() + nwr}});
    }
    in = -unit;
    SRES73(in, formatted ? "FORMATTED" : "UNFORMATTED", none, "DEFAULT", 0, st);
    CLSRED(unit, ios);
    return records;
  }

  static std::vector<FileRecord> named(const std::vector<FileRecord>& all, const std::string& name) {
    std::vector<FileRecord> out;
    for (const auto& r : all)
      if (r.name == name) out.push_back(r);
    return out;
  }
};

TEST_F(GlobalResponse, InterfaceFileHoldsOneScaledRecordPerPairHeadingsOuter) {
  ASSERT_EQ(interface_file(), 0);
  EXPECT_TRUE(printed_line("    FILE NAME               : G1.FEM"));
  EXPECT_TRUE(printed_line("    PROGRAM IDENTIFICATION  : 1519"));
  const auto records = file_records("G1.FEM");
  const auto names = record_names(records);
  ASSERT_EQ(names, (std::vector<std::string>{"DATE", "PBODCAR", "RWAEX", "RWAEX", "RWAEX", "RWAEX", "RWAEX",
                                             "RWAEX", "IEND"}));
  // PBODCAR: 30 words on 8 lines, the last padded by two zeros.
  std::vector<float> pbodcar(32, 0.0f);
  pbodcar[0] = 10.0f, pbodcar[1] = 1000.0f, pbodcar[4] = 1.0f, pbodcar[5] = 1.0f, pbodcar[6] = 1519.0f;
  pbodcar[8] = 1.0f, pbodcar[16] = 1.0f;
  EXPECT_EQ(records[1].words, pbodcar);
  for (std::int32_t m = 1; m <= 6; ++m) {
    SCOPED_TRACE(m);
    const auto& w = records[static_cast<std::size_t>(m + 1)].words;
    ASSERT_EQ(w.size(), 24u);
    const int i = (m - 1) / 3 + 1, l = (m - 1) % 3 + 1;
    EXPECT_EQ(w[0], static_cast<float>(m));
    EXPECT_EQ(w[4], 3.0f);   // ISETOP
    EXPECT_EQ(w[6], 1519.0f);
    EXPECT_FLOAT_EQ(w[7], 0.5f * static_cast<float>(l));
    EXPECT_NEAR(w[8], (i == 1 ? 30.0 : 120.0) * kPi / 180.0, 1e-6);
    EXPECT_NEAR(w[10], 2.0 * kPi / (0.02 * l), 1e-3);  // wave length
    EXPECT_EQ(w[11], 50.0f);
    for (int c = 0; c < 6; ++c) {
      EXPECT_FLOAT_EQ(w[static_cast<std::size_t>(12 + c)], static_cast<float>(m * (c + 1)));
      EXPECT_FLOAT_EQ(w[static_cast<std::size_t>(18 + c)], -2.0f * static_cast<float>(m * (c + 1)));
    }
  }
  EXPECT_EQ(records.back().words, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(GlobalResponse, InterfaceFileOnlyInFrequencyDomainRuns) {
  ANCTRL.LOADFS = 1;
  EXPECT_EQ(interface_file(), 0);
  EXPECT_FALSE(std::filesystem::exists("G1.FEM"));
}

TEST_F(GlobalResponse, ResultsFileReadsBackOnBothSequentialMedia) {
  for (const bool formatted : {true, false}) {
    SCOPED_TRACE(formatted);
    ASSERT_EQ(results_file(formatted ? 2 : 3), 0);
    const std::string file = formatted ? "G1.KAF" : "G1.KAU";
    ASSERT_TRUE(std::filesystem::exists(file + ".tmp"));
    const auto all = read_back(11, file, formatted);
    ASSERT_EQ(named(all, "IDENT").size(), 1u);
    EXPECT_EQ(named(all, "IDENT")[0].words, (std::vector<float>{5, 1, 1, 0, 0}));
    const auto date = named(all, "DATE");
    ASSERT_EQ(date.size(), 1u);
    EXPECT_EQ(date[0].words[0], 5.0f + 19.0f * 4.0f);
    EXPECT_EQ(named(all, "WGLOBDEF")[0].words, (std::vector<float>{5, 10, 1000, 1, 50}));
    EXPECT_EQ(named(all, "WBODCON")[0].words, (std::vector<float>{7, 1, 1, 1, 1, 1, 0}));
    std::vector<float> body(32, 0.0f);
    body[0] = 32, body[1] = 1, body[2] = 1, body[6] = 1;
    EXPECT_EQ(named(all, "WBODY")[0].words, body);
    const auto refs = named(all, "WDRESREF");
    const auto forces = named(all, "W1EXFORC");
    ASSERT_EQ(refs.size(), 6u);
    ASSERT_EQ(forces.size(), 6u);
    for (std::int32_t m = 1; m <= 6; ++m) {
      SCOPED_TRACE(m);
      const int i = (m - 1) / 3 + 1, l = (m - 1) % 3 + 1;
      const auto& r = refs[static_cast<std::size_t>(m - 1)].words;
      ASSERT_EQ(r.size(), 10u);
      EXPECT_EQ(r[1], static_cast<float>(m));
      EXPECT_EQ(r[5], static_cast<float>(i));
      EXPECT_NEAR(r[6], (i == 1 ? 30.0 : 120.0) * kPi / 180.0, 1e-6);
      EXPECT_EQ(r[8], static_cast<float>(l));
      const double k = 0.02 * l;
      EXPECT_NEAR(r[9], std::sqrt(10.0 * k * std::tanh(k * 50.0)), 2e-6);
      const auto& f = forces[static_cast<std::size_t>(m - 1)].words;
      ASSERT_EQ(f.size(), 16u);
      EXPECT_EQ(f[2], static_cast<float>(m));
      for (int c = 0; c < 6; ++c) {  // unscaled, in (re, im) pairs
        EXPECT_EQ(f[static_cast<std::size_t>(4 + 2 * c)], 1.0e4f * static_cast<float>(m * (c + 1)));
        EXPECT_EQ(f[static_cast<std::size_t>(5 + 2 * c)], -2.0e4f * static_cast<float>(m * (c + 1)));
      }
    }
  }
}

TEST_F(GlobalResponse, EachDepthKeepsItsOwnFile) {
  for (std::int32_t depth = 1; depth <= 2; ++depth) {
    DPTHTB.IDEPTH = depth;
    SEADEF.DEPTH = 40.0f * static_cast<float>(depth);
    ASSERT_EQ(results_file(2), 0);
    ASSERT_EQ(interface_file(), 0);
  }
  for (std::int32_t depth = 1; depth <= 2; ++depth) {
    const std::string n = std::to_string(depth);
    const float d = 40.0f * static_cast<float>(depth);
    EXPECT_EQ(named(read_back(11, "G" + n + ".KAF", true), "WGLOBDEF")[0].words[4], d);
    EXPECT_EQ(file_records("G" + n + ".FEM")[2].words[11], d);
  }
}

TEST_F(GlobalResponse, ManyDepthsDoNotUseUpTheResultsFileSlots) {
  for (std::int32_t depth = 1; depth <= 12; ++depth) {  // the interface has 10 slots
    DPTHTB.IDEPTH = depth;
    EXPECT_EQ(results_file(depth % 2 == 0 ? 2 : 3), 0) << depth;
  }
  put_outputs_in_place();
  EXPECT_TRUE(std::filesystem::exists("G12.KAF"));
}

TEST_F(GlobalResponse, StillWaterDepthZeroMarksNoDepth) {
  SEADEF.DEPTH = 0.0f;
  ASSERT_EQ(results_file(2), 0);
  EXPECT_EQ(named(read_back(11, "G1.KAF", true), "WGLOBDEF")[0].words, (std::vector<float>{5, 10, 1000, 0, 0}));
}

TEST_F(GlobalResponse, RefusalsAndFailuresNameTheWriter) {
  // A deterministic run: -5 and its text, no file.
  ANCTRL.LOADFS = 1;
  EXPECT_EQ(results_file(2), -5);
  EXPECT_TRUE(printed_line(" *** Time domain loading to be written to KAF"));
  EXPECT_TRUE(printed_line(" *** Error return from subroutine GRES84"));
  EXPECT_TRUE(printed_line("     IERR=   -5"));
  EXPECT_FALSE(std::filesystem::exists("G1.KAF"));
  ANCTRL.LOADFS = 2;
  EXPECT_EQ(results_file(5), -2);
  EXPECT_TRUE(printed_line("     IERR=   -2"));

  // No totals: nothing written.
  EXPECT_EQ(results_file(2, ExcitationTotals{}), -1);
  EXPECT_EQ(interface_file(ExcitationTotals{}), -1);
  EXPECT_FALSE(std::filesystem::exists("G1.KAF"));
  EXPECT_FALSE(std::filesystem::exists("G1.FEM"));

  // A directory that does not exist: the opens fail.
  assign_text(ANCTRL.FWAV, "no-such-dir/");
  EXPECT_EQ(results_file(3), -2);
  EXPECT_TRUE(printed_line(" *** Error opening results interface file"));
  EXPECT_TRUE(printed_line("     no-such-dir/G1.KAU"));
  EXPECT_EQ(interface_file(), -2);
  EXPECT_TRUE(printed_line(" *** ERROR OPENING GLOBAL RESPONSE INTERFACE FILE"));
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM SUBROUTINE GF1519"));
  assign_text(ANCTRL.FWAV, "");

  // A total that is not a number is refused by the record writer.
  const ExcitationTotals bad = [](std::int32_t m) {
    auto t = totals_of(m);
    if (m == 4) t[2] = std::numeric_limits<float>::quiet_NaN();
    return t;
  };
  EXPECT_EQ(interface_file(bad), -3);
  EXPECT_TRUE(printed_line(" *** ERROR WRITING TO GLOBAL RESPONSE INTERFACE FILE"));
  // The file was closed: the next depth opens its own.
  DPTHTB.IDEPTH = 2;
  EXPECT_EQ(interface_file(), 0);
}

// Runs BODY in a child process whose files may not grow beyond LIMIT bytes
// (writes past it fail instead of raising a signal); its exit status.
int with_file_size_limit(rlim_t limit, const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit l{limit, limit};
    setrlimit(RLIMIT_FSIZE, &l);
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Files written through a buffer of 64 KB: a small file meets the limit when
// it is closed, 960 pairs already while they are written.
TEST_F(GlobalResponse, FullDiskFailsTheWriteOrTheClose) {
  const auto large = [] {
    RUNCTL.NSEAST = 16;
    for (std::int32_t i = 1; i <= 16; ++i) RUNCTL.SEASTF()(i, 7) = 60.0f;
    for (std::size_t l = 0; l < 60; ++l) SEADEF.WAVNUM[l] = 0.01f * static_cast<float>(l + 1);
  };
  const struct {
    bool large;
    std::int32_t option;  // 1 the interface file, 2 or 3 the results file
    int flag;             // the negated flag expected
  } cases[] = {{false, 1, 4}, {false, 2, 4}, {false, 3, 4}, {true, 1, 3}, {true, 2, 3}, {true, 3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    SCOPED_TRACE(c.large);
    EXPECT_EQ(with_file_size_limit(512,
                                   [&] {
                                     if (c.large) large();
                                     std::int32_t ierr = 0;
                                     if (c.option == 1) GF1519(totals_of, ierr);
                                     else ierr = results_file(c.option);
                                     return -ierr;
                                   }),
              c.flag);
  }
}

TEST_F(GlobalResponse, DebugLevelComesBackAfterTheWriter) {
  KELE.IPSW08 = 4;
  ASSERT_EQ(results_file(2), 0);
  EXPECT_EQ(KELE.IPSW08, 4);
}

// The results database of option 4, on MD-file 8 of a toolkit started with
// eight MD-files.
class GlobalResponseDatabase : public test::ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    const std::array<std::int32_t, 2> icdf{8, 9};
    const std::array<std::int32_t, 8> mdspec{10, -11, -12, -13, -14, -15, -16, -17};
    std::int32_t units = 99, ierr = 99;
    KAFTOL(kPrintUnit, -1, units, icdf, 8, mdspec, ierr);
    ASSERT_EQ(ierr, 0);
    KELE.IW = kPrintUnit;
    PAGSTA.lines_per_page = 1000000;
    reset_input_areas();
    DPTHTB.IDEPTH = 1;
    two_headings_of_three_periods();
  }
  void TearDown() override {
    ToolkitFixture::TearDown();
    reset_input_areas();
  }
  // The records of GROUP in the order of its pointer table.
  static std::vector<std::vector<float>> group(const std::string& name) {
    std::vector<std::vector<float>> records;
    for (int n = 0; n < 20; ++n) {
      std::array<char, 8> idgr{};
      assign_text(idgr, name);
      std::vector<float> rec(100, 0.0f);
      std::int32_t nwr = 0, st = 0;
      GREC73(idgr, nwr, rec, 100, st);
      if (st < 0 || st == 7303 || st == 7309) break;
      records.emplace_back(rec.begin(), rec.begin() + nwr);
    }
    return records;
  }
};

// The database file is made under its temporary name, the earlier file
// and its backup left as they were until the outputs are put in place.
TEST_F(GlobalResponseDatabase, RecordsReadBackByDataGroup) {
  test::write_file("G1.KAQ", "EARLIER\n");
  test::write_file("G1.KAQ.bak", "OLDER\n");
  ASSERT_EQ(results_file(4), 0);
  EXPECT_EQ(test::read_file("G1.KAQ"), "EARLIER\n");
  EXPECT_EQ(test::read_file("G1.KAQ.bak"), "OLDER\n");
  ASSERT_TRUE(std::filesystem::exists("G1.KAQ.tmp"));
  EXPECT_EQ(put_outputs_in_place(), std::vector<std::string>{});
  EXPECT_EQ(test::read_file("G1.KAQ.bak"), "EARLIER\n");
  ASSERT_TRUE(std::filesystem::exists("G1.KAQ"));
  EXPECT_FALSE(std::filesystem::exists("G1.KAQ.tmp"));
  std::array<char, 8> status{};
  assign_text(status, "OLD");
  OPEN73(8, "", "G1", ".KAQ", status);
  ASSERT_NE(trim_text(text_view(status)), "ERROR");
  std::int32_t ref = 1, st = 0;
  CSEL73(ref, st);  // the tables were saved under superelement 1
  EXPECT_EQ(st, 0);
  EXPECT_EQ(group("WGLOBDEF"), (std::vector<std::vector<float>>{{5, 10, 1000, 1, 50}}));
  const auto forces = group("W1EXFORC");
  ASSERT_EQ(forces.size(), 6u);
  for (std::int32_t m = 1; m <= 6; ++m) {
    const auto& f = forces[static_cast<std::size_t>(m - 1)];
    ASSERT_EQ(f.size(), 16u);
    EXPECT_EQ(f[2], static_cast<float>(m));
    EXPECT_EQ(f[15], -2.0e4f * static_cast<float>(6 * m));
  }
  EXPECT_EQ(group("WDRESREF").size(), 6u);
}

}  // namespace
}  // namespace torvi
