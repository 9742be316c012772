/*
 * Tests the word transfer routines of the data handling system against a pool with file 1 open:
 * integer and real reads and writes, constant fills, argument and limit checks, the flush and the
 * accessors. Before each test the fixture writes ten words at word 1 and marks the printed lines,
 * so a test sees only what its own calls print. Each error report is followed by the fixed
 * walk-back block. Many tests set DHSWRK words at entry index 19, file 1's entry, and at negative
 * offsets from it.
 */
#include "dhs/md_transfers.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dhs/buffer_flush.hpp"
#include "dhs/packed_text.hpp"
#include "pool_fixture.hpp"

namespace torvi {
namespace {

using test::PoolTest;

// This block is printed after every error report and after the large-transfer notice, so expected
// outputs append it through with_walk_back.
const std::vector<std::string> kWalkBack = {"", "", " %PROGRAM WALKBACK BY VOZAZO:WALK:",
                                            " _________________________________", "",
                                            " %NOT IMPLEMENTED"};

// Appends the walk-back block to LINES, then AFTER, which holds the lines a routine prints once
// the block is out, such as MAWI02's leaving line.
std::vector<std::string> with_walk_back(std::vector<std::string> lines,
                                        const std::vector<std::string>& after = {}) {
  lines.insert(lines.end(), kWalkBack.begin(), kWalkBack.end());
  lines.insert(lines.end(), after.begin(), after.end());
  return lines;
}

class MdTransfers : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    open_pool(1, 1024, 20000);
    std::vector<std::int32_t> ten(10, 3);
    std::int32_t ipt = 1;
    // Ten words of 3 at word 1 make the length in use 10, which the read limit below relies on.
    MAWT02(1, ipt, 10, ten);
    ASSERT_EQ(KELE.IERR, 0);
    // Later expectations compare only the lines after this mark; a test that expects a second
    // report moves it.
    mark_ = printed().size();
  }
  // The lines printed since the mark.
  std::vector<std::string> new_lines() const {
    const std::vector<std::string> all = printed();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(mark_), all.end());
  }
  std::size_t mark_ = 0;
};

TEST_F(MdTransfers, ReadStopsAtTheLengthInUse) {
  std::vector<std::int32_t> words(10, -1);
  std::int32_t ipt = 1;
  MARD02(1, ipt, 10, words);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(ipt, 11);
  EXPECT_EQ(words, std::vector<std::int32_t>(10, 3));
  EXPECT_TRUE(new_lines().empty());

  // Words 2 to 11 run one past the ten written, so the read is refused with -3 and IPT stays 2
  // instead of advancing.
  ipt = 2;
  MARD02(1, ipt, 10, words);
  EXPECT_EQ(KELE.IERR, -3);
  EXPECT_EQ(ipt, 2);
  EXPECT_EQ(new_lines(), with_walk_back({"", "", "", " *** ERROR RETURN FROM MARD02 ***",
                                         "     Attempt to read outside written data.",
                                         "     ERROR FLAG = -3",
                                         "     ENTERING MARD02 : IFILE=   1 IPT=              2 NW=      10"}));
  EXPECT_EQ(DHSPAR.direction, 2);
}

// A caller's span of WORDS reals of which only the first USABLE may be
// touched: the rest is mapped without access, so a routine that reads or
// writes beyond what it was asked to move stops the test at once.
class GuardedReals {
 public:
  GuardedReals(std::size_t usable, std::size_t words) : words_(words) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, 10 million floats take 40,000,000 bytes,
    // which is 9766 pages.
    bytes_ = (words * sizeof(float) + page - 1) / page * page;
    // Every page starts inaccessible; MAP_NORESERVE avoids reserving swap for the whole range.
    void* p = ::mmap(nullptr, bytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // On failure base_ stays null and ok() is false, so the test stops at its ASSERT and never
    // touches the span.
    if (p == MAP_FAILED) return;
    // Only the first USABLE words, rounded up to a page, become readable and writable. With
    // 4096-byte pages, 2048 floats are exactly two pages, so word 2049 onward faults.
    const std::size_t open_bytes = (usable * sizeof(float) + page - 1) / page * page;
    if (::mprotect(p, open_bytes, PROT_READ | PROT_WRITE) != 0) {
      ::munmap(p, bytes_);
      return;
    }
    base_ = static_cast<float*>(p);
  }
  ~GuardedReals() {
    if (base_ != nullptr) ::munmap(base_, bytes_);
  }
  GuardedReals(const GuardedReals&) = delete;
  GuardedReals& operator=(const GuardedReals&) = delete;
  bool ok() const { return base_ != nullptr; }
  std::span<float> span() const { return {base_, words_}; }

 private:
  float* base_ = nullptr;
  std::size_t words_ = 0, bytes_ = 0;
};

