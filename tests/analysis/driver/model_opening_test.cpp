// The work database and the model opening of an interface-mode run (MODE
// card), on the example jacket model, run through the driver.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/driver/analysis_driver.hpp"
#include "analysis/driver/model_opening.hpp"
#include "card_run.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_files.hpp"
#include "dhs/md_transfers.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/message_module.hpp"
#include "toolkit/toolkit_start.hpp"

namespace torvi {
namespace {

using test::card;
using test::CardRun;
using test::has_line;
using test::last_printed;

// The last line an aborted run prints; the missing-model test checks that it comes after every
// other line.
const std::string kAbort = " P R O G R A M   A B O R T";
const std::string kOpeningError = "ERROR FROM OPENING KAQ MODEL DATABASES";
const std::string kHeading = " NAMES OF INPUT INTERFACE FILES READ:";

// Interface mode on superelement 1 with one water depth; EXTRA are further
// cards of the data set TORVI.
std::string interface_input(const std::string& extra = "") {
  // The extra cards go after MODE and before LOAD. For example, interface_input() gives TORVI,
  // MODE 0. 1. 1., LOAD, DPTH 50. and END, in that order.
  return "TORVI\n" + card("MODE", {"0.", "1.", "1."}) + extra + "LOAD\n" + card("DPTH", {"50."}) + "END\n";
}

std::string debug_card(int phase, int level) {
  // Both numbers become reals with a trailing point. For example, debug_card(2, 1) gives a DBUG
  // card with the fields "2." and "1.".
  return card("DBUG", {std::to_string(phase) + ".", std::to_string(level) + "."});
}

void copy_example_model(const std::filesystem::path& to = "T1.FEM") {
  // Parent folders are made first so that a nested target such as MODELS/T1.FEM can be written.
  if (to.has_parent_path()) std::filesystem::create_directories(to.parent_path());
  // With its default options, copy_file fails when the target already exists, so each call needs a
  // folder without that name.
  std::filesystem::copy_file(TORVI_EXAMPLES_DIR "/jacket/T1.FEM", to);
}

using test::count_containing;

// Position of the first line equal to LINE, lines.size() when absent.
std::size_t position(const std::vector<std::string>& lines, const std::string& line) {
  // This is a linear scan. It returns lines.size() when the line is absent, so callers must check
  // bounds before indexing with the result.
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != line) ++i;
  return i;
}

// The depth loop was reached: its banner, or the error return of the depth
// preparation that precedes the banner.
bool reached_depth_loop(const std::vector<std::string>& lines) {
  // Either marker counts, so the check holds whether or not the depth preparation itself succeeds.
  return count_containing(lines, "*   W A T E R   D E P T H :") > 0 || has_line(lines, " *** ERROR RETURN FROM DPIN92");
}

TEST(ModelOpening, MissingModelFileEndsWithTheOpeningErrorAndTheAbortBanners) {
  CardRun run;
  // No model was copied into the folder, so the opening cannot read T1.FEM.
  const auto lines = run.drive(interface_input());
  EXPECT_EQ(count_containing(lines, kOpeningError), 1u);
  EXPECT_EQ(count_containing(lines, "Cannot read T1.FEM"), 1u);
  EXPECT_FALSE(reached_depth_loop(lines));
  EXPECT_TRUE(has_line(lines, " E X E C U T I O N   E R R O R S   D E T E C T E D"));
  EXPECT_EQ(last_printed(lines), kAbort);
  EXPECT_EQ(analysis_outcome(), RunOutcome::Aborted);
}

TEST(ModelOpening, ExampleModelIsListedWithItsDateLinesAndTheRunGoesOnToTheDepthLoop) {
  CardRun run;
  copy_example_model();
  const auto lines = run.drive(interface_input());
  const std::size_t heading = position(lines, kHeading);
  // position returns lines.size() when the heading is missing, so this assert keeps lines[heading
  // + 1] in range.
  ASSERT_LT(heading + 1, lines.size());
  EXPECT_EQ(lines[heading + 1], " ------------------------------------");
  const std::size_t listed = position(lines, " T1.FEM");
  EXPECT_GT(listed, heading);
  // The line two after the listed file name must exist before it is compared with the model's
  // title.
  ASSERT_LT(listed + 2, lines.size());
  EXPECT_EQ(lines[listed + 2], " EXAMPLE JACKET: FOUR BATTERED LEGS, X BRACES IN FOUR BAYS, PIPE SECTIONS");
  EXPECT_EQ(count_containing(lines, kOpeningError), 0u);
  EXPECT_TRUE(reached_depth_loop(lines));
}

TEST(ModelOpening, ModelFilesAreLookedForUnderTheNamePartOfTheFmodCard) {
  CardRun run;
  copy_example_model("MODELS/T1.FEM");
  // The FMOD name part ends in a backslash and is put before the model file name. The listing
  // shows MODELS\T1.FEM, while on disk the file is at MODELS/T1.FEM.
  const auto lines = run.drive(interface_input("FMOD      MODELS\\\n"));
  EXPECT_TRUE(has_line(lines, " MODELS\\T1.FEM"));
  EXPECT_TRUE(reached_depth_loop(lines));
}

// Words of the five lines after " COMMON KELE:" (4 blanks, then I7 fields).
std::vector<std::int32_t> control_area_dump(const std::vector<std::string>& lines) {
  std::vector<std::int32_t> words;
  const std::size_t at = position(lines, " COMMON KELE:");
  // If the header is missing, at equals lines.size() and the loop never runs, giving an empty
  // vector. Each line gives one word per full 7-column field after 4 blanks: a 74-character line
  // gives 10 words, and five such lines give the 50 that the caller expects.
  for (std::size_t i = at + 1; i <= at + 5 && i < lines.size(); ++i)
    for (std::size_t col = 4; col + 7 <= lines[i].size(); col += 7) words.push_back(std::stoi(lines[i].substr(col, 7)));
  return words;
}

TEST(ModelOpening, DebugLevelOneOfPhaseTwoDumpsTheControlAreaAfterTheToolkitStart) {
  CardRun run;
  copy_example_model();
  const auto lines = run.drive(interface_input(debug_card(2, 1)));
  const std::vector<std::int32_t> words = control_area_dump(lines);
  ASSERT_EQ(words.size(), 50u);
  // Words are counted from 1 to match the numbering in the comments below.
  auto word = [&](int n) { return words[static_cast<std::size_t>(n - 1)]; };
  EXPECT_EQ(word(1), 0);        // no error
  EXPECT_EQ(word(2), 6);        // print unit
  EXPECT_EQ(word(3), 40);       // MAXSUB
  EXPECT_EQ(word(4), 1201000);  // NWORK
  EXPECT_EQ(word(5), 99);       // NCDA
  EXPECT_EQ(word(6), 7);        // NMDF
  EXPECT_EQ(word(8), 500000);   // NIWORK
  EXPECT_EQ(word(18), 1);       // the analysis debug level of the DBUG card
  for (int n = 20; n <= 23; ++n) EXPECT_EQ(word(n), -1) << "trace switch word " << n;
  EXPECT_EQ(word(30), 11);
  EXPECT_EQ(word(31), 19);
  EXPECT_EQ(word(33), 6);
}

TEST(ModelOpening, TraceLinesFollowTheDebugLevelsOfPhasesTwoAndThree) {
  // The lines appear in this order as the level rises. Each level shows a prefix of the array, and
  // the rest are absent.
  const std::array<std::string, 8> traced{
      " COMMON KELE:",
      " ENTERING SUBROUTINE OPNDHS",
      " ENTERING SUBROUTINE GM1519",
      " LEAVING SUBROUTINE GM1519",
      "    WITH INPUT PARAMETERS:",
      "    WITH COMMON INPUT PARAMETERS:    IGFSAV=  0 ISETOP=  1",
      " LEAVING SUBROUTINE OPNDHS",
      "    WITH OUTPUT PARAMETER:",
  };
  struct Case {
    int level;
    std::size_t shown;  // the first SHOWN lines of `traced` appear, the rest do not
  };
  // At level 0 nothing is traced, level 1 shows only the dump, level 2 the first 4 lines, level 3
  // seven, and level 5 all eight.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 4}, Case{3, 7}, Case{5, 8}}) {
    CardRun run;
    copy_example_model();
    // Level 0 adds no DBUG card at all. Every other level sets phases 2 and 3 to the same level.
    const std::string debug = c.level > 0 ? debug_card(2, c.level) + debug_card(3, c.level) : "";
    const auto lines = run.drive(interface_input(debug));
    for (std::size_t k = 0; k < traced.size(); ++k)
      EXPECT_EQ(has_line(lines, traced[k]), k < c.shown) << "level " << c.level << ": " << traced[k];
    if (c.level >= 3) {
      EXPECT_TRUE(has_line(lines, "    IGFSAV =   0"));
      EXPECT_TRUE(has_line(lines, "    ILFSAV =   1"));
    }
    // Among the levels tried, only level 5 prints the IERR line.
    EXPECT_EQ(has_line(lines, "    IERR =     0"), c.level >= 5) << "level " << c.level;
  }
}

