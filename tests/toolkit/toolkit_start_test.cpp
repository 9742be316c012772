// The toolkit start: the unit table it lays out and the units it hands out,
// its one-time run, and the wind-up that saves the toolkit's files.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/pointer_tables.hpp"
#include "results/results_files.hpp"
#include "results/slot_table.hpp"
#include "runtime/message_module.hpp"
#include "runtime/unit_register.hpp"
#include "runtime/windup.hpp"
#include "toolkit/toolkit_start.hpp"
#include "toolkit/unit_table.hpp"
#include "toolkit/windup.hpp"
#include "toolkit_fixture.hpp"

namespace torvi {
namespace {

// Unit numbers are 1-based, so each helper reads element u - 1; unit 10 reads element 9. Type and
// name come back with the fixed-text padding trimmed.
class ToolkitStart : public test::ToolkitFixture {
 protected:
  static std::int32_t status(std::int32_t u) { return KAFUNT.status[static_cast<std::size_t>(u - 1)]; }
  static std::string type(std::int32_t u) {
    return std::string(trim_text(text_view(KAFUNT.type[static_cast<std::size_t>(u - 1)])));
  }
  static std::string name(std::int32_t u) {
    return std::string(trim_text(text_view(KAFUNT.name[static_cast<std::size_t>(u - 1)])));
  }
};

TEST_F(ToolkitStart, NinetyNineUnitsAreLaidOutHandedOutAndStartedOnce) {
  std::int32_t units = 99;
  ASSERT_EQ(start_toolkit(units), 0);
  EXPECT_EQ(units, 99);
  // The banner is counted, not located, so the test holds wherever the start prints it, as long as
  // it prints it exactly once.
  EXPECT_EQ(count_printed("Vizuduv    version 8.3-07   20-NOV-2010"), 1u);
  // 10 and 45-50 belong to the toolkit, 11-44 to the data handling system.
  for (const std::int32_t u : {10, 45, 46, 47, 48, 49, 50}) {
    EXPECT_EQ(status(u), 2) << u;
    EXPECT_EQ(type(u), "KAFTOL") << u;
    EXPECT_EQ(name(u), "INTERNAL VIZUDUV ARRAY") << u;
  }
  for (const std::int32_t u : {11, 30, 44}) {
    EXPECT_EQ(status(u), 2) << u;
    EXPECT_EQ(type(u), "QUELBA") << u;
    EXPECT_EQ(name(u), "INTERNAL QUELBA ARRAY") << u;
  }
  for (const std::int32_t u : {1, 9, 51, 99}) {
    EXPECT_EQ(status(u), 0) << u;
    EXPECT_EQ(type(u), "<NONE>") << u;
    EXPECT_EQ(name(u), "FREE") << u;
  }
  std::vector<std::int32_t> handed;
  // KAFUNA hands out the lowest free unit each time. Units 1-9 are free and 10-50 are taken, so
  // the tenth request gets 51.
  for (int i = 0; i < 10; ++i) {
    std::int32_t unit = 0, ierr = -9;
    KAFUNA("PTAB73", "POINTER TABLE", unit, ierr);
    EXPECT_EQ(ierr, 0);
    handed.push_back(unit);
  }
  EXPECT_EQ(handed, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 51}));
  std::int32_t ierr = 0;
  // Releasing a unit the toolkit owns is refused with -2, and its status stays 2.
  KAFUNR(45, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(status(45), 2);

  // A second start changes nothing: not the units, not the table, no line.
  const auto table = KAFUNT.status;
  units = 10;
  std::int32_t second = 99;
  const std::array<std::int32_t, 2> icdf{8, 9};
  const std::array<std::int32_t, 1> mdspec{10};
  // A different unit count and a single MD spec are passed here, so any effect of this second
  // start would show in units, second, the table or NMD. NMD keeps the 7 from the first start.
  KAFTOL(kPrintUnit, -1, units, icdf, 1, mdspec, second);
  EXPECT_EQ(units, 10);
  EXPECT_EQ(second, 99);
  EXPECT_EQ(KAFUNT.status, table);
  EXPECT_EQ(KAFUNT.NMD, 7);
  EXPECT_EQ(count_printed("Vizuduv    version"), 1u);
}

// With 10 units the table is stretched to 30. The toolkit gets units 7-10 instead of 10 and 45-50,
// and units past 30 are marked not opened with status -2.
TEST_F(ToolkitStart, TenUnitsBecomeThirty) {
  std::int32_t units = 10;
  ASSERT_EQ(start_toolkit(units), 0);
  EXPECT_EQ(units, 30);
  for (const std::int32_t u : {7, 8, 9, 10}) EXPECT_EQ(type(u), "KAFTOL") << u;
  EXPECT_EQ(status(30), 0);
  EXPECT_EQ(status(31), -2);
  EXPECT_EQ(name(31), "NOT OPENED");
  std::vector<std::int32_t> handed;
  for (int i = 0; i < 7; ++i) {
    std::int32_t unit = 0, ierr = 0;
    KAFUNA("PTAB73", "X", unit, ierr);
    handed.push_back(unit);
  }
  // Units 7-10 belong to the toolkit, so after 1-6 the next free unit is 11.
  EXPECT_EQ(handed, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 11}));
}

