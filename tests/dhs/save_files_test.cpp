// Save files: the argument checks seen in runs (no save file), the block
// format in the file's bytes, round trips of free items through saving and
// loading, and the positioning of the reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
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


// Element type 2, a basic type, in an element table of 14-word entries:
// entry words 3 to 5 are 7, 8, 9; word 6 references a supermatrix (a
// 3-word directory in CD-array 41) and word 8 another one, which the masks
// leave out. Its 40-word descriptor keeps 30 words after the first four
// (words 33 and 34 the start and count of its parallel arrays), one array
// reference (4 words of CD-array 5) in words 35 to 37, and in word 38 a
// further supermatrix reference.
class ElementTypeRecordTest : public SaveFileTest {
 protected:
  void SetUp() override {
    SaveFileTest::SetUp();
    open_system();
    KELE.NELT = 2;
    matrix6_ = put({1, 2, 1});
    matrix8_ = put({3, 4, 1});
    matrix38_ = put({5, 6, 0});
    area_ = IACD03(5, 4);
    std::int32_t ip = area_;
    NCDW01(5, ip, 4, area_words_);
    for (const std::int32_t a : {32, 33, 34, 35}) {
      const std::int32_t at = IACD03(a, 3);
      ASSERT_EQ(at, 1);
      ip = at;
      const std::vector<std::int32_t> words{a * 10 + 1, a * 10 + 2, a * 10 + 3};
      NCDW01(a, ip, 3, words);
    }
    descriptor_.assign(40, 0);
    for (std::int32_t i = 1; i <= 34; ++i) descriptor_[i - 1] = 100 + i;
    descriptor_[1] = 30;
    descriptor_[2] = 1;
    descriptor_[32] = 1;
    descriptor_[33] = 3;
    descriptor_[34] = 5;
    descriptor_[35] = area_;
    descriptor_[36] = 4;
    descriptor_[37] = matrix38_;
    descriptor_at_ = IACD03(12, 40);
    ip = descriptor_at_;
    NCDW01(12, ip, 40, descriptor_);
    std::vector<std::int32_t> table(28, 0);
    const std::vector<std::int32_t> entry{0, 1, 7, 8, 9, matrix6_, 0, matrix8_, 0, 0, 0, 0, descriptor_at_, 40};
    std::copy(entry.begin(), entry.end(), table.begin() + 14);
    ip = 1;
    NCDW01(11, ip, 28, table);
    ASSERT_EQ(KELE.IERR, 0);
  }

  static std::int32_t put(const std::vector<std::int32_t>& directory) {
    const std::int32_t at = IACD03(41, 3);
    std::int32_t ip = at;
    NCDW01(41, ip, 3, directory);
    return at;
  }
  static std::vector<std::int32_t> words(std::int32_t array, std::int32_t at, std::int32_t n) {
    std::vector<std::int32_t> w(static_cast<std::size_t>(n));
    NCDR01(array, at, n, w);
    return w;
  }
  // Loads every record of the file; returns the records loaded (from the
  // print) through IERR and the counts.
  void load_all() {
    const std::int32_t accept[2] = {0, 0};
    std::int32_t ipfree = 0, ldstop = 0;
    KELE.IPSWSA = 1;
    ADDF04(1, 1, accept, 0, {}, 6, 1, 6, 7, ipfree, ldstop);
    KELE.IPSWSA = 0;
  }

  std::int32_t matrix6_ = 0, matrix8_ = 0, matrix38_ = 0, area_ = 0, descriptor_at_ = 0;
  std::vector<std::int32_t> descriptor_;
  const std::vector<std::int32_t> area_words_{61, 62, 63, 64};
};

