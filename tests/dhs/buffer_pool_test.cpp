#include "dhs/buffer_pool.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dhs/buffer_flush.hpp"
#include "dhs/md_transfers.hpp"
#include "pool_fixture.hpp"

namespace torvi {
namespace {

using test::PoolTest;

// The hashing table size is the first prime from 3 x buffers + 2 (made odd
// first); the figures of the program's own layout are 293 slots and 96
// buffers of 1024 words in a work array of 99991 words from word 568.
TEST_F(PoolTest, BufferAreaLayoutAndHashSize) {
  struct Case {
    std::int32_t nwr, next_free, lengt;
    std::string hash_line;
    std::int32_t buffers;
  };
  const Case cases[] = {
      {16, 1, 275, "     HASHING TABLE WITH     11 ENTRIES AT INDEX    3", 2},
      {16, 1, 587, "     HASHING TABLE WITH     53 ENTRIES AT INDEX    3", 15},
      {1024, 568, 99991, "     HASHING TABLE WITH    293 ENTRIES AT INDEX  570", 96},
  };
  for (const Case& c : cases) {
    reset_dhs_state();
    KELE.IW = kPrintUnit;
    DHSWRK.NWR = c.nwr;
    DHSWRK.next_free = c.next_free;
    DHSWRK.LENGT = c.lengt;
    BUOP01();
    EXPECT_EQ(KELE.IERR, 0);
    EXPECT_TRUE(printed_line(c.hash_line)) << c.hash_line;
    EXPECT_EQ(DHSWRK.buffers, c.buffers);
  }
  EXPECT_TRUE(printed_line(
      "     BUFFER AREA=   99123 BUFFER SIZE=  1024 NUMBER OF BUFFERS=   96"));
}

TEST_F(PoolTest, TooSmallAreaIsRefused) {
  DHSWRK.NWR = 16;
  DHSWRK.next_free = 1;
  DHSWRK.LENGT = 274;  // two buffers' worth
  BUOP01();
  EXPECT_EQ(KELE.IERR, -5);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM BUOP01 *** ERROR FLAG = -5"));
}

// The lookup written out plainly by the chain of entry K: the buffer that
// holds word offset A (distance 0), else minus the buffer of the nearest later
// block that starts less than N words after A (with that distance), else 0.
std::pair<std::int32_t, std::int32_t> chain_answer(std::int32_t k, std::int32_t a, std::int32_t n) {
  const std::int32_t nwr = DHSWRK.NWR;
  std::int32_t nearest = 0, distance = n;
  for (std::int32_t b = DHSWRK.at(k - 1); b != k; b = DHSWRK.at(b - 1)) {
    const std::int32_t d = DHSWRK.at(b) - a;
    if (d <= 0 && d > -nwr) return {b, 0};
    if (d > 0 && d < distance) {
      nearest = b;
      distance = d;
    }
  }
  return nearest > 0 ? std::pair{-nearest, distance} : std::pair{0, n};
}

// Random reads and writes over three files through a pool of 16-word buffers,
// direct transfers from 40 words, against a plain in-memory model; between
// the transfers random lookups are checked against the chains. The small
// pool (4 buffers) steals all the time; the larger one (93 buffers, a table
// of 281 slots) keeps long chains whose blocks share slots across files.
struct Switches {
  bool write_behind;
  bool zero_fill;
  std::int32_t lengt;
  std::int32_t buffers;
};

class PoolAgainstModel : public PoolTest, public ::testing::WithParamInterface<Switches> {};

TEST_P(PoolAgainstModel, RandomTransfersAgreeWordForWord) {
  constexpr std::int32_t kNwr = 16;
  open_pool(3, kNwr, GetParam().lengt);
  ASSERT_EQ(DHSWRK.buffers, GetParam().buffers);
  DHSPAR.DIRTRA = 40;
  DHSPAR.LASY = GetParam().write_behind ? -1 : 0;
  DHSPAR.LZERO = GetParam().zero_fill ? -1 : 0;

  std::vector<std::vector<std::int32_t>> model(4, std::vector<std::int32_t>(2000, 0));
  std::vector<std::int32_t> used(4, 0);
  std::mt19937 random(12345);
  auto pick = [&](std::int32_t lo, std::int32_t hi) {
    return std::uniform_int_distribution<std::int32_t>(lo, hi)(random);
  };
  std::int32_t next_value = 1;
  for (int op = 0; op < 10000; ++op) {
    const std::int32_t file = pick(1, 3);
    const std::int32_t nw = pick(0, 3) == 0 ? pick(40, 120) : pick(1, 39);
    std::int32_t ipt;
    if (pick(0, 2) == 0) ipt = pick(0, (used[file] + 40) / kNwr) * kNwr + 1;  // block start
    else ipt = pick(1, used[file] + 40);
    if (ipt + nw > 1900) continue;
    if (pick(0, 1) == 0 || used[file] == 0) {
      std::vector<std::int32_t> words(static_cast<std::size_t>(nw));
      for (auto& w : words) w = next_value++;
      std::int32_t p = ipt;
      MAWT02(file, p, nw, words);
      ASSERT_EQ(KELE.IERR, 0) << "write " << op;
      ASSERT_EQ(p, ipt + nw);
      std::copy(words.begin(), words.end(), model[file].begin() + ipt - 1);
      used[file] = std::max(used[file], ipt + nw - 1);
    } else {
      ipt = pick(1, used[file]);
      const std::int32_t n = std::min(nw, used[file] - ipt + 1);
      std::vector<std::int32_t> words(static_cast<std::size_t>(n), -99);
      std::int32_t p = ipt;
      MARD02(file, p, n, words);
      ASSERT_EQ(KELE.IERR, 0) << "read " << op;
      ASSERT_EQ(p, ipt + n);
      ASSERT_TRUE(std::equal(words.begin(), words.end(), model[file].begin() + ipt - 1))
          << "read " << op << " file " << file << " at " << ipt;
    }
    ASSERT_EQ(DHSWRK.at(19 * file), used[file]);
    const std::int32_t k = 19 * pick(1, 3);
    if (DHSWRK.at(k - 7) == 0 && DHSWRK.at(k) > 0) {  // no write-behind pending
      const std::int32_t a = pick(0, DHSWRK.at(k) - 1);
      std::int32_t n = pick(1, 200);
      const auto expected = chain_answer(k, a, n);
      const std::int32_t found = IBTS02(k, a, 2, n);
      ASSERT_EQ(std::pair(found, n), expected) << "lookup " << op << " entry " << k << " at " << a;
    }
  }
  for (std::int32_t file = 1; file <= 3; ++file) {
    FLSH02(file);
    ASSERT_EQ(KELE.IERR, 0);
    const std::vector<std::int32_t> disk = on_disk(file);
    ASSERT_GE(disk.size(), static_cast<std::size_t>(used[file]));
    for (std::size_t i = 0; i < disk.size(); ++i)
      ASSERT_EQ(disk[i], i < model[file].size() ? model[file][i] : 0) << "file " << file << " word " << i + 1;
  }
  HCHK02();
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_FALSE(printed_line(" ERROR  HCHK02 Number of Entries exceed Buffers."));
}

INSTANTIATE_TEST_SUITE_P(Switches, PoolAgainstModel,
                         ::testing::Values(Switches{false, true, 370, 4}, Switches{true, true, 370, 4},
                                           Switches{false, false, 370, 4}, Switches{true, false, 370, 4},
                                           Switches{false, true, 2500, 93}, Switches{true, false, 2500, 93}));

// Writing 10 words at word 5000 of an empty file clears the four blocks
// before it on the file when new space is cleared; otherwise nothing reaches
// the file and the words before read as IZERO.
TEST_F(PoolTest, GapBlocksAreClearedOnTheFileOnlyWithZeroFill) {
  for (const bool zero_fill : {true, false}) {
    reset_dhs_state();
    KELE.IW = kPrintUnit;
    open_pool(1, 1024, 20000);
    DHSPAR.LZERO = zero_fill ? -1 : 0;
    const std::vector<std::int32_t> words(10, 7);
    std::int32_t ipt = 5000;
    const std::int64_t writes = detail::pool_block_writes();
    MAWT02(1, ipt, 10, words);
    ASSERT_EQ(KELE.IERR, 0);
    const std::vector<std::int32_t> disk = on_disk(1);
    if (zero_fill) {
      EXPECT_EQ(detail::pool_block_writes() - writes, 4);
      ASSERT_EQ(disk.size(), 4096u);
      EXPECT_TRUE(std::all_of(disk.begin(), disk.end(), [](std::int32_t w) { return w == 0; }));
    } else {
      EXPECT_EQ(detail::pool_block_writes() - writes, 0);
      EXPECT_TRUE(disk.empty());
      std::vector<std::int32_t> read(10, -1);
      ipt = 1;
      MARD02(1, ipt, 10, read);
      EXPECT_EQ(KELE.IERR, 0);
      EXPECT_EQ(read, std::vector<std::int32_t>(10, 0));
    }
    io::close_all_units();
    ASSERT_EQ(io::open_unit(kPrintUnit, [] {
                io::OpenOptions o;
                o.file = "print.lis";
                o.status = io::OpenStatus::Unknown;
                return o;
              }()),
              0);
  }
}

std::vector<std::int32_t> counting(std::int32_t n, std::int32_t base) {
  std::vector<std::int32_t> v(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = base + i;
  return v;
}

// A 20000-word read from word 1 goes to the file for 19456 words, then takes
// the modified blocks at offsets 4096 and 8192 from the pool; the file itself
// still holds the old words there.
TEST_F(PoolTest, DirectReadTakesModifiedBlocksFromThePool) {
  open_pool(1, 1024, 40000);
  const std::vector<std::int32_t> old_words = counting(20000, 1);
  std::int32_t ipt = 1;
  MAWT02(1, ipt, 20000, old_words);
  FLSH02(1);
  ASSERT_EQ(KELE.IERR, 0);
  const std::vector<std::int32_t> patch = counting(10, 900000);
  for (std::int32_t at : {4096 + 5, 8192 + 1000}) {
    ipt = at;
    MAWT02(1, ipt, 10, patch);
  }
  std::vector<std::int32_t> expected = old_words;
  std::copy(patch.begin(), patch.end(), expected.begin() + 4096 + 4);
  std::copy(patch.begin(), patch.end(), expected.begin() + 8192 + 999);

  std::vector<std::int32_t> read(20000, -1);
  ipt = 1;
  MARD02(1, ipt, 20000, read);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(ipt, 20001);
  EXPECT_EQ(read, expected);
  const std::vector<std::int32_t> disk = on_disk(1);
  EXPECT_EQ(disk[4096 + 4], 4096 + 5);  // not yet written back
  FLSH02(1);
  const std::vector<std::int32_t> flushed = on_disk(1);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), flushed.begin()));
}

