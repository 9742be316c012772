// Save files: the argument checks seen in runs (no save file), the block
// format in the file's bytes, round trips of free items through saving and
// loading, and the positioning of the reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dhs/allocation.hpp"
#include "dhs/cd_allocation.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/loading.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/saving.hpp"
#include "dhs/superelement_table.hpp"
#include "dhs/work_areas.hpp"
#include "save_file_fixture.hpp"

namespace torvi::test {
namespace {

using NoSaveFileTest = DhsTest;

TEST_F(NoSaveFileTest, SavingAndLoadingStopAtTheArgumentCheck) {
  const std::int32_t mark[2] = {0, 2};
  const std::int32_t mask[1] = {11};
  SAVE04(1, mark, 1, mask);
  EXPECT_EQ(KELE.IERR, -2);
  KELE.IERR = 0;
  const std::int32_t accept[2] = {0, 0};
  std::int32_t ipfree = 0, ldstop = 0;
  ADDF04(1, 1, accept, 0, {}, 1, 1, 1, 2, ipfree, ldstop);
  EXPECT_EQ(KELE.IERR, -2);
  const std::vector<std::string> expected{
      "", "", "", " *** ERROR RETURN FROM SAVE04 ***", "", "     ERROR FLAG = -2", "",
      "     ENTERING SAVE04 : ISFILE=   1 MARK=    0    2 NMASK=  1 MASK=", "        11", "", "     IMASK=  0", "",
      "     FINISHED SAVING OF RECORD WITH MARK(1)=     0 MARK(2)=     2", "     RECORD IS IN ERROR",
      // ADDF04
      "", "", "", " *** ERROR RETURN FROM ADDF04 ***", "", "     ERROR FLAG = -2", "",
      "  ENTERING ADDF04 : IFLAG=  1 IARR=  1 IFILE=  1 IAF=  1 IAFREE=  2 NPMARK=   1 NNMARK=   0",
      "  -LDSTOP      0", "", "      MPMARK=", "              0         0"};
  EXPECT_EQ(printed(), expected);
  // Nothing but the print file was created.
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(".")) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"print.lis"});
}

class SaveRecordTest : public SaveFileTest {
 protected:
  void SetUp() override {
    SaveFileTest::SetUp();
    open_system();
    // 300 words in CD-array 5 and 200 words in MD-file 1.
    cd_at_ = IACD03(5, 300);
    for (std::int32_t i = 1; i <= 300; ++i) cd_words_.push_back(1000 + i);
    std::int32_t ip = cd_at_;
    NCDW01(5, ip, 300, cd_words_);
    std::int32_t file = 1;
    md_at_ = IAMD03(file, 200);
    for (std::int32_t i = 1; i <= 200; ++i) md_words_.push_back(-5000 - i);
    ip = md_at_;
    MAWT02(1, ip, 200, md_words_);
    ASSERT_EQ(KELE.IERR, 0);
  }

  void save(std::int32_t mark2) {
    const std::int32_t mark[2] = {0, mark2};
    const std::vector<std::int32_t> mask{11, 91, 92, 5, cd_at_, 300, 12, 93, 94, 1, md_at_, 200};
    SAVE04(1, mark, 12, mask);
    ASSERT_EQ(KELE.IERR, 0);
  }

  std::int32_t cd_at_ = 0, md_at_ = 0;
  std::vector<std::int32_t> cd_words_, md_words_;
};

TEST_F(SaveRecordTest, BlocksOfARecordStandInTheFileAsLaidOut) {
  save(77);
  // Stream: 11, 300 words, 12, 200 words = 502 words in blocks of 125.
  EXPECT_EQ(file_word(0, 1), 1);
  EXPECT_EQ(file_word(0, 2), 0);
  EXPECT_EQ(file_word(0, 3), 77);
  EXPECT_EQ(file_word(0, 4), 12);
  EXPECT_EQ(file_word(0, 5), 11);
  EXPECT_EQ(file_word(0, 16), 200);
  const std::int32_t counts[5] = {125, 125, 125, 125, 2};
  for (std::int32_t b = 1; b <= 5; ++b) {
    EXPECT_EQ(file_word(b, 1), 2) << b;
    EXPECT_EQ(file_word(b, 2), b) << b;
    EXPECT_EQ(file_word(b, 3), counts[b - 1]) << b;
  }
  EXPECT_EQ(file_word(1, 4), 11);
  EXPECT_EQ(file_word(1, 5), 1001);
  // Word 302 of the stream (the code 12) is word 52 of data block 3.
  EXPECT_EQ(file_word(3, 3 + 52), 12);
  EXPECT_EQ(file_word(5, 5), -5200);
  for (std::int32_t b : {6, 7})
    for (std::int32_t w = 1; w <= 3; ++w) EXPECT_EQ(file_word(b, w), 0);
  // Left on the closing empty block, the high-water mark past it.
  EXPECT_EQ(position(), 7 * kBlock);
  EXPECT_EQ(pool::length_in_use(entry()), 8 * kBlock);
  // The next record overwrites the closing block.
  save(78);
  EXPECT_EQ(file_word(7, 1), 1);
  EXPECT_EQ(file_word(7, 3), 78);
}

