// Supermatrices: the submatrix numbering, the refusal of invalid directories
// before anything is allocated, a save-and-load round trip in the numbering's
// order, and the copy of a directory into the integer work area.
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dhs/allocation.hpp"
#include "dhs/cd_allocation.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/loading.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/saving.hpp"
#include "dhs/supermatrices.hpp"
#include "dhs/work_areas.hpp"
#include "save_file_fixture.hpp"

namespace torvi::test {
namespace {

using SubmatrixNumberTest = DhsTest;

TEST_F(SubmatrixNumberTest, NumbersFollowTheTypesRule) {
  struct Case {
    std::int32_t i, k, m, n, type, order, number;
  };
  // Type 4, NRP 3: (1,1) 1, (1,2) 2, (2,2) 3, (1,3) 4, (2,3) 5, (3,3) 6.
  // Type 5, 2 x 3: (2,3) is 6 both ways; (1,2) 3 by columns, 2 by rows.
  const std::vector<Case> cases{{1, 1, 3, 3, 4, 1, 1}, {1, 2, 3, 3, 4, 1, 2}, {2, 2, 3, 3, 4, 1, 3},
                                {1, 3, 3, 3, 4, 1, 4}, {2, 3, 3, 3, 4, 1, 5}, {3, 3, 3, 3, 4, 1, 6},
                                {3, 1, 3, 3, 4, 1, 4}, {2, 3, 2, 3, 5, 1, 6}, {2, 3, 2, 3, 5, 2, 6},
                                {1, 2, 2, 3, 5, 1, 3}, {1, 2, 2, 3, 5, 2, 2}, {2, 2, 4, 4, 3, 1, 2}};
  for (const Case& c : cases) {
    std::int32_t flag = 5;
    EXPECT_EQ(INDX29(c.i, c.k, c.m, c.n, c.type, c.order, flag), c.number) << c.i << c.k << c.type;
    EXPECT_EQ(flag, 0);
  }
  std::int32_t flag = 0;
  EXPECT_EQ(INDX29(3, 1, 2, 3, 5, 1, flag), 0);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(INDX29(1, 2, 3, 3, 2, 1, flag), 0);
  EXPECT_EQ(flag, -1);
  EXPECT_TRUE(printed_line("     I =  1   K =  2   ITYP =  2"));
  EXPECT_EQ(KELE.IERR, 0);
}

class SupermatrixTest : public SaveFileTest {
 protected:
  void SetUp() override {
    SaveFileTest::SetUp();
    open_system();
  }

  // A directory in CD-array 20 with its address table (all markers 1) in
  // CD-array 21; returns the directory's position.
  std::int32_t put_directory(std::int32_t type, std::vector<std::int32_t> pointers, std::int32_t ncp,
                             std::int32_t entries) {
    const std::int32_t nrp = static_cast<std::int32_t>(pointers.size()) - 1;
    std::vector<std::int32_t> table(static_cast<std::size_t>(entries + 2), 1);
    table[0] = table[1] = 0;
    const std::int32_t ipma = IACD03(21, static_cast<std::int32_t>(table.size()));
    std::int32_t ip = ipma;
    NCDW01(21, ip, static_cast<std::int32_t>(table.size()), table);
    std::vector<std::int32_t> d{7, 8, type, 21, ipma, nrp, ncp};
    d.insert(d.end(), pointers.begin(), pointers.end());
    const std::int32_t at = IACD03(20, static_cast<std::int32_t>(d.size()));
    ip = at;
    NCDW01(20, ip, static_cast<std::int32_t>(d.size()), d);
    return at;
  }