// A 20000-word write from word 1 drops the pooled blocks at 1024 and 4096 to
// the free chain and writes 19456 words straight to the file; the stale
// modified blocks never reach the file afterwards.
TEST_F(PoolTest, DirectWriteDropsPooledBlocks) {
  open_pool(1, 1024, 40000);
  const std::int32_t buffers = DHSWRK.buffers;
  const std::vector<std::int32_t> stale = counting(10, 500000);
  for (std::int32_t at : {1024 + 1, 4096 + 1}) {
    std::int32_t ipt = at;
    MAWT02(1, ipt, 10, stale);
  }
  ASSERT_EQ(free_buffers(), buffers - 2);
  const std::vector<std::int32_t> words = counting(20000, 1);
  std::int32_t ipt = 1;
  const std::int64_t writes = detail::pool_block_writes();
  MAWT02(1, ipt, 20000, words);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(detail::pool_block_writes(), writes);  // nothing written back
  EXPECT_EQ(free_buffers(), buffers - 1);          // only the last 544 words pooled
  EXPECT_EQ(on_disk(1).size(), 19456u);
  FLSH02(1);
  const std::vector<std::int32_t> disk = on_disk(1);
  ASSERT_GE(disk.size(), 20000u);
  EXPECT_TRUE(std::equal(words.begin(), words.end(), disk.begin()));
}