TEST(ModelOpening, BatchRunsOpenTheWorkDatabaseOnlyForASimulatedSeaState) {
  struct Case {
    const char* what;
    std::string load_cards;
    bool work_database;
  };
  const Case cases[] = {
      {"deterministic sea", card("DPTH", {"50."}), false},
      {"simulated sea", card("DPTH", {"50."}) + card("SEAS", {"1.", "2."}), true},
  };
  for (const Case& c : cases) {
    CardRun run;
    // There is no MODE card here. Phase 2 at level 1 makes the control-area dump visible, so
    // whether the dump appears shows whether the work database was opened.
    const auto lines = run.drive("TORVI\n" + debug_card(2, 1) + debug_card(10, -1) + "LOAD\n" + c.load_cards + "END\n");
    EXPECT_EQ(has_line(lines, " COMMON KELE:"), c.work_database) << c.what;
    // Neither batch case reads interface files, so the heading of their names never appears.
    EXPECT_FALSE(has_line(lines, kHeading)) << c.what;
    EXPECT_TRUE(reached_depth_loop(lines)) << c.what;
  }
}

class WorkFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from a run opened on empty input, with MESSAG called. It then calls the
    // database routines directly, not through the driver.
    run_.open("");
    std::int32_t nstars = 5, mstaru = 3;
    MESSAG(6, nstars, mstaru);
  }
  CardRun run_;
};