  static std::vector<std::int32_t> account() {
    std::vector<std::int32_t> words(10);
    std::int32_t ip = 11;
    NCDR01(10, ip, 10, words);
    return words;
  }
};

TEST_F(SupermatrixTest, InvalidDirectoriesAreRefusedBeforeAllocation) {
  struct Case {
    std::int32_t type;
    std::vector<std::int32_t> pointers;
    std::int32_t ncp;
  };
  // MAXSUB 4: a partition may have at most 16 rows.
  const std::vector<Case> cases{{4, {1, 3, 3, 6}, -1}, {4, {2, 3, 4}, -1}, {4, {1, 18}, -1},
                                {5, {1, 2, 3}, -1},    {3, {1, 2}, 1},      {6, {1, 2}, -1}};
  const std::vector<std::int32_t> before = account();
  for (const Case& c : cases) {
    const std::int32_t at = put_directory(c.type, c.pointers, c.ncp, 6);
    std::int32_t file = 1;
    ALSM03(20, at, file);
    EXPECT_EQ(KELE.IERR, -3) << c.type << " " << c.pointers.size();
    KELE.IERR = 0;
  }
  EXPECT_EQ(account(), before);
  // A partition of exactly 16 rows is accepted.
  const std::int32_t at = put_directory(4, {1, 17}, -1, 1);
  std::int32_t file = 1;
  ALSM03(20, at, file);
  EXPECT_EQ(KELE.IERR, 0);
}

TEST_F(SupermatrixTest, Type4SavesAndLoadsInNumberingOrder) {
  // Partitions of 2, 1 and 2 rows: submatrix (I, K) has n(I) x n(K) words.
  const std::int32_t at = put_directory(4, {1, 3, 4, 6}, -1, 6);
  std::int32_t file = 1;
  ALSM03(20, at, file);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(file, 1);
  const std::int32_t n[4] = {0, 2, 1, 2};
  std::vector<std::int32_t> table(8);
  std::int32_t ip = ICDR00(20, at + 4);
  NCDR01(21, ip, 8, table);
  // Word w of submatrix (I, K) holds 1000 I + 100 K + w.
  for (std::int32_t k = 1; k <= 3; ++k)
    for (std::int32_t i = 1; i <= k; ++i) {
      std::int32_t flag = 0;
      const std::int32_t j = INDX29(i, k, 3, 3, 4, 1, flag);
      std::vector<std::int32_t> words;
      for (std::int32_t w = 1; w <= n[i] * n[k]; ++w) words.push_back(1000 * i + 100 * k + w);
      std::int32_t address = table[static_cast<std::size_t>(j + 1)];
      ASSERT_GT(address, 0);
      MAWT02(1, address, static_cast<std::int32_t>(words.size()), words);
    }
  const std::int32_t mark[2] = {0, 4};
  const std::int32_t mask[5] = {10, 55, 66, 20, at};
  SAVE04(1, mark, 5, mask);
  ASSERT_EQ(KELE.IERR, 0);
  // The stream: kind 10, 11 directory words, 8 table words, 17 submatrix
  // words in table order; the first submatrix word follows at stream word 21.
  EXPECT_EQ(file_word(1, 3), 37);
  EXPECT_EQ(file_word(1, 4), 10);
  EXPECT_EQ(file_word(1, 4 + 20), 1101);
  EXPECT_EQ(file_word(1, 4 + 24), 1201);  // (1,2) after the 4 words of (1,1)

  const std::int32_t accept[2] = {0, 4};
  std::int32_t ipfree = 0, ldstop = 0;
  ADDF04(1, 1, accept, 0, {}, 6, 1, 1, 7, ipfree, ldstop);
  ASSERT_EQ(KELE.IERR, 0);
  ASSERT_EQ(ldstop, 5);
  std::vector<std::int32_t> item(5);
  ip = ipfree;
  NCDR01(7, ip, 5, item);
  EXPECT_EQ(item[0], 10);
  EXPECT_EQ(item[1], 55);
  EXPECT_EQ(item[3], 41);
  std::vector<std::int32_t> d(11);
  ip = item[4];
  NCDR01(41, ip, 11, d);
  EXPECT_EQ(d, (std::vector<std::int32_t>{7, 8, 4, 42, d[4], 3, -1, 1, 3, 4, 6}));
  ip = d[4];
  NCDR01(42, ip, 8, table);
  EXPECT_EQ(table[0], 1);
  for (std::int32_t k = 1; k <= 3; ++k)
    for (std::int32_t i = 1; i <= k; ++i) {
      std::int32_t flag = 0;
      const std::int32_t j = INDX29(i, k, 3, 3, 4, 1, flag);
      std::vector<std::int32_t> words(static_cast<std::size_t>(n[i] * n[k]));
      std::int32_t address = table[static_cast<std::size_t>(j + 1)];
      MARD02(1, address, static_cast<std::int32_t>(words.size()), words);
      for (std::int32_t w = 1; w <= n[i] * n[k]; ++w)
        EXPECT_EQ(words[static_cast<std::size_t>(w - 1)], 1000 * i + 100 * k + w) << i << k << w;
    }
  // The loaded supermatrix releases cleanly.
  RESM03(41, item[4]);
  EXPECT_EQ(KELE.IERR, 0);
}

TEST_F(SupermatrixTest, DirectoryCopyStaysInsideTheIntegerWorkArea) {
  const std::int32_t at = put_directory(4, {1, 3, 4, 6}, -1, 6);
  KELE.NIWORK = 200;
  std::int32_t ipt = 5, iend = 0;
  MDIR29(20, at, ipt, iend);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(iend, 16);
  EXPECT_EQ(IWORK(7), 4);
  EXPECT_EQ(IWORK(15), 6);
  // At the end of IWORK.
  ipt = 200;
  MDIR29(20, at, ipt, iend);
  EXPECT_EQ(ipt, 190);
  EXPECT_EQ(iend, 201);
  // One that would run past the end is refused and writes nothing.
  for (std::int32_t start : {191, 192, 0}) {
    KELE.IERR = 0;
    std::fill(integer_work_area().begin(), integer_work_area().end(), -9);
    ipt = start;
    MDIR29(20, at, ipt, iend);
    EXPECT_EQ(KELE.IERR, -2906) << start;
    EXPECT_EQ(std::count(integer_work_area().begin(), integer_work_area().end(), -9), 200);
  }
  EXPECT_TRUE(printed_line("     Array pointer outside IWORK. Error flag =-2906"));
}

TEST_F(SupermatrixTest, PrintCountsStoredAllocatedAndZeroWords) {
  const std::int32_t at = put_directory(4, {1, 3, 4, 6}, -1, 6);
  // (2,2) stays zero, (3,3) is a temporary zero.
  const std::int32_t ipma = ICDR00(20, at + 4);
  std::int32_t ip = ipma + 4;
  SCDW00(21, ip, 0);
  ip = ipma + 7;
  SCDW00(21, ip, -1);
  std::int32_t file = 1;
  ALSM03(20, at, file);
  ASSERT_EQ(KELE.IERR, 0);
  // Submatrix (1,1), 2 x 2 by columns: (1,1) 0, (2,1) 1.5, (1,2) 0, (2,2) 2.
  const std::vector<std::int32_t> values{0, std::bit_cast<std::int32_t>(1.5f), 0, std::bit_cast<std::int32_t>(2.0f)};
  std::int32_t address = ICDR00(21, ipma + 2);
  MAWT02(1, address, 4, values);
  // (1,2), (1,3) and (2,3): 2, 4 and 2 words of zeros.
  const std::vector<std::int32_t> zeros(4, 0);
  for (const auto& [entry, words] : {std::pair{2, 2}, std::pair{4, 4}, std::pair{5, 2}}) {
    address = ICDR00(21, ipma + 1 + entry);
    MAWT02(1, address, words, zeros);
  }
  std::int32_t stored = 0, allocated = 0;
  PSMS05(20, at, 5, stored, allocated);
  ASSERT_EQ(KELE.IERR, 0);
  // Sizes 4, 2, 1, 4, 2, 4: 16 allocated without (2,2), 12 stored without (3,3).
  EXPECT_EQ(allocated, 16);
  EXPECT_EQ(stored, 12);
  EXPECT_TRUE(printed_line("     SUBMATRIX :    ROW:   2   COLUMN:   2    IS EQUAL TO ZERO"));
  EXPECT_TRUE(printed_line("     THE SUBMATRIX IS TEMPORARY ZERO"));
  EXPECT_TRUE(printed_line("       50 PERCENT ZEROES."));
  EXPECT_TRUE(printed_line("           1   0.00000E+00   0.00000E+00"));
  EXPECT_TRUE(printed_line("           2   1.50000E+00   2.00000E+00"));
  // Zero words: 2 in (1,1) and the 8 of the others stored.
  EXPECT_TRUE(printed_line("     MATRIX       12 WORDS STORED,      16 WORDS ALLOCATED,      10 ZERO WORDS"));
}

// A directory outside the core-data arrays: flag -1 after two blank lines,
// with the arguments on the line after the flag.
TEST_F(SupermatrixTest, PrintRefusesAnArrayOutsideTheCoreData) {
  const std::size_t before = printed().size();
  std::int32_t stored = 7, allocated = 7;
  PSMS05(0, 1, 5, stored, allocated);
  EXPECT_EQ(KELE.IERR, -1);
  EXPECT_EQ(stored, 0);
  const std::vector<std::string> lines = printed();
  ASSERT_EQ(lines.size(), before + 5);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
            (std::vector<std::string>{"", "", " *** ERROR RETURN FROM PSMS05 ***", "     ERROR FLAG = -1",
                                      "     IARA =   0  IPA =     1  IOP =     5"}));
}

}  // namespace
}  // namespace torvi::test