TEST_F(ElementTypeRecordTest, ElementTypeRoundTripsIntoNewRoom) {
  const std::int32_t mark[2] = {2, 40};
  // The record, then -5 leaving out entry word 8, the parallel arrays, the
  // supermatrix of entry word 6 once more and entry words 3 and 4 in place.
  const std::vector<std::int32_t> mask{1, -5, 8, 3, 5, 6, 105, 11, 3, 2};
  SAVE04(1, mark, static_cast<std::int32_t>(mask.size()), mask);
  ASSERT_EQ(KELE.IERR, 0);
  load_all();
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_TRUE(printed_line("     NO. OF RECORDS LOADED   :       1"));
  const std::vector<std::int32_t> entry = words(11, 15, 14);
  EXPECT_EQ((std::vector<std::int32_t>(entry.begin(), entry.begin() + 5)),
            (std::vector<std::int32_t>{0, 1, 7, 8, 9}));
  // Word 6 names a copy of its directory in new room; word 8 was left out.
  EXPECT_GT(entry[5], matrix38_);
  EXPECT_EQ(words(41, entry[5], 3), (std::vector<std::int32_t>{1, 2, 1}));
  EXPECT_EQ(entry[7], 0);
  EXPECT_EQ(entry[13], 40);
  EXPECT_GT(entry[12], descriptor_at_);
  const std::vector<std::int32_t> desc = words(12, entry[12], 40);
  EXPECT_EQ((std::vector<std::int32_t>(desc.begin(), desc.begin() + 32)),
            (std::vector<std::int32_t>(descriptor_.begin(), descriptor_.begin() + 32)));
  // The parallel arrays stand at a new common start, 4, after words 1 to 3.
  EXPECT_EQ(desc[32], 4);
  EXPECT_EQ(desc[33], 3);
  for (const std::int32_t a : {32, 33, 34, 35})
    EXPECT_EQ(words(a, 4, 3), (std::vector<std::int32_t>{a * 10 + 1, a * 10 + 2, a * 10 + 3})) << a;
  // The array reference now names the load array 6 and the new area there.
  EXPECT_EQ(desc[34], 6);
  EXPECT_EQ(desc[36], 4);
  EXPECT_EQ(words(6, desc[35], 4), area_words_);
  EXPECT_EQ(words(41, desc[37], 3), (std::vector<std::int32_t>{5, 6, 0}));
  EXPECT_NE(desc[37], matrix38_);
}

TEST_F(ElementTypeRecordTest, SuperelementRecordHoldsEachBasicMemberOnce) {
  // Element 3: a superelement of three members (2, 2 and itself, not basic)
  // listed in CD-array 14 through its descriptor word 14.
  KELE.NELT = 3;
  const std::int32_t members = IACD03(14, 3);
  std::int32_t ip = members;
  NCDW01(14, ip, 3, std::vector<std::int32_t>{2, 2, 3});
  std::vector<std::int32_t> desc(14, 0);
  desc[13] = members;
  const std::int32_t at = IACD03(12, 14);
  ip = at;
  NCDW01(12, ip, 14, desc);
  std::vector<std::int32_t> entry(14, 0);
  entry[0] = 3;
  entry[12] = at;
  entry[13] = 14;
  ip = 29;
  NCDW01(11, ip, 14, entry);
  const std::int32_t mark[2] = {-3, 41};
  const std::vector<std::int32_t> mask{1, 5, 6};
  SAVE04(1, mark, 3, mask);
  ASSERT_EQ(KELE.IERR, 0);
  // Member 2 is reloaded from a cleared entry.
  ip = 15;
  CDAC01(11, ip, 14, 0);
  load_all();
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_TRUE(printed_line("     NO. OF RECORDS LOADED   :       1"));
  const std::vector<std::int32_t> loaded = words(11, 15, 14);
  EXPECT_EQ(loaded[2], 7);
  EXPECT_EQ(words(41, loaded[5], 3), (std::vector<std::int32_t>{1, 2, 1}));
  EXPECT_EQ(words(41, loaded[7], 3), (std::vector<std::int32_t>{3, 4, 1}));
  // A member outside the element table ends the save with -4; a basic
  // element type named as a superelement is a warning.
  ip = members + 1;
  SCDW00(14, ip, 5);
  SAVE04(1, std::vector<std::int32_t>{-3, 42}, 3, mask);
  EXPECT_EQ(KELE.IERR, -4);
  KELE.IERR = 0;
  SAVE04(1, std::vector<std::int32_t>{-2, 43}, 3, mask);
  EXPECT_EQ(KELE.IERR, 1);
  EXPECT_TRUE(printed_line("     THIS CALL ON SAVE04 IGNORED"));
}

TEST_F(ElementTypeRecordTest, MasksAgainstTheRulesAreRefused) {
  const std::int32_t mark[2] = {2, 43};
  const std::vector<std::vector<std::int32_t>> masks{
      {3, 1},          // code 1 not first
      {1, 3, -5, 8},   // -5 after another item
      {1, 3, 3},       // code 3 twice
      {1, 4, 1, 1, 3}, // code 3 after code 4
      {1, 2}};         // unknown code
  for (const auto& mask : masks) {
    KELE.IERR = 0;
    SAVE04(1, mark, static_cast<std::int32_t>(mask.size()), mask);
    EXPECT_EQ(KELE.IERR, -3) << mask[1];
  }
  // The records in error are closed and the file still reads to its end.
  KELE.IERR = 0;
  load_all();
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_TRUE(printed_line("     NO. OF RECORDS IN ERROR :       5"));
}