// Reals move NW words through a span that runs to the end of a 10-million-word
// array: nothing of the caller's array beyond the NW words is read or written.
TEST_F(MdTransfers, RealsTouchOnlyTheWordsMoved) {
  GuardedReals a(2048, 10000000);
  ASSERT_TRUE(a.ok());
  const std::span<float> span = a.span();
  // Words 1024 to 2047 hold -7 as a sentinel. The calls move only the first 1024 words, so the
  // sentinel must survive both of them.
  for (std::size_t i = 0; i < 2048; ++i) span[i] = i < 1024 ? 0.5f * static_cast<float>(i) : -7.0f;
  std::int32_t ipt = 1025;
  // 1024 words written at 1025 cover words 1025 to 2048, so IPT comes back as 2049.
  MAWS02(1, ipt, 1024, span);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(ipt, 2049);

  std::fill(span.begin(), span.begin() + 1024, -1.0f);
  ipt = 1025;
  MARS02(1, ipt, 1024, span);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(ipt, 2049);
  for (std::size_t i = 0; i < 2048; ++i)
    ASSERT_EQ(span[i], i < 1024 ? 0.5f * static_cast<float>(i) : -7.0f) << i;
  // A count beyond the span is still refused.
  ipt = 1;
  // The count is checked against the span size, 20 against 10, and refused with -2.
  MARS02(1, ipt, 20, span.first(10));
  EXPECT_EQ(KELE.IERR, -2);
}

TEST_F(MdTransfers, WritesToAReadOnlyEntry) {
  // A negative limit at offset -4 of entry 19 protects file 1. MAWT02 refuses with -219, while
  // MAWI02 reports -4, outside the file limit, and adds its leaving line.
  DHSWRK.at(19 - 4) = -100000;
  const std::vector<std::int32_t> words(10, 1);
  std::int32_t ipt = 1;
  MAWT02(1, ipt, 10, words);
  EXPECT_EQ(KELE.IERR, -219);
  EXPECT_EQ(new_lines(), with_walk_back({"", "", "", " *** ERROR RETURN FROM MAWT02 ***",
                                         "     File is protected against writing. IFILE=   1",
                                         "     ERROR FLAG =-219"}));
  KELE.IERR = 0;
  mark_ = printed().size();
  MAWI02(1, ipt, 10, words);
  EXPECT_EQ(KELE.IERR, -4);
  EXPECT_EQ(new_lines(),
            with_walk_back({"", "", "", " *** ERROR RETURN FROM MAWI02 ***",
                            "     Attempt to write outside file limit.", "     ERROR FLAG = -4",
                            "     Input arguments: IFILE=   1  IPT=           1  NW=        10  MRC=          10"},
                           {"     LEAVING MAWI02 : IPT=           1"}));
}

TEST_F(MdTransfers, ArgumentsAndTheMaximumLength) {
  std::vector<std::int32_t> words(10, 5);
  std::int32_t ipt = 4;
  // A count of zero moves nothing, leaves IPT at 4 and prints nothing.
  MAWT02(1, ipt, 0, words);
  MARD02(1, ipt, 0, words);
  EXPECT_EQ(ipt, 4);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_TRUE(new_lines().empty());
  // File 0 and file 2 are both refused with -2, and so is a negative count below.
  for (std::int32_t file : {0, 2}) {
    KELE.IERR = 0;
    MAWT02(file, ipt, 1, words);
    EXPECT_EQ(KELE.IERR, -2);
  }
  KELE.IERR = 0;
  MARD02(1, ipt, -1, words);
  EXPECT_EQ(KELE.IERR, -2);

  KELE.IERR = 0;
  // With the limit set to 100, ten words at 91 end exactly at word 100 and pass. At 92 they would
  // end at 101, so the write is refused with -4 and IPT is left unchanged.
  DHSWRK.at(19 - 4) = 100;
  ipt = 91;
  MAWT02(1, ipt, 10, words);  // ends at word 100
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(ipt, 101);
  ipt = 92;
  MAWT02(1, ipt, 10, words);
  EXPECT_EQ(KELE.IERR, -4);
  EXPECT_EQ(ipt, 92);
  // A limit of zero gives a different code, -218, even for one word.
  DHSWRK.at(19 - 4) = 0;
  KELE.IERR = 0;
  MAWT02(1, ipt, 1, words);
  EXPECT_EQ(KELE.IERR, -218);
}