// With every buffer in use the victim is the smallest stamp among the first
// buffer and the chain tails, ties going to the lower file; a modified
// victim is written back first, a clean one is not.
TEST_F(PoolTest, StealOrderAndWriteBack) {
  open_pool(3, 16, 345);  // 3 buffers
  ASSERT_EQ(DHSWRK.buffers, 3);
  const std::vector<std::int32_t> block = counting(16, 100);
  for (std::int32_t file = 1; file <= 3; ++file) {
    std::int32_t ipt = 1;
    MAWT02(file, ipt, 16, block);
  }
  ASSERT_EQ(free_buffers(), 0);
  const std::int32_t first = DHSWRK.next_free;
  auto tail = [](std::int32_t file) { return DHSWRK.at(19 * file - 2); };
  ASSERT_EQ(tail(1), first);
  // Equal stamps on the tails of files 2 and 3, below the first buffer's.
  DHSWRK.at(first + 2) = 50;
  DHSWRK.at(tail(2) + 2) = 7;
  DHSWRK.at(tail(3) + 2) = 7;
  const std::int32_t victim = tail(2);
  std::int64_t writes = detail::pool_block_writes();
  std::int32_t ipt = 17;
  MAWT02(1, ipt, 16, block);  // a new block of file 1 needs a buffer
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(DHSWRK.at(19 * 1 - 1), victim);  // now the head of file 1's chain
  EXPECT_EQ(DHSWRK.at(19 * 2 - 1), 19 * 2);  // file 2's chain is empty
  EXPECT_EQ(detail::pool_block_writes() - writes, 1);
  EXPECT_EQ(on_disk(2), block);

  // A clean victim (file 3's block after a flush) is not written.
  FLSH02(3);
  DHSWRK.at(tail(3) + 2) = 0;
  writes = detail::pool_block_writes();
  ipt = 33;
  MAWT02(1, ipt, 16, block);
  EXPECT_EQ(detail::pool_block_writes(), writes);
  EXPECT_EQ(DHSWRK.at(19 * 3 - 1), 19 * 3);
  // Both files still read back what was written.
  for (std::int32_t file : {2, 3}) {
    std::vector<std::int32_t> read(16);
    ipt = 1;
    MARD02(file, ipt, 16, read);
    EXPECT_EQ(read, block);
  }
}