TEST_F(SaveRecordTest, FreeItemsRoundTripIntoNewPlaces) {
  save(77);
  const std::int32_t accept[2] = {0, 77};
  std::int32_t ipfree = 0, ldstop = 0;
  ADDF04(1, 1, accept, 0, {}, 6, 1, 1, 7, ipfree, ldstop);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(ldstop, 12);
  EXPECT_EQ(ipfree, 1);
  std::vector<std::int32_t> list(12);
  std::int32_t ip = ipfree;
  NCDR01(7, ip, 12, list);
  // CD-array 6 was empty: its first area starts at word 1.
  EXPECT_EQ((std::vector<std::int32_t>(list.begin(), list.begin() + 6)),
            (std::vector<std::int32_t>{11, 91, 92, 6, 1, 300}));
  EXPECT_EQ((std::vector<std::int32_t>{list[6], list[7], list[8], list[9], list[11]}),
            (std::vector<std::int32_t>{12, 93, 94, 1, 200}));
  EXPECT_NE(list[10], md_at_);
  std::vector<std::int32_t> back(300);
  ip = 1;
  NCDR01(6, ip, 300, back);
  EXPECT_EQ(back, cd_words_);
  back.assign(200, 0);
  ip = list[10];
  MARD02(1, ip, 200, back);
  EXPECT_EQ(back, md_words_);
  // The list's words are now allocated in CD-array 7.
  EXPECT_EQ(IACD03(7, 0), 13);
  // The file is left on its closing empty block.
  EXPECT_EQ(position(), 7 * kBlock);
}

TEST_F(SaveRecordTest, MarksSelectTheRecordsLoaded) {
  save(1);
  save(2);
  save(3);
  struct Case {
    std::vector<std::int32_t> accept, reject;
    std::int32_t words;
  };
  // 12 list words per record loaded.
  const std::vector<Case> cases{{{0, 0}, {}, 36}, {{0, 2}, {}, 12}, {{0, 0}, {0, 2}, 24}, {{0, 2}, {0, 2}, 0},
                                {{5, 0}, {}, 0}};
  for (const Case& c : cases) {
    std::int32_t ipfree = 1, ldstop = 0;
    ADDF04(1, 1, c.accept, static_cast<std::int32_t>(c.reject.size() / 2), c.reject, 6, 1, 1, -7, ipfree, ldstop);
    EXPECT_EQ(KELE.IERR, 0);
    EXPECT_EQ(ldstop, c.words) << c.accept[1];
  }
}

TEST_F(SaveRecordTest, ReaderPositionsOverEmptyAndStrayBlocks) {
  save(77);
  save(78);
  std::int32_t mark[2] = {0, 0};
  SADM04(1);
  TPRW04(1);
  std::int32_t icon = 0;
  LCON04(icon, mark);
  EXPECT_EQ(icon, 0);
  EXPECT_EQ(mark[1], 77);
  EXPECT_EQ(SAVCTL.NMASK, 12);
  // Skipping the record's data finds the next control block.
  icon = 1;
  LCON04(icon, mark);
  EXPECT_EQ(icon, 0);
  EXPECT_EQ(mark[1], 78);
  // Past the last record: two empty blocks in a row end the file.
  icon = 1;
  LCON04(icon, mark);
  EXPECT_EQ(icon, 1);
  EXPECT_EQ(KELE.IERR, 0);

  // Starting inside the first record: five stray data blocks, each warned.
  position() = kBlock;
  const auto before = printed().size();
  icon = 0;
  LCON04(icon, mark);
  EXPECT_EQ(icon, -2);
  EXPECT_EQ(mark[1], 78);
  std::int32_t warnings = 0;
  const auto lines = printed();
  for (auto i = before; i < lines.size(); ++i) warnings += lines[i] == "     ERROR FLAG = -2";
  EXPECT_EQ(warnings, 5);

  // Reading at the end of the written data is the end of the save file.
  position() = pool::length_in_use(entry());
  icon = 0;
  LCON04(icon, mark);
  EXPECT_EQ(icon, -1);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_TRUE(printed_line("     ERROR INTERPRETED AS END OF SAVE FILE"));
}

