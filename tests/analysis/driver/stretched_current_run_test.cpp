// Whole runs with a current table whose top level is the still water level.
// A stretched current maps the water column from the sea bed to the
// instantaneous surface onto the sea bed .. still water level, so such a
// table covers every point of a member's wetted part, also the top point of
// a part that the surface cut ends a little above the surface. A point that
// is truly outside the table is refused, naming its member, sea state and
// step.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "card_run.hpp"
#include "common/test_support.hpp"

namespace torvi {
namespace {

const std::string kBatch = TORVI_EXAMPLES_DIR "/batch/";
const std::string kJacket = TORVI_EXAMPLES_DIR "/jacket/";

struct RunResult {
  int status = -1;
  std::vector<std::string> lines;  // TORVI.LIS without trailing blanks
  std::string loads_file;          // L1.FEM, empty when there is none
};

// Runs the program on INPUT in a scratch folder, beside a copy of the model
// file of the example in FOLDER when it has one.
RunResult run_program(const std::string& folder, const std::string& input) {
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  test::write_file("TORVI.INP", input);
  if (std::filesystem::exists(folder + "T1.FEM")) test::write_file("T1.FEM", test::read_file(folder + "T1.FEM"));
  const std::string command = std::string("'") + TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  RunResult run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::istringstream in(test::read_file("TORVI.LIS"));
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    run.lines.push_back(line);
  }
  if (std::filesystem::exists("L1.FEM")) run.loads_file = test::read_file("L1.FEM");
  return run;
}

// The input of the example in FOLDER with its sea state replaced by sea
// state 1 of the numbered form: wave height 10 m, period 12 s, phase stepped
// from PHASE0 in 12 steps of 30 degrees, heading HEADING, current table 1 and
// the current stretching switch STRETCH; EXTRA goes before the sea state.
std::string input_with(const std::string& folder, const std::string& theory, const std::string& heading,
                       const std::string& stretch, const std::string& table, const std::string& phase0 = "0.",
                       const std::string& extra = "") {
  std::string input = test::read_file(folder + "TORVI.INP");
  input.erase(input.find("\nSEA ") + 1);
  return input + extra + table + test::sea("", "1.", theory, {"10.", "12.", phase0, "0.", "30.", "-12."}) +
         test::seao({"1.", heading, "1.", "1.", "1.", stretch, "1.", "0.", "0.", "0."}) + "END\n";
}

// Table 1 running with the wave: 0.5 m/s at LOW, 1.0 m/s at HIGH and, when
// TOP is given, 1.0 m/s again at TOP.
std::string table(const std::string& low, const std::string& high, const std::string& top = "") {
  std::string t = test::f5e10("CRNT", "1.", {"", "", "", low, "0.5", "", "1."}) +
                  test::f5e10("CRNT", "1.", {"", "", "", high, "1.0"});
  if (!top.empty()) t += test::f5e10("CRNT", "1.", {"", "", "", top, "1.0"});
  return t;
}

// The print from the loads on, without the page headers (their date and
// time) and the processor time.
std::vector<std::string> loads_print(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  bool on = false;
  for (const std::string& l : lines) {
    on = on || l == " W A V E / C U R R E N T   L O A D I N G :";
    if (on && !l.starts_with("1DATE") && l.find("CPU TIME") == std::string::npos) kept.push_back(l);
  }
  return kept;
}

// The same loads print, the first differing line reported.
void expect_same_print(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  const std::size_t n = std::min(got.size(), want.size());
  for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(got[i], want[i]) << "line " << i << " of the loads print";
  EXPECT_EQ(got.size(), want.size());
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The loads files agree: the same lines, numbers within 1e-6 relative, the
// date and time of the run left out.
void expect_same_loads_file(const std::string& got, const std::string& want) {
  std::istringstream a(got), b(want);
  std::string la, lb;
  std::size_t line = 0;
  while (true) {
    const bool more_a = static_cast<bool>(std::getline(a, la)), more_b = static_cast<bool>(std::getline(b, lb));
    ASSERT_EQ(more_a, more_b) << "line " << line;
    if (!more_a) break;
    ++line;
    if (la == lb || (la.starts_with("        DATE:") && lb.starts_with("        DATE:"))) continue;
    const std::vector<std::string> wa = words(la), wb = words(lb);
    ASSERT_EQ(wa.size(), wb.size()) << "line " << line << ": " << la << " | " << lb;
    for (std::size_t i = 0; i < wa.size(); ++i) {
      char* ea = nullptr;
      char* eb = nullptr;
      const double x = std::strtod(wa[i].c_str(), &ea), y = std::strtod(wb[i].c_str(), &eb);
      if (*ea != '\0' || *eb != '\0') {
        EXPECT_EQ(wa[i], wb[i]) << "line " << line;
        continue;
      }
      EXPECT_LE(std::fabs(x - y), 1e-6 * std::max(std::fabs(x), std::fabs(y))) << "line " << line << ": " << la
                                                                                << " | " << lb;
    }
  }
}

struct WettedCase {
  std::string folder;   // the example whose structure carries the sea
  std::string theory;   // SEA theory field: Stokes, Airy option 3, stream function
  std::string heading;  // SEAO value 2
};

// With the top level at the still water level, runs of a Stokes, an Airy
// option 3 and a stream-function wave (stretched current, SEAO value 6 = 0;
// Airy option 3 stretches whatever the switch), each over 12 phases and
// two headings, end normally with the loads of a run whose table has one
// more level above the still water level with the velocities of 50 m: at
// 50.001 m, and at 50.01 m, a level that holds every wetted point of these
// structures also where the stretched height passes the still water level
// (the cut accepts a crossing up to 1e-4 of the part's length above the
// surface). Member prints (MPRT) give the digits of every member and step;
// the jacket gives a loads file.
TEST(StretchedCurrentRun, ATableToTheStillWaterLevelHoldsEveryWettedPoint) {
  const std::string mprt = test::e10("MPRT", {"1.", "5."});
  const std::vector<WettedCase> cases{
      {kBatch, "5.", "0."},    {kBatch, "1.3", "0."},    {kBatch, "6.08", "0."},
      {kBatch, "5.", "30."},   {kBatch, "1.3", "30."},   {kBatch, "6.08", "30."},
      {kJacket, "5.", "0."},   {kJacket, "1.3", "30."},  {kJacket, "6.08", "0."},
  };
  for (const WettedCase& c : cases) {
    SCOPED_TRACE(c.folder + " theory " + c.theory + " heading " + c.heading);
    const std::string extra = c.folder == kBatch ? mprt : "";
    const RunResult run =
        run_program(c.folder, input_with(c.folder, c.theory, c.heading, "0.", table("0.", "50."), "0.", extra));
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), " P R O G R A M   N O R M A L   E N D");
    const std::vector<std::string> print = loads_print(run.lines);
    EXPECT_GT(print.size(), 40u);
    EXPECT_EQ(c.folder == kJacket, !run.loads_file.empty());
    for (const std::string top : {"50.001", "50.01"}) {
      SCOPED_TRACE("reference level " + top);
      const RunResult ref =
          run_program(c.folder, input_with(c.folder, c.theory, c.heading, "0.", table("0.", "50.", top), "0.", extra));
      EXPECT_EQ(ref.status, 0);
      expect_same_print(print, loads_print(ref.lines));
      if (!ref.loads_file.empty()) expect_same_loads_file(run.loads_file, ref.loads_file);
    }
  }
}