TEST_F(ElementTypeRecordTest, LoadTableEntryRoundTripsAndReplacesItsNamesake) {
  // One load table entry of element 2 (identifiers 7 and 8 in words 5 and
  // 6): its supermatrix is the one of entry word 6, its CD-array 39 area
  // names one load set, whose word 3 references a supermatrix.
  const std::int32_t a39 = IACD03(39, 3);
  const std::int32_t s40 = IACD03(40, 15);
  std::int32_t ip = a39;
  NCDW01(39, ip, 3, std::vector<std::int32_t>{s40, 0, 0});
  std::vector<std::int32_t> set(15, 0);
  set[0] = 401;
  set[1] = 402;
  set[2] = matrix38_;
  ip = s40;
  NCDW01(40, ip, 15, set);
  ip = 1;
  NCDW01(38, ip, 6, std::vector<std::int32_t>{2, matrix6_, a39, 4, 7, 8});
  KELE.NMARS = 1;
  const std::int32_t mark[2] = {2, 44};
  const std::vector<std::int32_t> mask{1, 3, 4, 1, 1};
  SAVE04(1, mark, 5, mask);
  ASSERT_EQ(KELE.IERR, 0);
  load_all();
  ASSERT_EQ(KELE.IERR, 0);
  // The loaded entry took the place of the old one.
  EXPECT_EQ(KELE.NMARS, 1);
  EXPECT_TRUE(printed_line("     RELEASED DATA OF ELEMENT TYPE NO.     2 WITH MASK="));
  const std::vector<std::int32_t> entry = words(38, 1, 6);
  EXPECT_EQ(entry[0], 2);
  EXPECT_EQ((std::vector<std::int32_t>{entry[3], entry[4], entry[5]}), (std::vector<std::int32_t>{4, 7, 8}));
  EXPECT_EQ(words(41, entry[1], 3), (std::vector<std::int32_t>{1, 2, 1}));
  EXPECT_NE(entry[2], a39);
  const std::vector<std::int32_t> refs = words(39, entry[2], 3);
  EXPECT_NE(refs[0], s40);
  EXPECT_EQ((std::vector<std::int32_t>{refs[1], refs[2]}), (std::vector<std::int32_t>{0, 0}));
  const std::vector<std::int32_t> loaded = words(40, refs[0], 15);
  EXPECT_EQ((std::vector<std::int32_t>{loaded[0], loaded[1]}), (std::vector<std::int32_t>{401, 402}));
  EXPECT_EQ(words(41, loaded[2], 3), (std::vector<std::int32_t>{5, 6, 0}));
  EXPECT_EQ(std::vector<std::int32_t>(loaded.begin() + 3, loaded.end()), std::vector<std::int32_t>(12, 0));
}

TEST_F(ElementTypeRecordTest, LoadTableEntryIsRemovedWithItsAreas) {
  // Element 2's parallel arrays (descriptor words 33, 34) have one element
  // word, 1, in CD-array 33 at word 1: one load set per reference.
  const std::int32_t a39 = IACD03(39, 3);
  const std::int32_t s40 = IACD03(40, 15);
  std::int32_t ip = a39;
  NCDW01(39, ip, 3, std::vector<std::int32_t>{s40, 0, 0});
  const std::vector<std::int32_t> table{2, 0, a39, 4, 5, 6, 2, 0, 0, 11, 12, 13};
  ip = 1;
  NCDW01(38, ip, 12, table);
  KELE.NMARS = 2;
  KELE.IPSWAL = 1;
  RMAR03(1);
  KELE.IPSWAL = 0;
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(KELE.NMARS, 1);
  EXPECT_EQ(words(38, 1, 6), (std::vector<std::int32_t>{2, 0, 0, 11, 12, 13}));
  // Both areas were the topmost ones of their arrays: the pointers drop.
  EXPECT_EQ(IACD03(40, 0), s40);
  EXPECT_EQ(IACD03(39, 0), a39);
  EXPECT_TRUE(printed_line(" IMARS =   1 :         2         0         0        11        12        13"));
  RMAR03(0);
  EXPECT_EQ(KELE.IERR, -2);
}