TEST_F(SaveFileTest, StreamEndingAtABlockBoundaryWritesNoEmptyDataBlock) {
  open_system();
  const std::int32_t mark[2] = {0, 5};
  const std::int32_t mask[1] = {0};
  const std::vector<std::int32_t> words(kBlock - 3, 4);
  SADM04(1);
  SCON04(mark, 1, mask);
  std::int32_t ip = 0;
  STOR04(kBlock - 3, 0, ip, words, 0);
  SDUM04();
  SDUM04();
  ASSERT_EQ(KELE.IERR, 0);
  // Control block, one full data block, the two empty blocks.
  EXPECT_EQ(file_word(1, 1), 2);
  EXPECT_EQ(file_word(1, 3), kBlock - 3);
  EXPECT_EQ(file_word(2, 1), 0);
  EXPECT_EQ(file_word(3, 1), 0);
  EXPECT_EQ(pool::length_in_use(entry()), 4 * kBlock);
}

TEST_F(SaveFileTest, BlockWritesStopAtTheMaximumLength) {
  open_system();
  pool::maximum_length(entry()) = 2 * kBlock;
  SADM04(1);
  const std::vector<std::int32_t> block(kBlock, 3);
  TPWT04(1, block);
  TPWT04(1, block);
  EXPECT_EQ(KELE.IERR, 0);
  TPWT04(1, block);
  EXPECT_EQ(KELE.IERR, -5);
  EXPECT_EQ(position(), 2 * kBlock);
  EXPECT_TRUE(printed_line("     SAVE FILE NO.  1 ON UNIT NO.  " + std::to_string(pool::unit_index_word(entry())) +
                           " IS TOO SMALL ( ASSIGNED WITH       256 WORDS)"));
}

TEST_F(SaveFileTest, SetUpRefusesTooSmallWorkAreas) {
  open_system();
  struct Case {
    std::int32_t nwork, niwork, flag;
  };
  // Need 2 x 128 + 1 + 2 x 4 x 4 = 289 words.
  for (const Case c : {Case{289, 111, 0}, Case{288, 111, -3}, Case{289, 110, -4}}) {
    KELE.IERR = 0;
    KELE.NWORK = c.nwork;
    KELE.NIWORK = c.niwork;
    SADM04(1);
    EXPECT_EQ(KELE.IERR, c.flag) << c.nwork << " " << c.niwork;
  }
  KELE.IERR = 0;
  SADM04(2);
  EXPECT_EQ(KELE.IERR, -2);
}

TEST_F(SaveFileTest, EmptyFileLoadsNothing) {
  open_system();
  // A save file holding only its two closing empty blocks.
  SADM04(1);
  const std::vector<std::int32_t> empty(kBlock, 0);
  TPWT04(1, empty);
  TPWT04(1, empty);
  ASSERT_EQ(KELE.IERR, 0);
  KELE.IPSWSA = 1;
  const std::int32_t accept[2] = {0, 0};
  std::int32_t ipfree = 0, ldstop = 0;
  ADDF04(1, 1, accept, 0, {}, 6, 1, 1, 7, ipfree, ldstop);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(ldstop, 0);
  EXPECT_TRUE(printed_line("     NO. OF RECORDS LOADED   :       0"));
  EXPECT_TRUE(printed_line("     NO. OF RECORDS IGNORED  :       0"));
  EXPECT_TRUE(printed_line("     NO. OF RECORDS IN ERROR :       0"));
  EXPECT_EQ(position(), kBlock);
}

class SuperelementTableTest : public SaveFileTest {
 protected:
  void SetUp() override {
    SaveFileTest::SetUp();
    open_system();
    // Superelement 10 (element 3) with its trans-element (element 4), and
    // superelement 20 (element 5).
    ISELTY = {3, 5, 30};
    const std::vector<std::int32_t> table{10, 3, 1, 0, 0, -10, 4, 2, -3, 0, 20, 5, 1, 0, 0};
    std::int32_t ip = 1;
    NCDW01(30, ip, 15, table);
    ASSERT_EQ(KELE.IERR, 0);
  }