TEST_F(ToolkitStart, WindUpSavesTheFiles) {
  std::int32_t units = 99;
  ASSERT_EQ(start_toolkit(units), 0);
  std::array<char, 8> answer{};
  assign_text(answer, "NEW");
  // OPEN73 writes its outcome back into answer, and "ERROR" there means the model file did not
  // open.
  OPEN73(1, "", "model", ".KAQ", answer);
  ASSERT_NE(trim_text(text_view(answer)), "ERROR");
  WINDUP();
  const auto lines = printed();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], " ***** WINDUP ROUTINE FOR VIZUDUV CALLED");
  EXPECT_EQ(lines.back(), " Vizuduv files saved by \"Vizuduv:WINDUP\"");
  // OUTSEL is 1-based, hence the - 1. A blank file type means the output file was closed by the
  // wind-up.
  EXPECT_EQ(trim_text(text_view(RFTAB.FTYPE[static_cast<std::size_t>(RFPTAB.OUTSEL - 1)])), "");
}

TEST_F(ToolkitStart, WindUpDoesNotReportFilesSavedWhenClosingFails) {
  std::int32_t units = 99;
  ASSERT_EQ(start_toolkit(units), 0);
  std::array<char, 8> answer{};
  assign_text(answer, "NEW");
  OPEN73(1, "", "model", ".KAQ", answer);
  // A temporary table borrows the lowest free unit under its name...
  std::int32_t st = -1;
  const std::array<std::int32_t, 1> open{0};
  // The table takes unit 1, the lowest free unit, and names it after the datatype.
  PTAB73("GCOORD", open, 100, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(name(1), "POINTER TABLE GCOORD");
  // ... which is then given back behind the interface's back: the close
  // cannot release it.
  std::int32_t ierr = 0;
  KAFUNR(1, ierr);
  WINDUP();
  const auto lines = printed();
  // count_printed matches parts of lines, so "files saved" catches any form of the success
  // message.
  EXPECT_EQ(count_printed(" *** ERROR CLOS73, FLAG= -7311"), 1u);
  EXPECT_EQ(count_printed("files saved"), 0u);
  EXPECT_EQ(lines.back(), " ***** ERROR WHEN SAVING MODEL FILE");
}

using ToolkitStartDeathTest = ToolkitStart;

TEST_F(ToolkitStartDeathTest, NestedWindUpEndsTheRunWithStatusOne) {
  std::int32_t units = 99;
  ASSERT_EQ(start_toolkit(units), 0);
  // The block runs in a child process. Its lines go to the same print file, so the parent can read
  // them afterwards.
  EXPECT_EXIT(
      {
        WNDSET();
        WINDUP();
      },
      ::testing::ExitedWithCode(1), "");
  const auto lines = printed();
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != " ***** WINDUP ROUTINE FOR VIZUDUV CALLED") ++at;
  // This also fails when the header was never found, because then at equals the line count.
  ASSERT_LE(at + 3, lines.size());
  EXPECT_EQ(lines[at + 1], " ***** ERROR WHEN SAVING MODEL FILE");
  EXPECT_EQ(lines[at + 2], "       Terminated by Vizuduv:WINDUP");
}

}  // namespace
}  // namespace torvi
