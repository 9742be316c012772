// The batch structure from hand-made NODE, MEMB and DIAM tables: end nodes by
// number (the last duplicate wins), diameters by category (0 when none), the
// single superelement type, and the print of a data-check run.
#include "analysis/driver/batch_structure.hpp"

#include <gtest/gtest.h>

#include "analysis/areas/input_areas.hpp"
#include "card_run.hpp"
#include "dhs/control_area.hpp"

namespace torvi {
namespace {

using test::CardRun;
using test::has_line;

void node(std::int32_t k, float number, float x, float y, float z) {
  INPCNT.node_cards = std::max(INPCNT.node_cards, k);
  INPTAB.NODE(k, 1) = number;
  INPTAB.NODE(k, 2) = x;
  INPTAB.NODE(k, 3) = y;
  INPTAB.NODE(k, 4) = z;
}

void member(std::int32_t i, std::int32_t number, std::int32_t n1, std::int32_t n2, std::int32_t category) {
  INPCNT.memb_cards = std::max(INPCNT.memb_cards, i);
  INPCNT.MEMB(i, 1) = number;
  INPCNT.MEMB(i, 2) = n1;
  INPCNT.MEMB(i, 3) = n2;
  INPCNT.MEMB(i, 4) = category;
}

void diameter(std::int32_t r, float category, float d) {
  INPCNT.diam_cards = std::max(INPCNT.diam_cards, r);
  INPTAB.diam_categories[static_cast<std::size_t>(r - 1)] = category;
  INPTAB.diameters[static_cast<std::size_t>(r - 1)] = d;
}

TEST(BatchStructure, MembersPointToTheirNodeRowsAndDiameters) {
  CardRun run;
  run.open("");
  node(1, 10.0f, 0.0f, 0.0f, 0.0f);
  node(2, 20.0f, 0.0f, 0.0f, 40.0f);
  node(3, 30.0f, 20.0f, 0.0f, 0.0f);
  node(4, 19.95f, 5.0f, 5.0f, 5.0f);  // number 20 again (19.95 + 0.1 truncated): the later row wins
  member(1, 101, 30, 10, 1);
  member(2, 102, 20, 30, 2);
  member(3, 103, 10, 77, 9);  // no node 77, no category 9
  diameter(1, 1.0f, 1.2f);
  diameter(2, 2.0f, 0.5f);
  diameter(3, 1.0f, 1.5f);  // category 1 again: the later row wins
  BGEOM.DIAM[3] = 8.0f;     // left over from before: cleared
  std::int32_t ierr = 17;
  GPRP81(false, ierr);
  EXPECT_EQ(ierr, 17);
  EXPECT_EQ(BGEOM.MEMBEX[0], 101);
  EXPECT_EQ(BGEOM.INOD1[0], 3);
  EXPECT_EQ(BGEOM.INOD2[0], 1);
  EXPECT_EQ(BGEOM.INOD1[1], 4);
  EXPECT_EQ(BGEOM.INOD2[1], 3);
  EXPECT_EQ(BGEOM.INOD1[2], 1);
  EXPECT_EQ(BGEOM.INOD2[2], 0);
  EXPECT_EQ(BGEOM.DIAM[0], 1.5f);
  EXPECT_EQ(BGEOM.DIAM[1], 0.5f);
  EXPECT_EQ(BGEOM.DIAM[2], 0.0f);
  EXPECT_EQ(BGEOM.DIAM[3], 0.0f);
  EXPECT_EQ(BGEOM.NODEX[0], 10);
  EXPECT_EQ(BGEOM.NODEX[3], 20);
  EXPECT_EQ(BGEOM.Z[1], 40.0f);
  EXPECT_EQ(BGEOM.X[2], 20.0f);
  EXPECT_EQ(WAVDEF.NTYPE, 1);
  const float row[] = {0.0f, 1.0f, 3.0f, 1.0f, 4.0f, 1.0f};  // ISETYP IDM1 NBELM IDN1 NNOD NSEL
  for (std::int32_t c = 1; c <= 6; ++c) EXPECT_EQ(WAVDEF.types(1, c), row[c - 1]) << c;
  // Only a data-check run prints the structure.
  EXPECT_FALSE(has_line(run.finish(), " BATCH MODE GEOMETRIC STRUCTURE AS SET UP:"));
}

TEST(BatchStructure, EmptyFrameStillHasOneTypeAndDataCheckPrintsIt) {
  CardRun run;
  run.open("");
  node(1, 5.0f, 1.0f, 2.0f, 3.0f);
  std::int32_t ierr = 0;
  GPRP81(true, ierr);
  EXPECT_EQ(WAVDEF.NTYPE, 1);
  EXPECT_EQ(WAVDEF.types(1, 3), 0.0f);
  EXPECT_EQ(WAVDEF.types(1, 5), 1.0f);
  const auto lines = run.finish();
  EXPECT_TRUE(has_line(lines, " BATCH MODE GEOMETRIC STRUCTURE AS SET UP:"));
  EXPECT_TRUE(has_line(lines, " -----------------------------------------"));
  EXPECT_TRUE(has_line(lines, "    NODES INPUT"));
  EXPECT_TRUE(has_line(lines, "        1       5       1.000       2.000       3.000"));
  EXPECT_TRUE(has_line(lines, "    MEMBERS RE-INDEXED AND DIAMETER"));
}

}  // namespace
}  // namespace torvi