TEST_F(MdTransfers, NegativeErrorFlagChangesNothing) {
  // Copies the whole work array so the test can show that a negative error flag leaves every word
  // as it was.
  const auto before = DHSWRK.work;
  KELE.IERR = -5;
  std::vector<std::int32_t> words(10, 9);
  std::array<float, 10> reals{};
  std::int32_t ipt = 1;
  // Set to 0 so the later check shows that the calls still set the direction to 2 although they
  // move nothing.
  DHSPAR.direction = 0;
  MAWT02(1, ipt, 10, words);
  MARD02(1, ipt, 10, words);
  MAWS02(1, ipt, 10, reals);
  MARS02(1, ipt, 10, reals);
  MAWI02(1, ipt, 10, words);
  MARI02(1, ipt, 10, words);
  MDAC02(1, ipt, 10, 1.5f);
  MDCI02(1, ipt, 10, 4);
  FLSH02(1);
  EXPECT_EQ(MDIP02(1), 0);
  EXPECT_EQ(NWSI02(1), 0);
  EXPECT_EQ(ipt, 1);
  EXPECT_EQ(KELE.IERR, -5);
  EXPECT_EQ(DHSPAR.direction, 2);
  EXPECT_TRUE(DHSWRK.work == before);
  EXPECT_EQ(words, std::vector<std::int32_t>(10, 9));
  EXPECT_TRUE(new_lines().empty());
}

TEST_F(MdTransfers, RealsAndIntegersMoveBitForBit) {
  // The reals -0.0 and the subnormal 3.0e-39 would be altered by a conversion through arithmetic;
  // reading them as integers checks the stored bit patterns.
  const std::array<float, 3> reals{1.5f, -0.0f, 3.0e-39f};  // a subnormal too
  std::int32_t ipt = 20;
  MAWS02(1, ipt, 3, reals);
  EXPECT_EQ(ipt, 23);
  std::array<std::int32_t, 3> words{};
  ipt = 20;
  MARI02(1, ipt, 3, words);
  EXPECT_EQ(KELE.IERR, 0);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(words[i], std::bit_cast<std::int32_t>(reals[i]));
}

TEST_F(MdTransfers, FillWritesChunksOfWholeSectors) {
  // Switch 2 traces each MAWT02 entry, which shows how MDAC02 splits its fill: 2500 words go as
  // 1024, 1024 and the remaining 452.
  KELE.IPSWMD = 2;
  std::int32_t ip = 1;
  MDAC02(1, ip, 2500, 2.5f);
  KELE.IPSWMD = 0;
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(ip, 2501);
  std::vector<std::string> entering;
  for (const std::string& line : new_lines())
    if (line.rfind("     ENTERING MAWT02", 0) == 0) entering.push_back(line);
  EXPECT_EQ(entering, (std::vector<std::string>{
                          "     ENTERING MAWT02: IFILE=   1  IPT=           1  NW=      1024",
                          "     ENTERING MAWT02: IFILE=   1  IPT=        1025  NW=      1024",
                          "     ENTERING MAWT02: IFILE=   1  IPT=        2049  NW=       452"}));
  std::vector<std::int32_t> words(2500);
  ip = 1;
  MARD02(1, ip, 2500, words);
  for (std::int32_t w : words) ASSERT_EQ(w, std::bit_cast<std::int32_t>(2.5f));
  ip = 2501;
  // Writes three integer constants at words 2501 to 2503; the read of the same words shows that
  // the third holds -7.
  MDCI02(1, ip, 3, -7);
  ip = 2501;
  MARD02(1, ip, 3, std::span<std::int32_t>(words).first(3));
  EXPECT_EQ(words[2], -7);
}

TEST_F(MdTransfers, LargeWriteNoticeFromTenThousandWords) {
  // Switch 1 turns on the large-transfer notice. The 9999-word write stays silent; the 10000-word
  // write that starts where it ended, at word 10000, prints the notice.
  KELE.IPSWMD = 1;
  std::vector<std::int32_t> words(10000, 1);
  std::int32_t ipt = 1;
  MAWT02(1, ipt, 9999, words);
  EXPECT_TRUE(new_lines().empty());
  MAWT02(1, ipt, 10000, words);
  KELE.IPSWMD = 0;
  EXPECT_EQ(KELE.IERR, 0);
  // 1 + 9999 + 10000 = 20000.
  EXPECT_EQ(ipt, 20000);
  EXPECT_EQ(new_lines(),
            with_walk_back({"", "     Large MD transfer:  IFILE=   1  IPT=       10000  NW=     10000"}));
}

