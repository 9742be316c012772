// The global response files of whole frequency-domain runs of the jacket
// example (two headings of three periods) at two water depths: every file
// read back (the sequential file by columns, the results files through the
// results-file interface) holds, per (heading, period) pair, the totals that
// the total load summary of its own depth printed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "platform/fixed_text.hpp"
#include "results/next_record.hpp"
#include "results/results_files.hpp"
#include "results/superelements.hpp"
#include "runtime/files.hpp"
#include "toolkit/toolkit_fixture.hpp"

namespace torvi {
namespace {

using Totals = std::array<std::complex<double>, 6>;  // FX, FY, FZ, MX, MY, MZ
constexpr double kRhoG = 1025.0 * 9.81;            // the run's defaults

struct Record {
  std::string name;
  std::vector<float> words;
};

class GlobalResponseRun : public test::ToolkitFixture {
 protected:
  // Runs the program on the example with global response OPTION, the water
  // depths 50 and 60 and a DBUG card for the load phase at level 3; the
  // print lines.
  std::vector<std::string> run(int option) {
    const std::string dir = TORVI_EXAMPLES_DIR "/jacket_frequency/";
    std::istringstream example(test::read_file(dir + "TORVI.INP"));
    std::string input;
    for (std::string line; std::getline(example, line);) {
      if (line.starts_with("FWAV")) {
        input += "OPTI              0.        0." + std::string(8, ' ') + std::to_string(option) + ".\n";
        input += "DBUG              5.        3.\n";
      }
      input += line + "\n";
      if (line.starts_with("DPTH")) input += "DPTH             60.\n";
    }
    test::write_file("TORVI.INP", input);
    test::write_file("T1.FEM", test::read_file(dir + "T1.FEM"));
    test::ScopedEnv home("HOME", dir_.path().string());
    const std::string command = std::string("'") + TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> lines;
    std::istringstream in(test::read_file("TORVI.LIS"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(count(lines, " P R O G R A M   N O R M A L   E N D"), 1u);
    return lines;
  }

  static std::size_t count(const std::vector<std::string>& lines, const std::string& start) {
    std::size_t n = 0;
    for (const auto& l : lines) n += l.starts_with(start) ? 1 : 0;
    return n;
  }

  // The harmonic totals the summary printed, pair by pair in print order:
  // after each "PERIOD NO." line of a pair the rows X, Y, Z of force (re, im),
  // constant force, moment (re, im), constant moment.
  static std::vector<Totals> printed_totals(const std::vector<std::string>& lines) {
    std::vector<Totals> out;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      if (lines[n].find("PERIOD NO.") == std::string::npos || lines[n].find("WAVE LENGTH") == std::string::npos) continue;
      Totals t{};
      int rows = 0;
      for (std::size_t k = n + 1; k < lines.size() && rows < 3; ++k) {
        std::istringstream row(lines[k]);
        std::string axis;
        double fr = 0, fi = 0, fc = 0, mr = 0, mi = 0;
        if (!(row >> axis >> fr >> fi >> fc >> mr >> mi) || axis.size() != 1) continue;
        const auto c = static_cast<std::size_t>(axis[0] - 'X');
        t[c] = {fr, fi};
        t[c + 3] = {mr, mi};
        ++rows;
      }
      EXPECT_EQ(rows, 3) << lines[n];
      out.push_back(t);
    }
    return out;
  }

  // The printed values carry five digits.
  static void expect_totals(const Totals& printed, const std::array<float, 12>& file, double scale) {
    for (std::size_t c = 0; c < 6; ++c) {
      const std::complex<double> v{file[2 * c] * scale, file[2 * c + 1] * scale};
      EXPECT_NEAR(v.real(), printed[c].real(), 6e-5 * std::abs(printed[c].real()) + 1e-6) << c;
      EXPECT_NEAR(v.imag(), printed[c].imag(), 6e-5 * std::abs(printed[c].imag()) + 1e-6) << c;
    }
  }

  // The records of a formatted sequential interface file by columns; the
  // identification lines of DATE skipped.
  static std::vector<Record> sequential_records(const std::string& file) {
    std::vector<Record> records;
    std::istringstream in(test::read_file(file));
    std::size_t skip = 0;
    for (std::string line; std::getline(in, line);) {
      if (skip > 0 && skip-- > 0) continue;
      if (line.substr(0, 8).find_first_not_of(' ') != std::string::npos)
        records.push_back({line.substr(0, line.find(' ')), {}});
      for (std::size_t col = 8; col + 16 <= line.size(); col += 16)
        records.back().words.push_back(std::stof(line.substr(col, 16)));
      if (records.back().name == "DATE" && records.back().words.size() == 4)
        skip = static_cast<std::size_t>(records.back().words[2]);
    }
    return records;
  }

  // The records of GROUP on the selected results file, read through the
  // interface: on a database by its pointer table, on a sequential file by
  // reading the file in order.
  static std::vector<std::vector<float>> group(int option, const std::string& name) {
    std::vector<std::vector<float>> records;
    for (int n = 0; n < 100; ++n) {
      std::array<char, 8> idgr{};
      if (option == 4) assign_text(idgr, name);
      std::vector<float> rec(100, 0.0f);
      std::int32_t nwr = 0, st = 0;
      GREC73(idgr, nwr, rec, 100, st);
      // On a sequential file 7309 notes a record without pointer table.
      if (st < 0 || (st >= 7301 && st <= 7303) || (option == 4 && st == 7309)) break;
      if (trim_text(text_view(idgr)) == name) records.emplace_back(rec.begin(), rec.begin() + nwr);
    }
    return records;
  }

  // Selects results file NAME of OPTION for reading; false when it fails.
  static bool select(int option, const std::string& name) {
    std::int32_t st = 0;
    if (option == 4) {
      std::array<char, 8> status{};
      assign_text(status, "OLD");
      OPEN73(8, "", name, ".KAQ", status);
      std::int32_t ref = 1;
      CSEL73(ref, st);
      return trim_text(text_view(status)) != "ERROR" && st == 0;
    }
    const std::string form = option == 2 ? "FORMATTED" : "UNFORMATTED";
    std::int32_t ios = 0, in = 11, none = 0;
    OPNRED(11, "", name, option == 2 ? ".KAF" : ".KAU", "OLD", form, ios);
    SRES73(in, form, none, "DEFAULT", 0, st);
    return ios == 0 && st == 0;
  }

  static void release(int option) {
    std::int32_t st = 0, ios = 0;
    if (option == 4) {
      CLOS73(0, st);
      return;
    }
    std::int32_t in = -11, none = 0;
    SRES73(in, option == 2 ? "FORMATTED" : "UNFORMATTED", none, "DEFAULT", 0, st);
    CLSRED(11, ios);
  }
};

TEST_F(GlobalResponseRun, InterfaceFilesHoldEachDepthsTotalsOverRhoG) {
  const auto lines = run(1);
  const auto printed = printed_totals(lines);
  ASSERT_EQ(printed.size(), 12u);  // 2 depths x 2 headings x 3 periods
  EXPECT_EQ(count(lines, " ENTERING SUBROUTINE GF1519"), 2u);
  for (int depth = 1; depth <= 2; ++depth) {
    SCOPED_TRACE(depth);
    const auto records = sequential_records("G" + std::to_string(depth) + ".FEM");
    ASSERT_EQ(records.size(), 9u);
    EXPECT_EQ(records[1].name, "PBODCAR");
    EXPECT_FLOAT_EQ(records[1].words[0], 9.81f);
    EXPECT_EQ(records[1].words[1], 1025.0f);
    for (int m = 1; m <= 6; ++m) {
      SCOPED_TRACE(m);
      const auto& w = records[static_cast<std::size_t>(m + 1)].words;
      ASSERT_EQ(records[static_cast<std::size_t>(m + 1)].name, "RWAEX");
      EXPECT_EQ(w[0], static_cast<float>(m));
      EXPECT_NEAR(w[8], m <= 3 ? 0.0 : 45.0 * 3.141592653589793 / 180.0, 1e-6);  // headings outer
      EXPECT_EQ(w[11], depth == 1 ? 50.0f : 60.0f);
      std::array<float, 12> pairs{};
      for (std::size_t c = 0; c < 6; ++c) pairs[2 * c] = w[12 + c], pairs[2 * c + 1] = w[18 + c];
      expect_totals(printed[static_cast<std::size_t>(6 * (depth - 1) + m - 1)], pairs, kRhoG);
    }
  }
}

TEST_F(GlobalResponseRun, ResultsFilesOfEveryMediumReadBackWithTheirDepthsValues) {
  std::int32_t units = 99, ierr = 0;
  const std::array<std::int32_t, 2> icdf{8, 9};
  const std::array<std::int32_t, 8> mdspec{10, -11, -12, -13, -14, -15, -16, -17};
  KAFTOL(kPrintUnit, -1, units, icdf, 8, mdspec, ierr);
  ASSERT_EQ(ierr, 0);
  for (const int option : {2, 3, 4}) {
    SCOPED_TRACE(option);
    const auto lines = run(option);
    // The load phase keeps its DBUG traces after the writer, at each depth.
    EXPECT_EQ(count(lines, " ENTERING SUBROUTINE SLOA84"), 2u);
    EXPECT_EQ(count(lines, " ENTERING SUBROUTINE SUML84"), 2u);
    const auto printed = printed_totals(lines);
    ASSERT_EQ(printed.size(), 12u);
    for (int depth = 1; depth <= 2; ++depth) {
      SCOPED_TRACE(depth);
      ASSERT_TRUE(select(option, "G" + std::to_string(depth)));
      const auto def = group(option, "WGLOBDEF");
      ASSERT_EQ(def.size(), 1u);
      EXPECT_EQ(def[0][4], depth == 1 ? 50.0f : 60.0f);
      if (option != 4) {  // read the sequential file again from its start
        release(option);
        ASSERT_TRUE(select(option, "G" + std::to_string(depth)));
      }
      const auto forces = group(option, "W1EXFORC");
      ASSERT_EQ(forces.size(), 6u);
      for (std::size_t m = 0; m < 6; ++m) {
        ASSERT_EQ(forces[m].size(), 16u);
        EXPECT_EQ(forces[m][2], static_cast<float>(m + 1));
        std::array<float, 12> pairs{};
        std::copy(forces[m].begin() + 4, forces[m].end(), pairs.begin());
        expect_totals(printed[6 * static_cast<std::size_t>(depth - 1) + m], pairs, 1.0);
      }
      release(option);
    }
  }
}

}  // namespace
}  // namespace torvi
