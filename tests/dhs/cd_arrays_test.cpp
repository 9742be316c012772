/*
 * Tests the CD arrays, which are addressed word by word and kept as chains of data blocks in the
 * CD-file, with index blocks in the master file. Each test opens the system through the CdOpenTest
 * fixture's open_system. They check exact block and index addresses, refused reads past the
 * written length, fills across blocks, a random run against in-memory vectors, and stack
 * allocation inside an array.
 */
#include "dhs/cd_arrays.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "cd_open_fixture.hpp"
#include "dhs/allocation.hpp"
#include "dhs/buffer_pool.hpp"
#include "dhs/cd_allocation.hpp"
#include "dhs/control_area.hpp"

namespace torvi {
namespace {

using test::CdOpenTest;

// Words of the master file or the CD-file, read through the pool.
std::vector<std::int32_t> file_words(std::int32_t k, std::int32_t address, std::int32_t count) {
  // Preset to -1 so that a word the read leaves untouched shows up in the comparison.
  std::vector<std::int32_t> words(static_cast<std::size_t>(count), -1);
  std::int32_t ip = address;
  // IBRD02 returns how many words it read; anything short of COUNT fails here, not only in the
  // caller's comparison.
  EXPECT_EQ(IBRD02(k, count, words, ip), count);
  return words;
}

class CdArrays : public CdOpenTest {};

// With NWR 1024 the accounts of array 10 fill CD-file blocks 0 and 1 at
// the open, so the first block of another array lies at 2 * 1024 + 1.
TEST_F(CdArrays, WritingWord1022CreatesTwoBlocksInOrder) {
  open_system(99, 1024, 99991);
  std::int32_t ip = 1022;
  const std::array<std::int32_t, 1> value{77};
  NCDW01(20, ip, 1, value);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(ip, 1023);
  EXPECT_EQ(IFNW03(20, 4), 1022);
  const std::int32_t block0 = 2 * 1024 + 1, block1 = 3 * 1024 + 1;
  // Slots 0 and 1 of the array's first index block (master block 19).
  EXPECT_EQ(file_words(cd_store.master, 19 * 1024 + 1, 5),
            (std::vector<std::int32_t>{0, 0, 0, block0, block1}));
  // A data block starts with three words: its first array word, the previous block and the next
  // block. The remaining 1021 words hold data, so word 1022 lies in the second block, and the
  // first block is created, empty, before it.
  EXPECT_EQ(file_words(cd_store.cd_file, block0, 3), (std::vector<std::int32_t>{1, 0, block1}));
  EXPECT_EQ(file_words(cd_store.cd_file, block1, 4), (std::vector<std::int32_t>{1022, block0, 0, 77}));
  EXPECT_EQ(ICDR00(20, 1022), 77);
  EXPECT_EQ(ICDR00(20, 1021), 0);
}

TEST_F(CdArrays, WordBeyondOneIndexBlockCreatesTheSecondIndexBlock) {
  open_system(99, 1024, 99991);
  // An index block has 1021 slots of 1021 words each, so this is the first word past the first
  // index block.
  const std::int32_t word = 1021 * 1021 + 1;
  std::int32_t ip = word;
  const std::array<std::int32_t, 1> value{5};
  NCDW01(3, ip, 1, value);
  ASSERT_EQ(KELE.IERR, 0);
  const std::int32_t first_index = 2 * 1024 + 1;
  const std::int32_t second_index = 99 * 1024 + 1;  // the first free master block
  EXPECT_EQ(file_words(cd_store.master, first_index, 3), (std::vector<std::int32_t>{0, 0, second_index}));
  const std::vector<std::int32_t> head = file_words(cd_store.master, second_index, 4);
  // Data block 1021 (the 1022nd) is the last created: CD-file block 2 + 1021.
  const std::int32_t last = (2 + 1021) * 1024 + 1;
  EXPECT_EQ(head, (std::vector<std::int32_t>{0, first_index, 0, last}));
  EXPECT_EQ(file_words(cd_store.cd_file, last, 4),
            (std::vector<std::int32_t>{word, last - 1024, 0, 5}));
  // 1022 data blocks were created after the two blocks of accounts.
  EXPECT_EQ(cd_store.cd_next_block, 2 + 1022);
  EXPECT_EQ(ICDR00(3, word), 5);
}

TEST_F(CdArrays, ReadingPastTheWrittenLengthIsRefused) {
  open_system(12, 16, 384);
  ASSERT_EQ(DHSWRK.buffers, 3);
  std::int32_t ip = 1;
  const std::array<std::int32_t, 4> words{1, 2, 3, 4};
  NCDW01(5, ip, 4, words);
  ASSERT_EQ(KELE.IERR, 0);

  std::array<std::int32_t, 2> out{};
  ip = 4;
  NCDR01(5, ip, 2, out);
  // Words 4 and 5 are asked for, but only 4 words were written.
  EXPECT_EQ(KELE.IERR, -3);
  EXPECT_TRUE(printed_line(" *** Attempt to read outside written data."));
  KELE.IERR = 0;
  EXPECT_EQ(ICDR00(5, 5), 0);
  EXPECT_EQ(KELE.IERR, -3);
  KELE.IERR = 0;
  // Array 0 is refused with a different flag (-2) from a read past the end (-3).
  EXPECT_EQ(ICDR00(0, 1), 0);
  EXPECT_EQ(KELE.IERR, -2);
  KELE.IERR = 0;

  ip = 5;
  SCDW00(5, ip, 9);
  EXPECT_EQ(ip, 6);
  EXPECT_EQ(IFNW03(5, 4), 5);
  EXPECT_EQ(ICDR00(5, 5), 9);

  // With an error flag already set, SCDW00 still advances IP, but the array's length stays 5.
  KELE.IERR = -1;
  ip = 40;
  SCDW00(5, ip, 9);
  EXPECT_EQ(ip, 41);
  KELE.IERR = 0;
  EXPECT_EQ(IFNW03(5, 4), 5);
}

TEST_F(CdArrays, FillCoversChunksAcrossBlocks) {
  open_system(12, 16, 384);
  std::int32_t ip = 3;
  // Fills 650 words from word 3 with -6; words 1 and 2 are never written yet read as 0, and the
  // length becomes 652.
  CDAC01(7, ip, 650, -6);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(ip, 653);
  std::vector<std::int32_t> words(652);
  ip = 1;
  NCDR01(7, ip, 652, words);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(words[0], 0);
  EXPECT_EQ(words[1], 0);
  for (std::size_t i = 2; i < words.size(); ++i) ASSERT_EQ(words[i], -6) << i;
  ip = 1;
  // A fill of zero words moves neither IP nor the length.
  CDAC01(7, ip, 0, 1);
  EXPECT_EQ(ip, 1);
  EXPECT_EQ(IFNW03(7, 4), 652);
}

// Random writes and reads over several arrays in a pool of three buffers of
// 16 words (13 array words per block), against plain vectors.
TEST_F(CdArrays, RandomTransfersAgreeWithAnInMemoryModel) {
  open_system(12, 16, 384);
  ASSERT_EQ(DHSWRK.buffers, 3);
  std::mt19937 random(20261214);
  std::map<std::int32_t, std::vector<std::int32_t>> model;
  const std::array<std::int32_t, 5> arrays{1, 2, 7, 11, 12};
  for (int step = 0; step < 3000; ++step) {
    const std::int32_t ia = arrays[random() % arrays.size()];
    std::vector<std::int32_t>& shadow = model[ia];
    // NW can be 0; a read of no words is never refused, which the check below takes into account.
    const std::int32_t nw = static_cast<std::int32_t>(random() % 40);
    const std::int32_t first = 1 + static_cast<std::int32_t>(random() % 300);
    std::int32_t ip = first;
    if (random() % 2 == 0) {
      std::vector<std::int32_t> words(static_cast<std::size_t>(nw));
      for (auto& w : words) w = static_cast<std::int32_t>(random());
      if (random() % 5 == 0 && nw > 0) {
        SCDW00(ia, ip, words[0]);
        words.resize(1);
      } else {
        NCDW01(ia, ip, nw, words);
      }
      ASSERT_EQ(KELE.IERR, 0) << step;
      const std::size_t end = static_cast<std::size_t>(first - 1) + words.size();
      if (shadow.size() < end) shadow.resize(end, 0);
      std::copy(words.begin(), words.end(), shadow.begin() + first - 1);
      ASSERT_EQ(ip, first + static_cast<std::int32_t>(words.size()));
    } else {
      std::vector<std::int32_t> words(static_cast<std::size_t>(nw), -1);
      NCDR01(ia, ip, nw, words);
      // A read is refused with -3 exactly when it would reach past the model's length.
      if (nw > 0 && static_cast<std::size_t>(first - 1 + nw) > shadow.size()) {
        ASSERT_EQ(KELE.IERR, -3) << step;
        KELE.IERR = 0;
        continue;
      }
      ASSERT_EQ(KELE.IERR, 0) << step;
      for (std::int32_t i = 0; i < nw; ++i)
        ASSERT_EQ(words[static_cast<std::size_t>(i)], shadow[static_cast<std::size_t>(first - 1 + i)]) << step;
    }
    ASSERT_EQ(IFNW03(ia, 4), static_cast<std::int32_t>(shadow.size()));
  }
}

TEST_F(CdArrays, StackAllocationInsideAnArray) {
  open_system(12, 16, 384);
  // Areas are stacked from word 1; a request of 0 words returns the current top without moving it.
  EXPECT_EQ(IACD03(4, 100), 1);
  EXPECT_EQ(IACD03(4, 50), 101);
  EXPECT_EQ(IACD03(4, 0), 151);
  RECD03(4, 1, 100);  // not the topmost area: ignored
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(IACD03(4, 0), 151);
  RECD03(4, 101, 50);
  EXPECT_EQ(IACD03(4, 0), 101);
  RECD03(4, 1, 100);
  EXPECT_EQ(IACD03(4, 0), 1);
  // The top is back at 1, so no area starts there and the release is refused with -3.
  RECD03(4, 1, 5);
  EXPECT_EQ(KELE.IERR, -3);
  EXPECT_TRUE(printed_line("     FIRST FREE ELEMENT IN CD-ARRAY:     1"));
  KELE.IERR = 0;
  // Array 13 is refused with -2.
  IACD03(13, 1);
  EXPECT_EQ(KELE.IERR, -2);
}

}  // namespace
}  // namespace torvi
