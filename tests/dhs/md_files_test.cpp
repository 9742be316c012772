#include "dhs/md_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "cd_open_fixture.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/pool_words.hpp"
#include "dhs/word_files.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {
namespace {

// The first WORDS words of a file as a hex dump of its bytes, two hex digits
// a byte, a blank between bytes and a "|" between words.
std::string hex_words(const std::string& file, std::size_t first_word, std::size_t words) {
  const std::string bytes = test::read_file(file);
  std::string out;
  char digits[4];
  for (std::size_t w = first_word - 1; w < first_word - 1 + words && 4 * w + 3 < bytes.size(); ++w) {
    if (!out.empty()) out += "|";
    for (std::size_t b = 0; b < 4; ++b) {
      std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(bytes[4 * w + b]));
      out += (b ? " " : "") + std::string(digits);
    }
  }
  return out;
}

// A file of 4-byte words written as they stand.
void write_words(const std::string& file, const std::vector<std::int32_t>& words) {
  std::string bytes(words.size() * 4, '\0');
  std::memcpy(bytes.data(), words.data(), bytes.size());
  test::write_file(file, bytes);
}

std::int32_t chars(const char (&text)[5]) {
  std::int32_t word = 0;
  std::memcpy(&word, text, 4);
  return word;
}

class MdFiles : public test::CdOpenTest {
 protected:
  // The open of the interface file toolkit: 99 arrays, 7 files, file 1 with
  // an account on unit 10, files 2 to 7 reserved.
  void SetUp() override {
    CdOpenTest::SetUp();
    open_system(99, 0, 99991, {10, 0, 0, 0, 0, 0, 0});
  }
  // Opens FILE under NAME with KEYWORD on UNIT; returns the status answered.
  std::string open(std::int32_t file, const std::string& name, const std::string& keyword,
                   std::int32_t unit) {
    std::array<char, 8> status{};
    assign_text(status, keyword);
    std::int32_t nwsc = 1;
    MAOP02(file, nwsc, unit, name, status);
    return std::string(trim_text(text_view(status)));
  }
  static std::int32_t k_of(std::int32_t file) { return 19 * file; }
};