  // Writes a file of one record whose stream holds WORDS and positions the
  // reader on its control block.
  void stream(const std::vector<std::int32_t>& words) {
    const std::int32_t mark[2] = {0, 1};
    const std::int32_t mask[1] = {0};
    SADM04(1);
    TPRW04(1);
    SCON04(mark, 1, mask);
    std::int32_t ip = 0;
    STOR04(static_cast<std::int32_t>(words.size()), 0, ip, words, 0);
    SDUM04();
    SDUM04();
    SADM04(1);
    TPRW04(1);
    std::int32_t icon = 0, read_mark[2];
    LCON04(icon, read_mark);
    ASSERT_EQ(icon, 0);
  }

  static std::vector<std::int32_t> table() {
    std::vector<std::int32_t> words(static_cast<std::size_t>(ISELTY.entries * ISELTY.NIAS));
    std::int32_t ip = 1;
    NCDR01(30, ip, static_cast<std::int32_t>(words.size()), words);
    return words;
  }
};

TEST_F(SuperelementTableTest, ReloadedSuperelementReplacesTheOldOneInPlace) {
  EXPECT_EQ(FSEL09(0), 0);
  EXPECT_EQ(FSEL09(5), 20);
  stream({5, 10, 6, 1, 0, 0});
  std::int32_t ipias = 0, ier = 0;
  LIAS09(6, ipias, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(ipias, 1);
  // The old trans-element is gone and the entry is marked as loaded.
  EXPECT_EQ(table(), (std::vector<std::int32_t>{10, 6, 1, 0, -1, 20, 5, 1, 0, 0}));
  EXPECT_EQ(FSEL09(6), 10);
  EXPECT_EQ(FSEL09(3), 0);
  EXPECT_TRUE(printed_line(" *** WARNING FROM LIAS09 ***"));
}

TEST_F(SuperelementTableTest, RefusedEntriesLeaveTheTableAlone) {
  const std::vector<std::int32_t> before = table();
  struct Case {
    std::vector<std::int32_t> words;
    std::int32_t ielt, ier;
  };
  const std::vector<Case> cases{
      {{5, 30, 5, 1, 0, 0}, 5, -6},    // element 5 belongs to superelement 20
      {{5, -30, 7, 1, -9, 0}, 7, 1},   // the parent, element 9, is not loaded
      {{4, 30, 7, 1, 0}, 7, -3},       // a saved entry of 4 words
      {{5, 30, 8, 1, 0, 0}, 7, -4}};   // a saved entry of another element
  for (const Case& c : cases) {
    stream(c.words);
    std::int32_t ipias = 9, ier = 0;
    LIAS09(c.ielt, ipias, ier);
    EXPECT_EQ(ier, c.ier) << c.words[1];
    EXPECT_EQ(ipias, 0);
    EXPECT_EQ(KELE.IERR, 0);
    EXPECT_EQ(ISELTY.entries, 3);
    EXPECT_EQ(table(), before);
  }
  ISELTY.NIAS = 11;
  std::int32_t ipias = 0, ier = 0;
  LIAS09(7, ipias, ier);
  EXPECT_EQ(ier, -5);
}

TEST_F(SuperelementTableTest, PrintShowsEachEntryWithItsElementData) {
  // Element table entries (14 words): element 3 a superelement of 2
  // subelements at level 2, element 4 its trans-element, element 5 basic.
  std::vector<std::int32_t> elements(5 * 14, 0);
  elements[2 * 14] = 2;
  elements[2 * 14 + 1] = 2;
  elements[3 * 14] = -3;
  elements[3 * 14 + 1] = 1;
  std::int32_t ip = 1;
  NCDW01(11, ip, static_cast<std::int32_t>(elements.size()), elements);
  std::int32_t ier = 5;
  PIAS05(ier);
  EXPECT_EQ(ier, 0);
  EXPECT_TRUE(printed_line(" BUILT        10         3         1         2         2"));
  EXPECT_TRUE(printed_line(" TRANS       -10         4         2         1        -3"));
  EXPECT_TRUE(printed_line(" BUILT        20         5         1         0         0"));
}

}  // namespace
}  // namespace torvi::test