TEST_F(WorkFiles, FilesTwoToSevenAreOpenedAsScratchAndTakeWords) {
  // ierr starts at 99 so that the check shows OPNDHS set it to 0 rather than leaving it as it was.
  std::int32_t ierr = 99;
  OPNDHS(ierr);
  ASSERT_EQ(ierr, 0);
  for (std::int32_t file = 2; file <= 7; ++file) {
    // The values differ per file, so a read served from another file would not compare equal. For
    // example, file 3 writes {3, 30, -3}.
    std::array<std::int32_t, 3> out{file, 10 * file, -file}, in{};
    std::int32_t ipt = 2001;
    MAWT02(file, ipt, 3, out);
    // ipt is set again so that the read starts at word 2001, whatever value MAWT02 left in it.
    ipt = 2001;
    MARD02(file, ipt, 3, in);
    EXPECT_EQ(KELE.IERR, 0) << "file " << file;
    EXPECT_EQ(in, out) << "file " << file;
  }
}

TEST_F(WorkFiles, AFailingWorkFileOpenFailsTheOpeningWithItsFlag) {
  // The toolkit started as the opening starts it, then work file 4 opened
  // beforehand, so that the opening's own open of it is refused.
  const std::array<std::int32_t, 2> icdf{8, 9};
  const std::array<std::int32_t, 7> mdspec{10, -11, -12, -13, -14, -15, -16};
  std::int32_t units = 99, ierr = 0;
  KAFTOL(6, -1, units, icdf, 7, mdspec, ierr);
  ASSERT_EQ(ierr, 0);
  std::array<char, 8> status{};
  // The status text fills the 8-character array exactly, with its trailing blank.
  assign_text(status, "SCRATCH ");
  std::int32_t sectors = 1;
  // File 4 is now open before OPNDHS tries to open it.
  MAOP02(4, sectors, 14, "        ", status);
  ASSERT_EQ(KELE.IERR, 0);

  OPNDHS(ierr);
  // The same flag must also appear in the printed error line checked below.
  EXPECT_EQ(ierr, -208);
  const auto lines = run_.finish();
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM OPNDHS"));
  EXPECT_TRUE(has_line(lines, "     ERROR FLAG =  -208"));
  EXPECT_TRUE(has_line(lines, "    ISFSAV =   0"));
  // No DBUG card is given here, so OPNDHS prints only its error return and not its trace of input
  // parameters.
  EXPECT_FALSE(has_line(lines, "    WITH INPUT PARAMETERS:"));
}

}  // namespace
}  // namespace torvi
