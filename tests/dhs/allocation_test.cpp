#include "dhs/allocation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cd_open_fixture.hpp"
#include "dhs/buffer_flush.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/control_area.hpp"

namespace torvi {
namespace {

using test::CdOpenTest;

// Word W (1 to 10) of the account of MD-file F.
std::int32_t account(std::int32_t f, std::int32_t w) { return ICDR00(10, 10 * f + w); }

class Allocation : public CdOpenTest {
 protected:
  std::int32_t allocate(std::int32_t file, std::int32_t nw) {
    std::int32_t f = file;
    const std::int32_t start = IAMD03(f, nw);
    EXPECT_EQ(f, std::abs(file));
    return start;
  }
};

TEST_F(Allocation, FreshAccountGivesWholeSectorsAboveTheKeyTable) {
  open_system(12, 1024, 99991);
  EXPECT_EQ(allocate(1, 1), 1025);
  EXPECT_EQ(account(1, 5), 2049);
  EXPECT_EQ(allocate(1, 1500), 2049);
  EXPECT_EQ(account(1, 5), 4097);
  EXPECT_EQ(KELE.IERR, 0);

  // The last area given out: the high-water mark drops to its start.
  REMD03(1, 2049, 1500);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(account(1, 5), 2049);
}

TEST_F(Allocation, InnerReleasesAndExactFitTakeTheUppermostListedArea) {
  open_system(12, 1024, 99991);
  const std::int32_t a1 = allocate(1, 1);
  const std::int32_t a2 = allocate(1, 3 * 1024);
  const std::int32_t a3 = allocate(1, 1);
  const std::int32_t a4 = allocate(1, 1);
  const std::int32_t a5 = allocate(1, 1);
  const std::int32_t a6 = allocate(1, 1);
  const std::int32_t a7 = allocate(1, 1);
  EXPECT_EQ((std::vector<std::int32_t>{a1, a2, a3, a4, a5, a6, a7}),
            (std::vector<std::int32_t>{1025, 2049, 5121, 6145, 7169, 8193, 9217}));

  REMD03(1, a2, 3 * 1024);  // inner: becomes the current area
  EXPECT_EQ(account(1, 3), 2049);
  EXPECT_EQ(account(1, 4), 5121);
  REMD03(1, a4, 1);  // the current area goes to the list
  REMD03(1, a6, 1);
  ASSERT_EQ(KELE.IERR, 0);
  const std::int32_t block = account(1, 8);
  EXPECT_EQ(ICDR00(10, block + 1), 2);
  EXPECT_EQ(ICDR00(10, block + 2), 2049);
  EXPECT_EQ(ICDR00(10, block + 3), 5121);
  EXPECT_EQ(ICDR00(10, block + 4), 6145);
  EXPECT_EQ(ICDR00(10, block + 5), 7169);

  // An exact fit empties the current area: the uppermost listed area (a4),
  // not the largest (a2), becomes current.
  EXPECT_EQ(allocate(1, 1), 8193);
  EXPECT_EQ(account(1, 3), 6145);
  EXPECT_EQ(account(1, 4), 7169);
  EXPECT_EQ(ICDR00(10, block + 1), 1);
  // Too large for the current area: first fit in the list, used up exactly.
  EXPECT_EQ(allocate(1, 3 * 1024), 2049);
  EXPECT_EQ(ICDR00(10, block + 1), 0);
  EXPECT_EQ(account(1, 5), 10241);
  EXPECT_EQ(KELE.IERR, 0);
}

// A released area below the current area is joined with the listed free
// area that starts where it ends: one listed area of two sectors, which a
// request of two sectors then takes from the list, not from the file's end.
TEST_F(Allocation, ReleaseJoinsTheListedAreaAboveIt) {
  open_system(12, 1024, 99991);
  for (int i = 0; i < 5; ++i) allocate(1, 1);  // 1025, 2049, ... 5121; IPL1 6145
  REMD03(1, 2049, 1);                          // current [2049, 3073)
  REMD03(1, 4097, 1);                          // list (2049, 3073); current [4097, 5121)
  REMD03(1, 1025, 1);                          // ends at 2049: joins (2049, 3073)
  ASSERT_EQ(KELE.IERR, 0);
  const std::int32_t block = account(1, 8);
  EXPECT_EQ(ICDR00(10, block + 1), 1);
  EXPECT_EQ(ICDR00(10, block + 2), 1025);
  EXPECT_EQ(ICDR00(10, block + 3), 3073);
  EXPECT_EQ(account(1, 3), 4097);
  EXPECT_EQ(account(1, 4), 5121);

  EXPECT_EQ(allocate(1, 2048), 1025);
  EXPECT_EQ(account(1, 5), 6145);
  EXPECT_EQ(KELE.IERR, 0);
}

TEST_F(Allocation, ReleasesOfFreeSpaceChangeNothing) {
  open_system(12, 1024, 99991);
  for (int i = 0; i < 4; ++i) allocate(1, 1024);  // 1025 ... 5121
  REMD03(1, 2049, 1024);                          // current [2049, 3073)
  ASSERT_EQ(KELE.IERR, 0);
  struct Case {
    std::int32_t ip, nw, flag;
  };
  for (const Case& c : {Case{2049, 1024, 1}, Case{5121, 1024, 1}, Case{6145, 1, 1}, Case{1000, 1, -2},
                        Case{1026, 1, -2}}) {
    SCOPED_TRACE(c.ip);
    REMD03(1, c.ip, c.nw);
    EXPECT_EQ(KELE.IERR, c.flag);
    KELE.IERR = 0;
    EXPECT_EQ(account(1, 3), 2049);
    EXPECT_EQ(account(1, 4), 3073);
    EXPECT_EQ(account(1, 5), 5121);
  }
  EXPECT_TRUE(printed_line("     Attempt to release area that was not allocated."));
}

TEST_F(Allocation, RefusedReleaseKeepsTheListedAreasItWouldHaveJoined) {
  open_system(12, 1024, 99991, {10, 0});
  for (int i = 0; i < 8; ++i) allocate(1, 1024);  // 1025, 2049, ... 8193
  REMD03(1, 2049, 1024);
  REMD03(1, 4097, 1024);
  REMD03(1, 6145, 1024);  // list (2049, 3073), (4097, 5121); current 6145
  ASSERT_EQ(KELE.IERR, 0);
  // [3073, 5121) joins the first listed area but overlaps the second.
  REMD03(1, 3073, 2048);
  EXPECT_EQ(KELE.IERR, 1);
  KELE.IERR = 0;
  const std::int32_t block = account(1, 8);
  EXPECT_EQ(ICDR00(10, block + 1), 2);
  EXPECT_EQ(ICDR00(10, block + 2), 2049);
  EXPECT_EQ(ICDR00(10, block + 3), 3073);
  EXPECT_EQ(ICDR00(10, block + 4), 4097);

  // A file without a unit: a warning, nothing else.
  REMD03(2, 1025, 1);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_TRUE(printed_line("     Attempt to release area on file that was not open."));
}

TEST_F(Allocation, NegativeFileSpillsToTheNextFileThenWarnsOnce) {
  open_system(12, 1024, 99991, {10, 11});
  EXPECT_EQ(allocate(-1, 1717000000), 1025);  // 1717000192 words, within 80 %
  std::int32_t f = -1;
  EXPECT_EQ(IAMD03(f, 1000000), 1025);  // file 1 is past 80 %: file 2 serves
  EXPECT_EQ(f, 2);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(allocate(2, 1716000000), 1001473);  // positive: the full limit
  // Neither file has room below 80 %: file 1 serves up to its full limit.
  f = -1;
  EXPECT_EQ(IAMD03(f, 1000000), 1717001217);
  EXPECT_EQ(f, 1);
  EXPECT_EQ(KELE.IERR, 3);
  f = -1;
  EXPECT_EQ(IAMD03(f, 1000000), 1717001217 + 1000448);
  EXPECT_EQ(KELE.IERR, 3);
  EXPECT_EQ(count_lines("   * WARNING from IAMD03 *"), 1u);
  EXPECT_EQ(count_lines("     Remaining space in MD-file   -1 is small."), 1u);
  // No room at all.
  f = 1;
  EXPECT_EQ(IAMD03(f, 1000000000), 0);
  EXPECT_EQ(KELE.IERR, -3);
  EXPECT_TRUE(printed_line("     Allocation not possible or space not available in file    1"));
}

TEST_F(Allocation, The510thListedAreaOpensASecondBlock) {
  open_system(12, 1024, 99991);
  // P = 21, blocks from 1022, pointer of array 10 at word 30.
  const std::int32_t pointer = ICDR00(10, 30);
  EXPECT_EQ(pointer, 2043);
  for (int i = 0; i < 1022; ++i) allocate(1, 1);
  // Every other area released from the bottom up: each release sends the
  // previous one to the list.
  for (int i = 0; i <= 1020; i += 2) REMD03(1, 1025 + i * 1024, 1);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(ICDR00(10, 1023), 509);
  EXPECT_EQ(ICDR00(10, 1022), 2043);
  EXPECT_EQ(ICDR00(10, 2044), 1);
  EXPECT_EQ(ICDR00(10, 2045), 1025 + 1018 * 1024);
  EXPECT_EQ(ICDR00(10, 2046), 1025 + 1019 * 1024);
  EXPECT_EQ(ICDR00(10, 30), 2043 + 1021);
}

// Random allocations and releases in a pool of three 16-word buffers
// against a model of the live areas.
TEST_F(Allocation, RandomAllocationsAgreeWithAnIntervalModel) {
  open_system(12, 16, 384);
  const std::int32_t iplu = 17;
  std::mt19937 random(8);
  std::map<std::int32_t, std::int32_t> live;  // start -> words requested
  auto words_of = [](std::int32_t nw) { return (nw - 1) / 16 * 16 + 16; };
  for (int step = 0; step < 2500; ++step) {
    if (live.empty() || random() % 3 != 0) {
      const std::int32_t nw = 1 + static_cast<std::int32_t>(random() % 60);
      const std::int32_t start = allocate(1, nw);
      ASSERT_EQ(KELE.IERR, 0) << step;
      ASSERT_EQ((start - 1) % 16, 0) << start;
      ASSERT_GE(start, iplu);
      ASSERT_LE(start + words_of(nw), account(1, 6));
      auto after = live.lower_bound(start);
      if (after != live.end()) {
        ASSERT_LE(start + words_of(nw), after->first) << step;
      }
      if (after != live.begin()) {
        const auto before = std::prev(after);
        ASSERT_LE(before->first + words_of(before->second), start) << step;
      }
      live[start] = nw;
    } else {
      auto it = live.begin();
      std::advance(it, static_cast<std::ptrdiff_t>(random() % live.size()));
      REMD03(1, it->first, it->second);
      ASSERT_EQ(KELE.IERR, 0) << step;
      live.erase(it);
    }
    if (step % 250 == 249) {
      std::int64_t used = 0;
      for (const auto& [start, nw] : live) used += words_of(nw);
      const std::size_t mark = printed().size();
      ALDP03(1);
      const std::vector<std::string> lines = printed();
      std::int64_t free_words = 0;
      for (std::size_t i = mark; i < lines.size(); ++i) {
        const std::string head = "     Internal free areas total length:";
        if (lines[i].rfind(head, 0) == 0) free_words = std::stoll(lines[i].substr(head.size(), 10));
      }
      if (free_words == 0 && account(1, 3) > 0) free_words = account(1, 4) - account(1, 3);
      EXPECT_EQ(free_words + used, account(1, 5) - iplu) << step;
    }
  }
}

// The account's words stand at word 14 of MD-file 1 (after the "SCRATCH"
// entry of 9 words and the key and length of the "ALLOCATE" entry).
TEST_F(Allocation, FlushWritesAStoredAccountToItsEntry) {
  open_system(12, 1024, 99991);
  allocate(1, 1);
  std::vector<std::int32_t> stored(10);
  std::int32_t ip = 14;
  FLSH02(1);  // state 1: the account is kept in memory only
  MARD02(1, ip, 10, stored);
  EXPECT_EQ(stored[4], 1025);

  const std::array<std::int32_t, 2> state_and_place{2, 14};
  ip = 11;
  NCDW01(10, ip, 2, state_and_place);
  FLSH02(1);
  ASSERT_EQ(KELE.IERR, 0);
  ip = 14;
  MARD02(1, ip, 10, stored);
  EXPECT_EQ(stored, (std::vector<std::int32_t>{2, 14, 0, 0, 2049, 2147483641, 1025, 1022, 0, 0}));
}

TEST_F(Allocation, ReadOnlyFileRefusesAllocationButAcceptsReleases) {
  open_system(12, 1024, 99991);
  const std::int32_t start = allocate(1, 1);
  const std::array<std::int32_t, 1> read_only{3};
  std::int32_t ip = 11;
  NCDW01(10, ip, 1, read_only);
  std::int32_t f = 1;
  EXPECT_EQ(IAMD03(f, 1), 0);
  EXPECT_EQ(KELE.IERR, -319);
  EXPECT_TRUE(printed_line("     File is protected against writing. IFILE=    1"));
  KELE.IERR = 0;
  REMD03(1, start, 1);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(account(1, 5), 1025);
}

TEST_F(Allocation, LengthInUseByKind) {
  open_system(12, 16, 384);
  EXPECT_EQ(IFNW03(1, 1), 31);  // the key table written at the open
  EXPECT_EQ(IFNW03(1, 3), 12 * 16);
  EXPECT_EQ(IFNW03(2, 1), 0);
  EXPECT_EQ(KELE.IERR, -1);
}

}  // namespace
}  // namespace torvi