struct RefusedCase {
  std::string theory, stretch, phase0, low, high;
  std::string advice;      // the last line of the range advice
  std::string where;       // the added line: member, sea state, step
  double z;                // the refused point's height; NaN: above 50 m
};

// A point truly outside the table is still refused, with status 2: a
// stretched table that ends 5 m below the still water level, where the
// surface point on top of leg member 2 (x = 0, crest 55 m at phase 0) maps to
// 50 m; a table that begins 5 m above the sea bed, below which the bottom
// point of member 1 lies; and unstretched currents, which must reach the
// crest. For Airy options 1 and 2, from phase 180 at x = 0 the surface is
// 50 + 5 cos(phase): 45, 45.67, 47.5, 50 and at step 5 (phase 300) 52.5 m, the
// first wetted point above the table of member 2 (member 1 stays below 40 m).
// After the lines of the refusal, one names the member, sea state and step.
TEST(StretchedCurrentRun, APointOutsideTheTableIsRefusedWithItsMemberSeaStateAndStep) {
  const std::string mean = "     - TO (OR ABOVE) MEAN WATER LEVEL";
  const std::string crest = "     - TO (OR ABOVE) THE HIGHEST WAVE CREST ELEVATION";
  const std::string member2_step1 = "     MEMBER NO       2   SEA-STATE NO   1   STEP NO   1";
  const std::vector<RefusedCase> cases{
      {"1.3", "0.", "0.", "0.", "45.", mean, member2_step1, 55.0},
      {"5.", "0.", "0.", "5.", "50.", mean, "     MEMBER NO       1   SEA-STATE NO   1   STEP NO   1", 0.0},
      {"1.1", "0.", "180.", "0.", "50.", crest, "     MEMBER NO       2   SEA-STATE NO   1   STEP NO   5", 52.5},
      {"1.2", "0.", "180.", "0.", "50.", crest, "     MEMBER NO       2   SEA-STATE NO   1   STEP NO   5", 52.5},
      {"5.", "-1.", "0.", "0.", "50.", crest, member2_step1, std::nan("")},
  };
  const std::string head = " *** NO CURRENT AVAILABLE AT THIS ELEVATION, Z=";
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE("theory " + c.theory + " stretch " + c.stretch + " table " + c.low + " .. " + c.high);
    const RunResult run =
        run_program(kBatch, input_with(kBatch, c.theory, "0.", c.stretch, table(c.low, c.high), c.phase0));
    EXPECT_EQ(run.status, 2);
    std::size_t at = 0;
    while (at < run.lines.size() && !run.lines[at].starts_with(head)) ++at;
    ASSERT_LT(at + 6, run.lines.size()) << "no refusal";
    const double z = std::stod(run.lines[at].substr(head.size()));
    if (std::isnan(c.z))
      EXPECT_GT(z, 50.001);
    else
      EXPECT_NEAR(z, c.z, 1e-3);
    EXPECT_EQ(run.lines[at + 1], "     THE CURRENT PROFILE MUST BE DEFINED IN THE RANGE:");
    EXPECT_EQ(run.lines[at + 2], "     - FROM (OR BELOW) THE MUDPLANE LEVEL");
    EXPECT_EQ(run.lines[at + 3], c.advice);
    EXPECT_EQ(run.lines[at + 4], c.where);
    EXPECT_EQ(run.lines[at + 5], "");
    EXPECT_EQ(run.lines[at + 6], " *** ERROR RETURN FROM MLOA84");
  }
}

}  // namespace
}  // namespace torvi