TEST_F(PoolTest, DirectFileTransfersWholeSectors) {
  // The negative sector size opens file 1 as direct, and the value is stored at offset -5.
  open_pool(1, 1024, 20000, -1024);
  EXPECT_EQ(DHSWRK.at(19 - 5), -1024);
  const std::vector<std::int32_t> words{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::int32_t ipt = 1;
  // Ten words still fill a whole 1024-word sector: IPT advances to 1025, entry index 19 reads
  // 1024, and the disk holds the ten words followed by 1014 zeros.
  MAWT02(1, ipt, 10, words);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(ipt, 1025);
  EXPECT_EQ(DHSWRK.at(19), 1024);
  std::vector<std::int32_t> expected(1024, 0);
  std::copy(words.begin(), words.end(), expected.begin());
  EXPECT_EQ(on_disk(1), expected);
  std::vector<std::int32_t> read(10);
  ipt = 1;
  MARD02(1, ipt, 10, read);
  EXPECT_EQ(read, words);
  EXPECT_EQ(ipt, 1025);
  // Direct reads must start on a sector boundary such as 1 or 1025, so word 2 is refused with -5.
  ipt = 2;
  MARD02(1, ipt, 10, read);
  EXPECT_EQ(KELE.IERR, -5);
  EXPECT_TRUE(printed_line("     Pointer is not a sector boundary on direct transfer."));
}

TEST_F(PoolTest, Accessors) {
  DHSWRK.LENGT = 20000;
  std::vector<std::int32_t> mnws{1, 1}, units{21, 0}, mxphys(2);
  std::int32_t nwr = 1024;
  // Two files: file 1 on unit 21, and file 2 with unit 0, for which NWSI02 answers 0.
  MDOP00(2, nwr, mnws, units, mxphys);
  BUOP01();
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(NWSI02(1), 1024);
  EXPECT_EQ(NWSI02(2), 0);
  EXPECT_EQ(MDIP02(1), 1);
  // Attribute 1002 instead of 1001 makes MDPR02 answer 2 and NWSI02 answer 512, half of 1024.
  DHSWRK.at(19 - 6) = 1002;
  EXPECT_EQ(NWSI02(1), 512);
  EXPECT_EQ(MDPR02(1), 2);
  EXPECT_EQ(KELE.IERR, 0);
  // File 3 is beyond the two opened, so MDPR02 returns 0, sets -1 and prints an error report.
  EXPECT_EQ(MDPR02(3), 0);
  EXPECT_EQ(KELE.IERR, -1);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM MDPR02 ***"));
}

// The flush writes the length in use into the identification entry, then
// every modified buffer; the buffers stay in the chain, clean.
TEST_F(PoolTest, FlushRefreshesTheKeyTableAndWritesEveryBuffer) {
  open_pool(2, 1024, 20000);
  std::array<char, 6> key{'Q', 'U', 'E', 'L', 'B', 'A'};
  std::array<std::int32_t, 3> packed{};
  std::int32_t nchar = 0, nwords = 0;
  // Packs the six key characters into three words, the identification that the flush looks for at
  // word 1.
  TPAK73(key, nchar, packed, nwords, 1);
  ASSERT_EQ(nwords, 3);
  // Word 5, the length in use, is written as 0; the flush must replace it with 3000.
  const std::vector<std::int32_t> table{packed[0], packed[1], packed[2], 5, 0, 1, 1, 0};
  std::int32_t ipt = 1;
  MAWT02(1, ipt, 8, table);
  const std::vector<std::int32_t> more(3000 - 8, 4);
  MAWT02(1, ipt, 3000 - 8, more);
  FLSH02(1);
  ASSERT_EQ(KELE.IERR, 0);
  const std::vector<std::int32_t> disk = on_disk(1);
  ASSERT_GE(disk.size(), 3000u);
  EXPECT_EQ(disk[4], 3000);
  EXPECT_EQ(disk[2999], 4);
  std::int32_t chained = 0;
  // Follows the chain from the word before entry 19 through each buffer's word at b - 1 until it
  // comes back to 19. 3000 words at 1024 per buffer need 3 buffers, and each is tagged -19 after
  // the flush.
  for (std::int32_t b = DHSWRK.at(18); b != 19; b = DHSWRK.at(b - 1)) {
    EXPECT_EQ(DHSWRK.at(b + 1), -19);
    ++chained;
  }
  EXPECT_EQ(chained, 3);

  // A file used raw from word 1 keeps its words.
  ipt = 1;
  MAWT02(2, ipt, 3000 - 8, more);
  FLSH02(2);
  EXPECT_EQ(on_disk(2)[4], 4);

  // The flush refuses file 0 with -1 and an error report.
  FLSH02(0);
  EXPECT_EQ(KELE.IERR, -1);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM FLSH02 ***"));
}

TEST_F(PoolTest, FlushOfAFileNotOpenSaysNothing) {
  DHSWRK.LENGT = 20000;
  // Unit 0 leaves file 1 without an open unit; the flush of it then neither sets an error nor
  // prints a line.
  std::vector<std::int32_t> mnws{1}, units{0}, mxphys(1);
  std::int32_t nwr = 1024;
  MDOP00(1, nwr, mnws, units, mxphys);
  BUOP01();
  const std::size_t lines = printed().size();
  FLSH02(1);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(printed().size(), lines);
}

}  // namespace
}  // namespace torvi