// Two blocks whose entry index plus offset agree modulo the table size share
// a slot: -2 while both are pooled, -1 after one is stolen, and the other's
// index again once it is looked up.
TEST_F(PoolTest, SharedHashSlot) {
  open_pool(2, 16, 320);
  const std::int32_t size = DHSWRK.at(DHSWRK.buffer_header + 1);
  ASSERT_EQ(size, 11);
  // file 1 (k 19) block 0 and file 1 block 11 x 16 = 176: (19 + 176) mod 11 = 19 mod 11.
  const std::vector<std::int32_t> block = counting(16, 1);
  std::int32_t ipt = 1;
  MAWT02(1, ipt, 16, block);
  ipt = 177;
  MAWT02(1, ipt, 16, block);
  auto slot = [&](std::int32_t k, std::int32_t a) {
    return DHSWRK.at(DHSWRK.buffer_header + 3 + (k + a) % size);
  };
  EXPECT_EQ(slot(19, 0), -2);
  // Fill the other buffer and steal the block at 0 (the oldest).
  ipt = 1;
  MAWT02(2, ipt, 16, block);
  ipt = 17;
  MAWT02(2, ipt, 16, block);
  EXPECT_EQ(slot(19, 0), -1);
  std::vector<std::int32_t> read(16);
  ipt = 177;
  MARD02(1, ipt, 16, read);
  EXPECT_EQ(read, block);
  EXPECT_EQ(slot(19, 0), DHSWRK.at(18));  // the buffer at the head of file 1's chain
  HCHK02();
  EXPECT_EQ(KELE.IERR, 0);
}

}  // namespace
}  // namespace torvi
