// Choosing the results files: the slot table cases of the selection, the
// open of a database results file with its selection, and the close.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "dhs/md_files.hpp"
#include "results/results_files.hpp"
#include "results_fixture.hpp"

namespace torvi {
namespace {

using Slots = test::ResultsTest;

std::string slot_type(std::int32_t k) {
  return std::string(trim_text(text_view(RFTAB.FTYPE[static_cast<std::size_t>(k - 1)])));
}
std::int32_t slot_file(std::int32_t k) { return RFPTAB.FILNO[static_cast<std::size_t>(k - 1)]; }

TEST_F(Slots, SelectsReportsAndReleasesTheCurrentFiles) {
  std::int32_t in = 3, out = 4, st = -1;
  SRES73(in, "FORMATTED", out, "UNFORMATTED", 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(RFPTAB.INSEL, 1);
  EXPECT_EQ(RFPTAB.OUTSEL, 2);
  EXPECT_EQ(slot_type(1), "FORMATTED");
  EXPECT_EQ(slot_file(2), 4);
  EXPECT_EQ(RFPTAB.RECSIZE[1], 1024);

  // "CURRENT" answers the selected file numbers and changes nothing.
  in = 0;
  out = 0;
  SRES73(in, "CURRENT", out, "CURRENT", 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(in, 3);
  EXPECT_EQ(out, 4);

  // A negative number releases the slot of that medium and number; "DEFAULT"
  // leaves the output side as it is.
  in = -3;
  SRES73(in, "FORMATTED", out, "DEFAULT", 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(RFPTAB.INSEL, 0);
  EXPECT_EQ(slot_type(1), "");
  EXPECT_EQ(slot_file(1), 0);
  EXPECT_EQ(RFPTAB.SELSE[0], -1);
  EXPECT_EQ(RFPTAB.OUTSEL, 2);
  in = 99;
  SRES73(in, "CURRENT", out, "DEFAULT", 0, st);
  EXPECT_EQ(in, 0);

  // The freed slot is the first free one and is taken again.
  in = 7;
  SRES73(in, "UNFORMATTED", out, "DEFAULT", 0, st);
  EXPECT_EQ(RFPTAB.INSEL, 1);
  EXPECT_EQ(slot_file(1), 7);
}

TEST_F(Slots, AnEleventhFileIsRefusedAndDefaultStillSearches) {
  std::int32_t none = 0, st = -1;
  // The tenth file takes the last slot: its selection succeeds although the
  // output side, left alone, then finds no free slot.
  for (std::int32_t unit = 11; unit <= 20; ++unit) {
    std::int32_t in = unit;
    SRES73(in, "FORMATTED", none, "DEFAULT", 0, st);
    ASSERT_EQ(st, 0) << unit;
    EXPECT_EQ(RFPTAB.INSEL, unit - 10);
  }
  // A file already in a slot is selected again with every slot taken.
  std::int32_t again = 15;
  SRES73(again, "FORMATTED", none, "CURRENT", 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(RFPTAB.INSEL, 5);
  // The eleventh file: 7399, the input selection kept, the output side not
  // examined.
  std::int32_t in = 21, out = 30;
  SRES73(in, "FORMATTED", out, "FORMATTED", 0, st);
  EXPECT_EQ(st, kNoFreeSlot);
  EXPECT_EQ(RFPTAB.INSEL, 5);
  EXPECT_EQ(RFPTAB.OUTSEL, 0);
  for (std::int32_t k = 1; k <= kResultSlots; ++k) EXPECT_EQ(slot_file(k), k + 10);

  // "DEFAULT" is acted on only after the slot search: with every slot taken
  // it gives 7399 as well.
  in = 0;
  out = 0;
  SRES73(in, "DEFAULT", out, "DEFAULT", 0, st);
  EXPECT_EQ(st, kNoFreeSlot);
}

TEST_F(Slots, OpensADatabaseFileForOutputAndRefusesIllegalNumbers) {
  open_system();
  std::array<char, 8> status{};
  assign_text(status, "NEW");
  OPEN73(1, "", "model", ".KAQ", status);
  EXPECT_NE(trim_text(text_view(status)), "ERROR");
  ASSERT_GT(RFPTAB.OUTSEL, 0);
  EXPECT_EQ(slot_type(RFPTAB.OUTSEL), "QUELBA");
  EXPECT_EQ(slot_file(RFPTAB.OUTSEL), 1);
  EXPECT_EQ(RFPTAB.INSEL, 0);
  // The first database selection sets up the scratch arrays (99 arrays).
  EXPECT_EQ(RFPTAB.ISCR0, 45);
  EXPECT_EQ(RFPTAB.NSCR, 5);

  // MD-file 8 is beyond the seven of the toolkit start.
  assign_text(status, "NEW");
  OPEN73(8, "", "other", ".KAQ", status);
  EXPECT_EQ(trim_text(text_view(status)), "ERROR");
  EXPECT_TRUE(printed_line(" Error from OPEN73: Could not open file."));
  EXPECT_TRUE(printed_line(" Illegal MD-file number=    8"));

  // A file that was created and holds nothing yet, opened "OLD": warned,
  // still selected as input and answered "RESULTS".
  assign_text(status, "NEW");
  OPEN73(2, "", "empty", ".KAQ", status);
  assign_text(status, "OLD");
  OPEN73(2, "", "empty", ".KAQ", status);
  EXPECT_EQ(trim_text(text_view(status)), "RESULTS");
  EXPECT_TRUE(printed_line(" Warning from OPEN73: Old file is empty."));
  ASSERT_GT(RFPTAB.INSEL, 0);
  EXPECT_EQ(slot_file(RFPTAB.INSEL), 2);
  EXPECT_EQ(KELE.IERR, 0);

  // CLOS73 closes both database files and frees their slots; the selection
  // words keep their numbers.
  const std::int32_t in = RFPTAB.INSEL, out = RFPTAB.OUTSEL;
  std::int32_t st = -1;
  CLOS73(0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slot_type(in), "");
  EXPECT_EQ(slot_type(out), "");
  EXPECT_EQ(RFPTAB.SELSE[static_cast<std::size_t>(out - 1)], -1);
  EXPECT_EQ(RFPTAB.INSEL, in);
  EXPECT_EQ(RFPTAB.OUTSEL, out);
}

TEST_F(Slots, OpenWithoutAFreeSlotAnswersError) {
  open_system();
  std::int32_t none = 0, st = -1;
  for (std::int32_t unit = 11; unit <= 20; ++unit) {
    std::int32_t in = unit;
    SRES73(in, "FORMATTED", none, "DEFAULT", 0, st);
  }
  std::array<char, 8> status{};
  assign_text(status, "NEW");
  OPEN73(1, "", "model", ".KAQ", status);
  EXPECT_EQ(trim_text(text_view(status)), "ERROR");
  for (std::int32_t k = 1; k <= kResultSlots; ++k) EXPECT_EQ(slot_type(k), "FORMATTED");
}

TEST_F(Slots, OnlyTheFirstDatabaseSelectionWalksTheKeyTable) {
  open_system();
  for (const std::int32_t file : {2, 3}) {
    std::array<char, 8> status{};
    assign_text(status, "SCRATCH");
    std::int32_t nwsc = 1;
    MAOP02(file, nwsc, 9 + file, "        ", status);
    ASSERT_EQ(KELE.IERR, 0);
  }
  // A new file holds no "RESULTS" entry: noted with 7341, selected all the same.
  std::int32_t in = 2, none = 0, st = -1;
  SRES73(in, "QUELBA", none, "DEFAULT", 0, st);
  EXPECT_EQ(st, kNotResultsFile);
  EXPECT_EQ(slot_file(RFPTAB.INSEL), 2);
  EXPECT_EQ(KELE.IERR, 0);
  // The same kind of file selected later in the run is taken without a walk.
  in = 3;
  SRES73(in, "QUELBA", none, "DEFAULT", 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slot_file(RFPTAB.INSEL), 3);
}

}  // namespace
}  // namespace torvi