TEST_F(MdFiles, NewKeepsTheOldFileAndWritesTheKeyTable) {
  test::write_file("t.kaq", "previous contents");
  const std::int32_t first_block = ICDR00(10, 81 + 9);  // array 10's first free word
  EXPECT_EQ(open(2, "t.kaq", "NEW", 11), "EMPTY");
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(test::read_file("t.kaq.bak"), "previous contents");
  // QUELBA(5) at 1, FILENAME(4) at 9, ALLOCATE(11) at 16, IEND(5) at 30..37.
  EXPECT_EQ(pool::length_in_use(k_of(2)), 37);
  EXPECT_EQ(pool::attribute(k_of(2)), 1001);
  EXPECT_EQ(ICDR00(10, 21), 2);               // state: kept in the file
  EXPECT_EQ(ICDR00(10, 22), 20);              // ISAV: the account's words
  EXPECT_EQ(ICDR00(10, 28), first_block);     // a new free-area block
  EXPECT_EQ(ICDR00(10, 90), first_block + 1021);

  std::vector<std::int32_t> data(3000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::int32_t>(7 * i + 1);
  std::int32_t ip = 1025;
  MAWT02(2, ip, 3000, data);
  MACL02(2);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(pool::maximum_length(k_of(2)), 0);

  // Length in use 4024 = 0xfb8; the name "t.kaq": 5 characters in 3 words
  // (header 5 * 256 + 3 = 0x503).
  EXPECT_EQ(hex_words("t.kaq", 1, 15),
            "03 08 00 00|51 55 45 4c|42 41 20 20|05 00 00 00|b8 0f 00 00|01 00 00 00|"
            "01 00 00 00|00 00 00 00|"
            "03 08 00 00|46 49 4c 45|4e 41 4d 45|04 00 00 00|03 05 00 00|74 2e 6b 61|"
            "71 20 20 20");
  // ALLOCATE: state 2, ISAV 20, no current area, IPL1 = IPLU = 1025,
  // IPL2 = 2147483641 (0x7ffffff9), and the block; then IEND.
  EXPECT_EQ(hex_words("t.kaq", 16, 10),
            "03 08 00 00|41 4c 4c 4f|43 41 54 45|0b 00 00 00|02 00 00 00|14 00 00 00|"
            "00 00 00 00|00 00 00 00|01 04 00 00|f9 ff ff 7f");
  EXPECT_EQ(hex_words("t.kaq", 30, 4), "03 08 00 00|49 45 4e 44|20 20 20 20|05 00 00 00");

  // Reopened OLD: the length in use comes back and the data reads back.
  EXPECT_EQ(open(2, "t.kaq", "OLD", 11), "OLD");
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(pool::length_in_use(k_of(2)), 4024);
  EXPECT_EQ(ICDR00(10, 21), 2);
  std::vector<std::int32_t> back(3000);
  ip = 1025;
  MARD02(2, ip, 3000, back);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(back, data);
}

// A close after an unrelated error still saves what was written: the
// buffers and the key table of a named file reach the file, and the error
// stays for the caller.
TEST_F(MdFiles, CloseAfterAnErrorSavesTheWordsWritten) {
  std::vector<std::int32_t> data(50000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::int32_t>(3 * i + 11);
  // The close of every file (0) closes the CD-store as well: it comes last,
  // and the file is reopened without its account.
  for (const std::int32_t ifil : {2, 0}) {
    SCOPED_TRACE(ifil);
    KELE.IERR = 0;
    ASSERT_EQ(open(2, "db.kaq", "NEW", 11), "EMPTY");
    std::int32_t ip = 1025;
    for (std::size_t at = 0; at < data.size(); at += 1000)
      MAWT02(2, ip, 1000, std::span<const std::int32_t>(data).subspan(at, 1000));
    ASSERT_EQ(KELE.IERR, 0);
    KELE.IERR = -99;
    MACL02(ifil);
    EXPECT_EQ(KELE.IERR, -99);
    EXPECT_EQ(pool::maximum_length(k_of(2)), 0);

    KELE.IERR = 0;
    EXPECT_EQ(open(2, "db.kaq", "OLD", 0), "OLD");
    ASSERT_EQ(KELE.IERR, 0);
    EXPECT_EQ(pool::length_in_use(k_of(2)), 51024);
    std::vector<std::int32_t> back(data.size());
    ip = 1025;
    MARD02(2, ip, 50000, back);
    EXPECT_EQ(KELE.IERR, 0);
    EXPECT_EQ(back, data);
    MACL02(2);
  }
}

// The close writes the data blocks first, commits them, and only then the
// key table block that counts them, followed by a commit: a kill at any
// moment leaves a table that claims no word missing from the disk.
TEST_F(MdFiles, CloseWritesTheDataBeforeTheKeyTableThatCountsIt) {
  ASSERT_EQ(open(2, "db.kaq", "NEW", 11), "EMPTY");
  const std::vector<std::int32_t> data(50000, 5);
  std::int32_t ip = 1025;
  for (std::size_t at = 0; at < data.size(); at += 1000)
    MAWT02(2, ip, 1000, std::span<const std::int32_t>(data).subspan(at, 1000));
  ASSERT_EQ(KELE.IERR, 0);

  struct Event {
    bool commit;
    std::int64_t offset;
    std::int32_t used;  // word 5 of a write at word offset 0: the length in use
  };
  std::vector<Event> events;
  const std::int32_t fd = DHSWRK.at(k_of(2) - 12);
  detail::set_word_file_observer([&](const detail::WordFileEvent& e) {
    if (e.fd != fd) return;
    const bool head = !e.commit && e.offset == 0 && e.words.size() > 4;
    events.push_back({e.commit, e.offset, head ? e.words[4] : -1});
  });
  MACL02(2);
  detail::set_word_file_observer(nullptr);
  ASSERT_EQ(KELE.IERR, 0);

  const auto table = std::find_if(events.begin(), events.end(),
                                  [](const Event& e) { return !e.commit && e.used == 51024; });
  ASSERT_NE(table, events.end());
  // One past the last write of a data block.
  const auto after_data = std::find_if(events.rbegin(), events.rend(), [](const Event& e) {
                            return !e.commit && e.offset >= 1024;
                          }).base();
  ASSERT_NE(after_data, events.begin());
  EXPECT_LE(after_data, table);
  EXPECT_TRUE(std::any_of(after_data, table, [](const Event& e) { return e.commit; }));
  EXPECT_TRUE(std::any_of(table, events.end(), [](const Event& e) { return e.commit; }));
}

// A direct file (no key table, no buffers) is committed to disk before its
// unit is closed, as the buffered files are by their flush.
TEST_F(MdFiles, CloseCommitsADirectFile) {
  std::array<char, 8> status{};
  assign_text(status, "NEW");
  std::int32_t nwsc = -1024;
  MAOP02(3, nwsc, 0, "direct.kaq", status);
  const std::vector<std::int32_t> words(10, 8);
  std::int32_t ip = 1025;
  MAWT02(3, ip, 10, words);
  ASSERT_EQ(KELE.IERR, 0);
  const std::int32_t fd = DHSWRK.at(k_of(3) - 12);
  std::int32_t commits = 0;
  detail::set_word_file_observer([&](const detail::WordFileEvent& e) { commits += e.commit && e.fd == fd; });
  MACL02(3);
  detail::set_word_file_observer(nullptr);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(commits, 1);
}

// A file cut short behind an intact key table: words the table claims are
// not in the file, so the open refuses it instead of reading zeros. A file
// that ends exactly at the last word in use opens.
TEST_F(MdFiles, OpenRefusesAFileShorterThanItsLengthInUse) {
  ASSERT_EQ(open(2, "cut.kaq", "NEW", 0), "EMPTY");
  std::vector<std::int32_t> data(50000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::int32_t>(i + 1);
  std::int32_t ip = 1025;
  MAWT02(2, ip, 50000, data);
  MACL02(2);
  ASSERT_EQ(KELE.IERR, 0);
  namespace fs = std::filesystem;
  ASSERT_EQ(fs::file_size("cut.kaq"), 51200U * 4);  // 50 whole sectors

  fs::resize_file("cut.kaq", 51024U * 4);
  EXPECT_EQ(open(2, "cut.kaq", "OLD", 0), "OLD");
  ASSERT_EQ(KELE.IERR, 0);
  std::vector<std::int32_t> back(data.size());
  ip = 1025;
  MARD02(2, ip, 50000, back);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(back, data);
  MACL02(2);

  fs::resize_file("cut.kaq", 30U * 1024 * 4);
  for (const char* keyword : {"OLD", "READ"}) {
    SCOPED_TRACE(keyword);
    KELE.IERR = 0;
    EXPECT_EQ(open(2, "cut.kaq", keyword, 0), "ERROR");
    EXPECT_EQ(KELE.IERR, -204);
    EXPECT_EQ(pool::maximum_length(k_of(2)), 0);  // nothing left open
  }
  EXPECT_TRUE(printed_line("     *** Length in use beyond the end of the file:       51024 words in use,"
                           "       30720 in the file."));
}

// A directory is refused when it is opened, not at its first read.
TEST_F(MdFiles, OpenRefusesADirectory) {
  std::filesystem::create_directory("dir.kaq");
  for (const char* keyword : {"READ", "OLD"}) {
    SCOPED_TRACE(keyword);
    KELE.IERR = 0;
    EXPECT_EQ(open(3, "dir.kaq", keyword, 0), "ERROR");
    EXPECT_EQ(KELE.IERR, -14);
  }
  EXPECT_TRUE(printed_line("     File specification in error."));
}

TEST_F(MdFiles, OldAnswersByTheKeyTable) {
  const std::int32_t kQuel = chars("QUEL"), kBa = chars("BA  ");
  struct Case {
    const char* what;
    std::vector<std::int32_t> table;
    std::int32_t ierr;
    const char* answer;
  };
  const std::vector<Case> cases = {
      {"data beyond the first sector", {2051, kQuel, kBa, 5, 2000, 1, 1, 0, 2051, chars("IEND"), chars("    "), 5},
       0, "OLD"},
      {"nothing but the table", {2051, kQuel, kBa, 5, 1024, 1, 1, 0, 2051, chars("IEND"), chars("    "), 5}, 0,
       "EMPTY"},
      {"a results file",
       {2051, kQuel, kBa, 5, 2000, 1, 1, 0, 2051, chars("RESU"), chars("LTS "), 5, 1, 1500, 0, 0, 2051,
        chars("IEND"), chars("    "), 5},
       0, "RESULTS"},
      {"an identification entry of 11 words", {2051, kQuel, kBa, 11, 2000, 1, 1, 0}, -204, "ERROR"},
      {"a precision this system cannot read", {2051, kQuel, kBa, 5, 2000, 1, 3, 0}, -204, "ERROR"},
      // Written raw from word 1: no table, nothing read from it.
      {"no key table", {1, 2, 3, 4, 5, 6, 7, 8}, 0, "OLD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::int32_t> words = c.table;
    words.resize(2048, 0);
    write_words("d.kaq", words);
    KELE.IERR = 0;
    EXPECT_EQ(open(3, "d.kaq", "OLD", 0), c.answer);
    EXPECT_EQ(KELE.IERR, c.ierr);
    KELE.IERR = 0;
    MACL02(3);
    KELE.IERR = 0;
  }
  EXPECT_TRUE(printed_line(" *** Integer data type in file:       3 cannot be processed by this library version."));
}

TEST_F(MdFiles, UnknownFileReopenedOldKeepsItsData) {
  EXPECT_EQ(open(4, "u.kaq", "UNKNOWN", 0), "EMPTY");
  ASSERT_EQ(KELE.IERR, 0);
  std::vector<std::int32_t> data(1500, 42);
  std::int32_t ip = 1025;
  MAWT02(4, ip, 1500, data);
  MACL02(4);
  ASSERT_EQ(KELE.IERR, 0);
  // "UNKNOWN" (L 3): data word 1 is the length in use, 2524 = 0x9dc.
  EXPECT_EQ(hex_words("u.kaq", 1, 6),
            "03 08 00 00|55 4e 4b 4e|4f 57 4e 20|03 00 00 00|dc 09 00 00|01 00 00 00");
  EXPECT_EQ(open(4, "u.kaq", "OLD", 0), "OLD");
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(pool::length_in_use(k_of(4)), 2524);
  EXPECT_EQ(pool::attribute(k_of(4)), 1001);
  EXPECT_EQ(MDIP02(4), 1);
}

TEST_F(MdFiles, ScratchFileGetsItsTableAndTheLengthAtClose) {
  EXPECT_EQ(open(3, "", "SCRATCH", 12), "EMPTY");
  ASSERT_EQ(KELE.IERR, 0);
  // "SCRATCH" (3), ALLOCATE (11), IEND (5): 6 + 14 + 8 words.
  EXPECT_EQ(pool::length_in_use(k_of(3)), 28);
  EXPECT_EQ(ICDR00(10, 31), 1);
  std::vector<float> head(6);
  std::int32_t ip = 1;
  MARS02(3, ip, 6, head);
  std::int32_t l = 0, used = 0;
  std::memcpy(&l, &head[3], 4);
  std::memcpy(&used, &head[4], 4);
  EXPECT_EQ(l, 3);
  EXPECT_EQ(used, 0);
  EXPECT_TRUE(printed_line("     MD-FILE    3 OPENED ON UNIT  12 WITH INDEX  39 MAX LENGTH=     2147483640 WORDS"
                           " AND BLOCKSIZE=  1024"));
  EXPECT_TRUE(printed_line("     MD-FILE    3 ALLOCATION ACCOUNT OPENED"));
}

TEST_F(MdFiles, RefusalsAndNotes) {
  EXPECT_EQ(open(2, "", "SCRATCH", 11), "EMPTY");
  struct Case {
    std::int32_t file;
    const char* name;
    const char* keyword;
    std::int32_t ierr;
  };
  const std::vector<Case> cases = {
      {2, "", "SCRATCH", -208},         // open already
      {0, "", "SCRATCH", -202},
      {8, "", "SCRATCH", -202},
      {3, "x.kaq", "OLDE", -203},       // keyword not known
      {3, "missing.kaq", "OLD", -11},   // not found
      {3, "x.kaq", "READ", -11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.name);
    KELE.IERR = 0;
    open(c.file, c.name, c.keyword, 13);
    EXPECT_EQ(KELE.IERR, c.ierr);
  }
  EXPECT_TRUE(printed_line("     File not found."));
  KELE.IERR = 0;
  test::write_file("e.kaq", "x");
  EXPECT_EQ(open(3, "./e.kaq", "SCRATCH", 13), "ERROR");
  EXPECT_EQ(KELE.IERR, -12);
  EXPECT_TRUE(printed_line("     File already exist."));

  KELE.IERR = 0;
  MACL02(5);  // never opened
  EXPECT_EQ(KELE.IERR, 209);
  EXPECT_EQ(open(5, "", "SCRATCH", 15), "EMPTY");  // a note does not stop later calls
  EXPECT_EQ(KELE.IERR, 209);
  KELE.IERR = 0;
  MACL02(9);
  EXPECT_EQ(KELE.IERR, -201);
}

TEST_F(MdFiles, ExtendEntryOpensTheContinuationFileInItsSlot) {
  const std::int32_t kQuel = chars("QUEL"), kBa = chars("BA  ");
  const std::vector<std::int32_t> iend{2051, chars("IEND"), chars("    "), 5, 0, 0, 0, 0};
  // File a: identification (2000 words in use), then EXTEND: a continuation
  // of at most 5000 words named "b.kaq" (5 characters in 3 packed words,
  // header 5 * 256 + 3), L = 1 + 4 + 3.
  std::vector<std::int32_t> a{2051, kQuel, kBa, 5, 2000, 1, 1, 0,
                              2051, chars("EXTE"), chars("ND  "), 8, 5000, 0, 0, 0, 1283, chars("b.ka"), chars("q   ")};
  a.insert(a.end(), iend.begin(), iend.end());
  a.resize(2048, 0);
  write_words("a.kaq", a);
  std::vector<std::int32_t> b{2051, kQuel, kBa, 5, 3000, 1, 1, 0};
  b.insert(b.end(), iend.begin(), iend.end());
  b.resize(3072, 0);
  write_words("b.kaq", b);

  // Without a link to a slot the continuation cannot be opened.
  EXPECT_EQ(open(3, "a.kaq", "OLD", 0), "OLD");
  EXPECT_EQ(KELE.IERR, -7);
  EXPECT_TRUE(printed_line("     Unable to open Extension file: b.kaq"));
  KELE.IERR = 0;
  MACL02(3);
  KELE.IERR = 0;

  // Slot 4 (entry index 76) with unit 14.
  pool::continuation(k_of(3)) = -k_of(4);
  DHSWRK.at(k_of(4) - 16) = 14;
  EXPECT_EQ(open(3, "a.kaq", "OLD", 0), "OLD");
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(pool::continuation(k_of(3)), k_of(4));
  EXPECT_EQ(pool::length_in_use(k_of(4)), 3000);
  EXPECT_EQ(pool::maximum_length(k_of(4)), 5000);
  // Closing the file closes its continuation and sets the link back.
  MACL02(3);
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(pool::maximum_length(k_of(4)), 0);
  EXPECT_EQ(pool::continuation(k_of(3)), -k_of(4));

  // A continuation that leads back to the file is refused as open.
  b.insert(b.begin() + 8, a.begin() + 8, a.begin() + 19);
  b.resize(3072);
  write_words("b.kaq", b);
  pool::continuation(k_of(4)) = -k_of(3);
  DHSWRK.at(k_of(3) - 16) = 13;
  open(3, "a.kaq", "OLD", 0);
  EXPECT_EQ(KELE.IERR, -208);
  EXPECT_EQ(pool::continuation(k_of(3)), -k_of(4));
}

TEST_F(MdFiles, CloseAllClosesEveryFileOnce) {
  for (std::int32_t i = 2; i <= 7; ++i) EXPECT_EQ(open(i, "", "SCRATCH", 9 + i), "EMPTY");
  ASSERT_EQ(KELE.IERR, 0);
  std::vector<std::int32_t> words(5000, 3);
  std::int32_t ip = 2049;
  MAWT02(6, ip, 5000, words);
  MACL02(0);
  EXPECT_EQ(KELE.IERR, 0);
  for (std::int32_t i = 1; i <= 7; ++i) {
    EXPECT_EQ(pool::maximum_length(k_of(i)), 0);
    EXPECT_EQ(pool::length_in_use(k_of(i)), 0);
  }
  const auto lines = printed().size();
  MACL02(0);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(printed().size(), lines);
}

TEST_F(MdFiles, AFileWrittenRawFromWordOneIsClosedUntouched) {
  EXPECT_EQ(open(4, "raw.kaq", "UNKNOWN", 0), "EMPTY");
  std::vector<std::int32_t> raw(2048);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::int32_t>(i + 100);
  std::int32_t ip = 1;
  MAWT02(4, ip, 2048, raw);
  MACL02(0);
  EXPECT_EQ(KELE.IERR, 0);
  // Words 1 and 2: 100 = 0x64, 101 = 0x65, as written.
  EXPECT_EQ(hex_words("raw.kaq", 1, 2), "64 00 00 00|65 00 00 00");
  EXPECT_EQ(test::read_file("raw.kaq").size(), 2048U * 4);
}

TEST_F(MdFiles, RestartTakesTheLengthAndTheAccountFromTheTable) {
  // SCRATCH (L 6) with the length in use 31 of a table closed without
  // data, and an account of state 1 whose high-water mark IPL1 is 3001;
  // the restart sets the length in use to IPL1 - 1 and the upper limit to
  // the file's size + 1.
  const std::vector<std::int32_t> table = {
      2051, chars("SCRA"), chars("TCH "), 6, 31, 1001, 1, 0, 0,
      2051, chars("ALLO"), chars("CATE"), 11, 1, 0, 0, 0, 3001, 5000, 1025, 0, 0, 0,
      2051, chars("IEND"), chars("    "), 5, 0, 0, 0, 0};
  std::vector<std::int32_t> words = table;
  words.resize(3072, 0);
  write_words("r.kaq", words);
  // An account for file 2 in array 10 as the restarting open leaves it.
  const std::array<std::int32_t, 10> account{1, 0, 0, 0, 3001, 5000, 1025, 0, 0, 0};
  std::int32_t at = 21;
  NCDW01(10, at, 10, account);
  EXPECT_EQ(open(2, "r.kaq", "RESTART", 11), "RESTART");
  ASSERT_EQ(KELE.IERR, 0);
  EXPECT_EQ(pool::length_in_use(k_of(2)), 3000);
  EXPECT_EQ(ICDR00(10, 26), 2147483641);  // IPL2: size 2147483640 + 1
  EXPECT_TRUE(printed_line("     MD-FILE    2 ALLOCATION ACCOUNT MODIFIED"));
}

class MdFilesUnopened : public test::DhsTest {};

TEST_F(MdFilesUnopened, CloseAllOnASystemNeverOpenedDoesNothing) {
  MACL02(0);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_TRUE(printed().empty());
}

}  // namespace
}  // namespace torvi
