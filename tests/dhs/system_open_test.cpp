#include "dhs/system_open.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dhs/buffer_flush.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs_fixture.hpp"

namespace torvi {
namespace {

using test::DhsTest;

// Four characters as the word they pack into (first character lowest).
std::int32_t chars(const char (&text)[5]) {
  std::int32_t word = 0;
  std::memcpy(&word, text, 4);
  return word;
}

class SystemOpen : public DhsTest {
 protected:
  // The open of the interface file toolkit.
  void open_as_toolkit(std::int32_t ncda = 99) {
    DHSWRK.LENGT = 99991;
    nwr_ = 0;
    std::int32_t nsf = 0;
    OPEN00(ncda, 7, nsf, nwr_, {}, mnws_, mcdfu_, mmdfu_, {});
  }
  std::int32_t nwr_ = 0;
  std::array<std::int32_t, 7> mnws_{1, 1, 1, 1, 1, 1, 1};
  std::array<std::int32_t, 2> mcdfu_{8, 9};
  std::array<std::int32_t, 7> mmdfu_{10, 0, 0, 0, 0, 0, 0};
};

TEST_F(SystemOpen, ToolkitOpenLaysOutTheStoreTheAccountsAndTheKeyTable) {
  open_as_toolkit();
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(nwr_, 1024);
  EXPECT_EQ(KELE.NCDA, 99);
  EXPECT_EQ(KELE.NMDF, 7);
  // Entries of 7 MD-files, then the master file and the CD-file at 134 and
  // 153 with 99 directory entries: the pool starts at 568 + 2.
  EXPECT_EQ(DHSWRK.buffer_header, 570);
  EXPECT_EQ(DHSWRK.at(571), 293);
  EXPECT_EQ(DHSWRK.buffers, 96);
  EXPECT_EQ(DHSWRK.cd_files, 2);

  // Core-data array 10: NWR, block size, P = 10 * 7 + 11, and the pointer of
  // array 10 past the one free-area block of MD-file 1 (1022 + 1021).
  EXPECT_EQ(ICDR00(10, 1), 1024);
  EXPECT_EQ(ICDR00(10, 2), 1021);
  EXPECT_EQ(ICDR00(10, 10), 81);
  EXPECT_EQ(ICDR00(10, 90), 2043);
  EXPECT_EQ(ICDR00(10, 81), 1);
  EXPECT_EQ(ICDR00(10, 179), 1);
  EXPECT_EQ(KELE.IERR, 0);

  std::vector<std::int32_t> table(31, -1);
  std::int32_t ip = 1;
  MARD02(1, ip, 31, table);
  ASSERT_EQ(KELE.IERR, 0);
  const std::vector<std::int32_t> expected = {
      2051, chars("SCRA"), chars("TCH "), 6, 0, 1001, 1, 0, 0,
      2051, chars("ALLO"), chars("CATE"), 11, 1, 0, 0, 0, 1025, 2147483641, 1025, 1022, 0, 0,
      2051, chars("IEND"), chars("    "), 5, 0, 0, 0, 0};
  EXPECT_EQ(table, expected);

  EXPECT_TRUE(printed_line("1    CONTROL INFORMATION FROM QUELBA DATA HANDLING SYSTEM."));
  EXPECT_TRUE(printed_line("     " + std::string(53, '*')));
  EXPECT_TRUE(printed_line("     Subroutine library version : QUELBA 1.0-00 /14-DEC-2026/DP"));
  EXPECT_TRUE(printed_line("     MASTER-FILE AND CD-FILE OPENED ON UNITS   8 AND   9 FOR   99 CD-ARRAYS WITH BLOCKSIZE   1024"));
  EXPECT_TRUE(printed_line("     HASHING TABLE WITH    293 ENTRIES AT INDEX  570"));
  EXPECT_TRUE(printed_line("     BUFFER AREA=   99123 BUFFER SIZE=  1024 NUMBER OF BUFFERS=   96"));
  EXPECT_TRUE(printed_line("     ALLOCATION ACCOUNT OPENED FOR  99 CD-ARRAYS"));
  EXPECT_TRUE(printed_line("     ALLOCATION ACCOUNT OPENED FOR MD-FILE NO.   1"));
}

TEST_F(SystemOpen, SilentWithTheSwitchBelowZero) {
  KELE.IPSWAL = KELE.IPSWMD = KELE.IPSWCD = -1;
  open_as_toolkit();
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_TRUE(printed().empty());
}

TEST_F(SystemOpen, ArgumentErrorsReportTheirCodeAndTheEntryDump) {
  struct Case {
    std::int32_t ncda, nmdf, first_unit, flag;
    std::string entering;
  };
  const std::vector<Case> cases = {
      {201, 7, 10, -2, "     ENTERING OPEN00 : NCDA= 201 NMDF=   7 NSF=   0 NWR= 1024"},
      {99, 26, 10, -3, "     ENTERING OPEN00 : NCDA=  99 NMDF=  26 NSF=   0 NWR= 1024"},
      {9, 7, 5, -2, "     ENTERING OPEN00 : NCDA=   9 NMDF=   7 NSF=   0 NWR= 1024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entering);
    reset_dhs_state();
    KELE.IW = kPrintUnit;
    const std::size_t mark = printed().size();
    std::array<std::int32_t, 26> mnws{};
    mnws.fill(1);
    std::array<std::int32_t, 26> units{};
    units[0] = c.first_unit;
    std::int32_t nsf = 0, nwr = 0;
    OPEN00(c.ncda, c.nmdf, nsf, nwr, {}, mnws, mcdfu_, units, {});
    EXPECT_EQ(KELE.IERR, c.flag);
    const std::vector<std::string> all = printed();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end());
    auto at = std::find(lines.begin(), lines.end(), " *** ERROR RETURN FROM OPEN00 ***");
    ASSERT_NE(at, lines.end());
    ASSERT_GE(lines.end() - at, 4);
    EXPECT_EQ(*(at + 1), "     ERROR FLAG =" + std::string(c.flag == -2 ? " -2" : " -3"));
    EXPECT_EQ(*(at + 3), c.entering);
    EXPECT_NE(std::find(at, lines.end(), "      MMDFU="), lines.end());
  }
}

TEST_F(SystemOpen, NegativeSaveFileCountRestartsAndIsReturnedPositive) {
  DHSWRK.LENGT = 20000;
  std::int32_t nsf = -3, nwr = 0;
  const std::array<std::int32_t, 3> sectors{100, 100, 100};
  const std::array<std::int32_t, 3> units{0, 0, 0};
  OPEN00(0, 0, nsf, nwr, sectors, {}, {}, {}, units);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(nsf, 3);
  EXPECT_EQ(KELE.NSF, 3);
  EXPECT_EQ(DHSWRK.save_files, 3);
  EXPECT_TRUE(printed_line("     SAVE-FILE  3 RESERVED IO PACKET WITH INDEX  39"));
}

TEST_F(SystemOpen, ShortArraysAreRefusedNotRead) {
  std::int32_t nsf = 0, nwr = 0;
  std::array<std::int32_t, 2> mnws{1, 1};
  OPEN00(0, 3, nsf, nwr, {}, mnws, {}, mmdfu_, {});
  EXPECT_EQ(KELE.IERR, -3);
  std::array<std::int32_t, 1> one_unit{8};
  OPEN00(20, 0, nsf, nwr, {}, {}, one_unit, {}, {});
  EXPECT_EQ(KELE.IERR, -8);
}

// One direct-scratch MD-file without account, sectors of 16 words, and an
// extended area of LENEXT words beside a main work array of 400 words.
class ExtendedArea : public DhsTest {
 protected:
  void open_with(std::int32_t lenext) {
    DHSWRK.LENGT = 400;
    DHSPAR.LENEXT = lenext;
    std::int32_t nsf = 0, nwr = 16;
    std::array<std::int32_t, 1> mnws{1};
    const std::array<std::int32_t, 1> units{-21};
    OPEN00(0, 1, nsf, nwr, {}, mnws, {}, units, {});
  }
};

TEST_F(ExtendedArea, WholeBuffersJoinThePool) {
  // 107 words: usable words 3 to 106 of the area, (104 + 1) / 21 = 5
  // buffers; the main area gives (400 - 62 - 199) / 21 = 6 with a table of
  // 37 slots (3 x (5 + 6) = 33, 35 divisible by 5).
  open_with(107);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(DHSWRK.buffers, 11);
  EXPECT_EQ(DHSWRK.at(DHSWRK.buffer_header + 1), 37);
  EXPECT_EQ(DHSWRK.at(DHSWRK.buffer_header), DHSWRK::kCapacity + 3);
  EXPECT_TRUE(printed_line("     EXTENDED BUFFER AREA=         104 BUFFER SIZE=    16 NUMBER OF BUFFERS=    5"));
  // 30 blocks through 11 buffers: the extended ones are used and stolen.
  std::vector<std::int32_t> words(480);
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::int32_t>(i * 7 + 1);
  std::int32_t ip = 1;
  MAWT02(1, ip, 480, words);
  ASSERT_EQ(KELE.IERR, 0);
  std::vector<std::int32_t> back(480, 0);
  ip = 1;
  MARD02(1, ip, 480, back);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(back, words);
}

// The free chain gives out the buffers in the order the open lays them out:
// the 6 of the main area from word 64 (20 + 37 + 7), then the 5 of the
// extended area from its word 3, 21 words apart; buffers given back join the
// chain behind all of them. The trace of a free buffer shows its links in
// that chain.
TEST_F(ExtendedArea, FreeBuffersInLayoutOrderThenThoseGivenBack) {
  open_with(107);
  ASSERT_EQ(KELE.IERR, 0);
  constexpr std::int32_t x = DHSWRK::kCapacity;
  auto head_after_writing = [](std::int32_t word, std::int32_t count) {
    const std::vector<std::int32_t> words(static_cast<std::size_t>(count), word);
    std::int32_t ip = word;
    MAWT02(1, ip, count, words);
    return DHSWRK.at(19 - 1);
  };
  EXPECT_EQ(head_after_writing(17, 16), 64);
  EXPECT_EQ(head_after_writing(33, 16), 85);
  // A direct write over words 1 to 48 gives the buffers of blocks 16 and 32 back.
  DHSPAR.DIRTRA = 32;
  const std::vector<std::int32_t> words(48, 5);
  std::int32_t ip = 1;
  MAWT02(1, ip, 48, words);
  ASSERT_EQ(KELE.IERR, 0);
  DHSPAR.DIRTRA = 16000;
  std::vector<std::int32_t> heads;
  for (std::int32_t block = 3; block < 14; ++block) {
    if (block == 7) KELE.IPSWMD = -4;
    heads.push_back(head_after_writing(16 * block + 1, 4));
    KELE.IPSWMD = 0;
  }
  EXPECT_EQ(heads, (std::vector<std::int32_t>{106, 127, 148, 169, x + 3, x + 24, x + 45, x + 66, x + 87, 64, 85}));
  EXPECT_TRUE(printed_line(" IBGT02 FREE BUFFER: I=    19 K=     0 LAD= 1000003 1000024      22"));
}

TEST_F(ExtendedArea, AnAreaWithoutAWholeBufferIsReported) {
  open_with(20);  // 80 bytes: no buffer of 21 words fits
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_TRUE(printed_line("   * WARNING FROM BUOP01 * EXTENDED BUFFER AREA NOT ALLOCATED."));
  EXPECT_TRUE(printed_line("        80        80"));
  EXPECT_EQ(DHSWRK.buffers, (400 - (20 + 23 + 5) - 199) / 21);
}

TEST_F(ExtendedArea, NoAreaUpToNwrWords) {
  open_with(16);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_TRUE(DHSWRK.extended.empty());
  EXPECT_FALSE(printed_line("   * WARNING FROM BUOP01 * EXTENDED BUFFER AREA NOT ALLOCATED."));
}

// A direct MD-file of 16-word sectors in a work array of 400 words: the
// main area ends at word 194 (7 buffers of 21 words from 50), which leaves
// ten packet slots ending at 400, 381, ..., 229.
TEST_F(ExtendedArea, IoPacketsStandForADirectFile) {
  DHSWRK.LENGT = 400;
  std::int32_t nsf = 0, nwr = 16;
  std::array<std::int32_t, 1> mnws{-16};
  const std::array<std::int32_t, 1> units{-21};
  OPEN00(0, 1, nsf, nwr, {}, mnws, {}, units, {});
  ASSERT_EQ(KELE.IERR, 0);
  ASSERT_EQ(DHSWRK.next_free, 50);
  EXPECT_EQ(IOPK02(19), 400);
  EXPECT_EQ(DHSWRK.at(400 - 5), -16);  // a copy of the entry
  EXPECT_EQ(IOPK02(19), 381);
  EXPECT_EQ(DHSWRK.at(18), 381);  // newest packet at the chain's head
  DHSWRK.at(400 - 8) = 7;
  DHSWRK.at(400) = 100;
  EXPECT_EQ(IARL02(400), 7);
  EXPECT_EQ(DHSWRK.at(19), 100);  // the entry follows the packet in its chain
  EXPECT_EQ(DHSWRK.at(18), 381);
  EXPECT_EQ(DHSWRK.at(381 - 1), 19);
  EXPECT_EQ(IOPK02(19), 400);
  for (std::int32_t x = 362; x >= 229; x -= 19) EXPECT_EQ(IOPK02(19), x);
  EXPECT_EQ(IOPK02(19), -1);
  DHSWRK.at(381 - 1) = 381;
  EXPECT_EQ(IARL02(381), -1);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM IARL02 *** ERROR FLAG:  -1"));
}

// Fewer than 10 CD-arrays: no accounts, and the key table of a file
// catalogued without account is written without asking for one.
TEST_F(SystemOpen, KeyTableWithoutAccountsBelowTenArrays) {
  DHSWRK.LENGT = 20000;
  std::int32_t nsf = 0, nwr = 16;
  std::array<std::int32_t, 1> mnws{1};
  const std::array<std::int32_t, 1> units{-21};
  OPEN00(5, 1, nsf, nwr, {}, mnws, mcdfu_, units, {});
  ASSERT_EQ(KELE.IERR, 0);
  std::vector<std::int32_t> table(17, -1);
  std::int32_t ip = 1;
  MARD02(1, ip, 17, table);
  EXPECT_EQ(table, (std::vector<std::int32_t>{2051, chars("SCRA"), chars("TCH "), 6, 0, 1001, 1, 0, 0, 2051,
                                              chars("IEND"), chars("    "), 5, 0, 0, 0, 0}));
}

TEST_F(SystemOpen, OrganisationModeSets) {
  std::int32_t code = 4;
  EXPECT_FALSE(ORGM00("GET", "SPLIT", code));
  EXPECT_EQ(code, 0);
  code = 4;
  EXPECT_FALSE(ORGM00("PUT", "", code));
  EXPECT_TRUE(ORGM00("GET", "MATRIX", code));
  EXPECT_EQ(code, 4);
  EXPECT_FALSE(ORGM00("GET", "SPLIT+SUPER", code));
  EXPECT_EQ(code, 4);
  EXPECT_FALSE(ORGM00("GET", "OTHER", code));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(ORGM00("ASK", "MATRIX", code));
}

}  // namespace
}  // namespace torvi