// Element type 1, a superelement of one member, with its tables 13 to 17 and
// its own arrays; the superelement table (NIAS 5) in CD-array 90.
class SuperelementArraysTest : public SaveFileTest {
 protected:
  void SetUp() override {
    SaveFileTest::SetUp();
    open_system(99);
    KELE.NELT = 1;
    desc_.assign(100, 0);
    for (std::int32_t i = 51; i <= 100; ++i) desc_[i - 1] = 5000 + i;
    // W(1) 2, W(13) 1, W(31) 3 (one triple), W(35) 1; the rest 0.
    std::vector<std::int32_t> a13(36, 0);
    a13[0] = 2;
    a13[12] = 1;
    a13[30] = 3;
    a13[34] = 1;
    area(13, a13);
    area(14, {2});
    area(15, {151, 152, 153});
    area(16, {1, 3});  // word NSUB + 1 = 3: table 17 holds 2 words
    area(17, {171, 172});
    cd5_ = IACD03(5, 2);
    std::int32_t ip = cd5_;
    NCDW01(5, ip, 2, std::vector<std::int32_t>{55501, 55502});
    area(60, {5, cd5_, 2});
    area(69, {691});
    area(55, {551});
    area(77, {771, 772});
    area(53, {531});
    area(54, {541});
    area(76, {761});
    area(84, {1, 9, 0});  // F = 1, G = word 3 = 0: 2 words
    area(85, {851, 852, 853, 854});
    const std::int32_t at = IACD03(12, 100);
    ip = at;
    NCDW01(12, ip, 100, desc_);
    std::vector<std::int32_t> entry(14, 0);
    entry[0] = 1;
    entry[1] = 3;
    entry[12] = at;
    entry[13] = 100;
    ip = 1;
    NCDW01(11, ip, 14, entry);
    ISELTY = {1, 5, 90};
    ip = 1;
    NCDW01(90, ip, 5, std::vector<std::int32_t>{10, 1, 2, 0, 0});
    ASSERT_EQ(KELE.IERR, 0);
  }
  // Words of CD-array K for the superelement, named by descriptor word K.
  void area(std::int32_t k, const std::vector<std::int32_t>& words) {
    const std::int32_t at = IACD03(k, static_cast<std::int32_t>(words.size()));
    std::int32_t ip = at;
    NCDW01(k, ip, static_cast<std::int32_t>(words.size()), words);
    desc_[static_cast<std::size_t>(k - 1)] = at;
    saved_[k] = words;
  }
  static std::vector<std::int32_t> words(std::int32_t array, std::int32_t at, std::int32_t n) {
    std::vector<std::int32_t> w(static_cast<std::size_t>(n));
    NCDR01(array, at, n, w);
    return w;
  }
  std::vector<std::int32_t> desc_;
  std::map<std::int32_t, std::vector<std::int32_t>> saved_;
  std::int32_t cd5_ = 0;
};

TEST_F(SuperelementArraysTest, TablesAndOwnArraysRoundTripIntoNewRoom) {
  const std::int32_t mark[2] = {1, 60};
  const std::vector<std::int32_t> mask{1, 101};
  SAVE04(1, mark, 2, mask);
  ASSERT_EQ(KELE.IERR, 0);
  const std::int32_t accept[2] = {1, 60};
  std::int32_t ipfree = 0, ldstop = 0;
  ADDF04(1, 1, accept, 0, {}, 6, 1, 6, 7, ipfree, ldstop);
  ASSERT_EQ(KELE.IERR, 0);
  const std::vector<std::int32_t> entry = words(11, 1, 14);
  ASSERT_EQ(entry[13], 100);
  const std::vector<std::int32_t> desc = words(12, entry[12], 100);
  for (const auto& [k, expected] : saved_) {
    if (k == 60) continue;
    EXPECT_NE(desc[static_cast<std::size_t>(k - 1)], desc_[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(words(k, desc[static_cast<std::size_t>(k - 1)], static_cast<std::int32_t>(expected.size()) - (k == 84)),
              std::vector<std::int32_t>(expected.begin(), expected.end() - (k == 84)))
        << k;
  }
  // The directory names a new area of CD-array 5 with the saved words.
  const std::vector<std::int32_t> triple = words(60, desc[59], 3);
  EXPECT_EQ(triple[0], 5);
  EXPECT_NE(triple[1], cd5_);
  EXPECT_EQ(triple[2], 2);
  EXPECT_EQ(words(5, triple[1], 2), (std::vector<std::int32_t>{55501, 55502}));
  // Arrays without a position stay without one; the other descriptor words
  // from 51 on are kept.
  for (const std::int32_t k : {57, 61, 67, 82}) EXPECT_EQ(desc[static_cast<std::size_t>(k - 1)], 0) << k;
  EXPECT_EQ(desc[55], 5056);
  EXPECT_EQ(desc[99], 5100);
  // The table entry came back marked as loaded.
  EXPECT_EQ(words(90, 1, 5), (std::vector<std::int32_t>{10, 1, 2, 0, -1}));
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
