// The sorting routines on small tables: grouping of the marine growth and
// segmentation tables, the level sort, the exchange sort and the limits.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/areas/area_tables.hpp"
#include "analysis/driver/table_sorting.hpp"
#include "card_run.hpp"
#include "dhs/control_area.hpp"

namespace torvi {
namespace {

// A marine growth table whose rows are given as (Z1, Z2, IMEM); column 7
// holds the input position so that every row can be followed.
ColumnTable<float, 100, 7> growth_rows(const std::vector<std::vector<float>>& rows) {
  ColumnTable<float, 100, 7> t;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::int32_t r = static_cast<std::int32_t>(i + 1);
    t(r, 1) = rows[i][0];
    t(r, 2) = rows[i][1];
    t(r, 6) = rows[i][2];
    t(r, 7) = static_cast<float>(r);
  }
  return t;
}

std::vector<float> column(const ColumnTable<float, 100, 7>& t, std::int32_t c, std::int32_t n) {
  std::vector<float> out;
  for (std::int32_t r = 1; r <= n; ++r) out.push_back(t(r, c));
  return out;
}

TEST(MarineGrowthSort, GroupsByIndexInInputOrder) {
  auto t = growth_rows({{-5.0f, 0.0f, 2.0f}, {-6.0f, 0.0f, 1.0f}, {-7.0f, 0.0f, 2.0f}, {-8.0f, 0.0f, 1.0f},
                        {3.0f, 4.0f, 1.4f}});
  std::int32_t ierr = 5;
  SRTMGR(5, 100, KELE.IW, t.words, 7, ierr);
  EXPECT_EQ(ierr, 0);
  // Index 1 (rows 2, 4 and 5, whose 1.4 rounds to 1), then index 2 (rows 1, 3).
  EXPECT_EQ(column(t, 7, 5), (std::vector<float>{2.0f, 4.0f, 5.0f, 1.0f, 3.0f}));
}

TEST(MarineGrowthSort, LevelGroupSortedByZ2WithZ1MinusOne) {
  auto t = growth_rows({{5.0f, 1.0f, 2.0f}, {-1.0f, 10.0f, 1.0f}, {0.0f, -20.0f, 1.0f}, {3.0f, 0.0f, 1.0f}});
  std::int32_t ierr = 0;
  SRTMGR(4, 100, KELE.IW, t.words, 7, ierr);
  EXPECT_EQ(column(t, 2, 4), (std::vector<float>{-20.0f, 0.0f, 10.0f, 1.0f}));
  EXPECT_EQ(column(t, 1, 4), (std::vector<float>{-1.0f, -1.0f, -1.0f, 5.0f}));
  EXPECT_EQ(column(t, 7, 4), (std::vector<float>{3.0f, 4.0f, 2.0f, 1.0f}));
}

TEST(SegmentationSort, GroupsByIndexWithoutLevelSort) {
  ColumnTable<float, 10, 6> t;
  const std::vector<std::vector<float>> rows = {{-1.0f, 9.0f, 3.0f}, {-1.0f, 5.0f, 1.0f}, {-1.0f, 2.0f, 3.0f}};
  for (std::int32_t r = 1; r <= 3; ++r) {
    t(r, 1) = rows[static_cast<std::size_t>(r - 1)][0];
    t(r, 2) = rows[static_cast<std::size_t>(r - 1)][1];
    t(r, 6) = rows[static_cast<std::size_t>(r - 1)][2];
  }
  std::int32_t ierr = 0;
  SRTSEG(3, 10, KELE.IW, t.words, 6, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(t(1, 2), 5.0f);
  EXPECT_EQ(t(2, 2), 9.0f);  // index 3 in input order, Z2 not sorted
  EXPECT_EQ(t(3, 2), 2.0f);
  EXPECT_EQ(t(1, 1), -1.0f);
}

TEST(ColumnSort, ExchangeSortOverTheGivenColumnsOnly) {
  ColumnTable<float, 12, 3> t;
  const float keys[] = {3.0f, 1.0f, 2.0f, 0.5f};
  for (std::int32_t r = 1; r <= 4; ++r) {
    t(r, 1) = keys[r - 1];
    t(r, 2) = 10.0f * keys[r - 1];
    t(r, 3) = static_cast<float>(r);
  }
  std::int32_t ierr = 0;
  SRTCOL(t.words, 3, 12, 2, ierr);  // rows 1-3, two columns
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(t(1, 1), 1.0f);
  EXPECT_EQ(t(2, 2), 20.0f);
  EXPECT_EQ(t(3, 1), 3.0f);
  EXPECT_EQ(t(4, 1), 0.5f);  // outside NROW
  EXPECT_EQ(t(1, 3), 1.0f);  // outside NCOL
}

TEST(SortLimits, TooManyColumnsAreRefused) {
  test::CardRun run;
  run.open("");
  ColumnTable<float, 100, 8> wide;
  std::int32_t ierr = 0;
  SRTCOL(wide.words, 2, 100, 5, ierr);
  EXPECT_EQ(ierr, -1);
  ierr = 0;
  SRTMGR(2, 100, KELE.IW, wide.words, 8, ierr);
  EXPECT_EQ(ierr, -1);
  ierr = 0;
  SRTSEG(2, 100, KELE.IW, wide.words, 7, ierr);
  EXPECT_EQ(ierr, -1);
  // A row count beyond the table is held to its rows.
  ColumnTable<float, 12, 3> small;
  small(12, 1) = -1.0f;
  SRTCOL(small.words, 500, 12, 3, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(small(1, 1), -1.0f);
  const auto lines = run.finish();
  EXPECT_EQ(test::lines_starting(lines, " *** ERROR RETURN FROM"),
            (std::vector<std::string>{" *** ERROR RETURN FROM SRTMGR", " *** ERROR RETURN FROM SRTSEG"}));
  EXPECT_TRUE(test::has_line(lines, "     ERROR FLAG =    -1"));
}

}  // namespace
}  // namespace torvi
