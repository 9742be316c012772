#include "dhs/word_files.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <array>
#include <cerrno>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "dhs/control_area.hpp"

namespace torvi {
namespace {

namespace fs = std::filesystem;

class WordFiles : public ::testing::Test {
 protected:
  void SetUp() override { reset_dhs_state(); }
  void TearDown() override { reset_dhs_state(); }

  struct Opened {
    std::int32_t error = -99, fd = -99, words = -99;
  };
  static Opened open(std::int32_t mode, std::string_view name) {
    Opened o;
    WordFileOpen(mode, o.error, o.fd, o.words, name);
    return o;
  }
  static void close(std::int32_t fd) {
    std::int32_t error = 0, result = 0;
    WordFileClose(fd, error, result);
    EXPECT_EQ(result, 0);
  }

  test::ScratchDir dir_;
};

TEST_F(WordFiles, ShortFileReadsWholeWordsAndSwapsEveryWordTouched) {
  test::write_file("ten.dat", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A", 10));
  const Opened o = open(2, "ten.dat");
  ASSERT_GE(o.fd, 1);
  EXPECT_EQ(o.words, 2);

  std::array<std::int32_t, 3> buffer{0x11223344, 0x11223344, 0x11223344};
  std::int32_t error = -1, done = -1;
  WordFileTransfer(o.fd, 2, 0, 3, buffer, error, done);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(buffer[0], 0x04030201);

  // With the swap flag every word the 10 bytes touched is reversed, the third
  // one too: bytes 09 0A from the file, 22 11 left from before.
  WordFileSetSwap(o.fd, 1);
  buffer.fill(0x11223344);
  WordFileTransfer(o.fd, 2, 0, 3, buffer, error, done);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(buffer[0], 0x01020304);
  EXPECT_EQ(buffer[1], 0x05060708);
  EXPECT_EQ(buffer[2], 0x090A2211);

  // Beyond the end: nothing moved, no error, buffer untouched.
  buffer.fill(7);
  WordFileTransfer(o.fd, 2, 100, 3, buffer, error, done);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(buffer[0], 7);

  // A swapped file is for reading only.
  WordFileTransfer(o.fd, 1, 0, 1, buffer, error, done);
  EXPECT_LT(done, 0);
  EXPECT_EQ(error, EPERM);
  EXPECT_EQ(test::read_file("ten.dat").size(), 10u);
  close(o.fd);
}

TEST_F(WordFiles, NameLengthLimitCountsOnlyTheNonBlankPart) {
  std::string dots;
  for (int i = 0; i < 255; ++i) dots += "./";
  const std::string name512 = dots + "ab";  // 512 characters naming "ab"
  ASSERT_EQ(name512.size(), 512u);

  const Opened too_long = open(3, dots + "abc");
  EXPECT_EQ(too_long.fd, -1);
  EXPECT_EQ(too_long.error, 0);

  const Opened padded = open(3, name512 + std::string(300, ' '));
  ASSERT_GE(padded.fd, 1);
  EXPECT_TRUE(fs::exists("ab"));
  close(padded.fd);
}

TEST_F(WordFiles, OpenModes) {
  test::write_file("old.dat", std::string(12, 'x'));

  const Opened fresh = open(1, "old.dat");  // NEW on an existing file
  EXPECT_LT(fresh.fd, 1);
  EXPECT_EQ(fresh.error, EEXIST);

  const Opened unknown = open(3, "old.dat");
  ASSERT_GE(unknown.fd, 1);
  EXPECT_EQ(unknown.words, 3);
  close(unknown.fd);

  const Opened missing = open(2, "missing.dat");
  EXPECT_LT(missing.fd, 1);
  EXPECT_EQ(missing.error, ENOENT);

  fs::create_directory("folder");
  for (const std::int32_t mode : {6, 2, 3}) {
    const Opened folder = open(mode, "folder");
    EXPECT_EQ(folder.fd, -1) << mode;
    EXPECT_EQ(folder.error, EISDIR) << mode;
  }

  // READ: writes fail at the library.
  const Opened reading = open(6, "old.dat");
  ASSERT_GE(reading.fd, 1);
  std::array<std::int32_t, 1> word{5};
  std::int32_t error = 0, done = 0;
  WordFileTransfer(reading.fd, 1, 0, 1, word, error, done);
  EXPECT_LT(done, 0);
  EXPECT_NE(error, 0);
  close(reading.fd);
  EXPECT_EQ(test::read_file("old.dat"), std::string(12, 'x'));
}

TEST_F(WordFiles, ScratchModeLeavesNoFileBehind) {
  const Opened o = open(5, "scratch.dat");
  ASSERT_GE(o.fd, 1);
  EXPECT_FALSE(fs::exists("scratch.dat"));  // gone from the directory at once
  std::array<std::int32_t, 4> out{1, 2, 3, 4}, in{};
  std::int32_t error = 0, done = 0;
  WordFileTransfer(o.fd, 1, 10, 4, out, error, done);
  EXPECT_EQ(done, 4);
  WordFileTransfer(o.fd, 2, 10, 4, in, error, done);
  EXPECT_EQ(done, 4);
  EXPECT_EQ(in, out);
  close(o.fd);
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

TEST_F(WordFiles, OffsetsBeyondFourGigabytes) {
  const Opened o = open(1, "big.dat");
  ASSERT_GE(o.fd, 1);
  const std::int64_t offset = std::int64_t{1} << 30;  // byte 4 GiB
  std::array<std::int32_t, 2> out{123456789, -42}, in{};
  std::int32_t error = 0, done = 0;
  WordFileTransfer(o.fd, 1, offset, 2, out, error, done);
  ASSERT_EQ(done, 2) << error;
  WordFileTransfer(o.fd, 2, offset, 2, in, error, done);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(in, out);
  close(o.fd);
  EXPECT_EQ(fs::file_size("big.dat"), static_cast<std::uintmax_t>(4 * (offset + 2)));
}

TEST_F(WordFiles, CountOutsideTheBufferIsRefused) {
  const Opened o = open(1, "w.dat");
  ASSERT_GE(o.fd, 1);
  std::array<std::int32_t, 2> buffer{};
  std::int32_t error = 0, done = 0;
  WordFileTransfer(o.fd, 2, 0, 3, buffer, error, done);
  EXPECT_LT(done, 0);
  EXPECT_EQ(error, EINVAL);
  close(o.fd);
}

// Reads of words already in a file are served from a mapping of it: they must
// see every later write, through this descriptor or another one, and follow
// the file as it grows past the mapping's first extent (1 MiB: 262144 words).
TEST_F(WordFiles, ReadsFollowWritesAndGrowth) {
  const Opened o = open(1, "grow.dat");
  ASSERT_GE(o.fd, 1);
  auto transfer = [&](std::int32_t dir, std::int64_t offset, std::vector<std::int32_t>& words) {
    std::int32_t error = -1, done = -1;
    WordFileTransfer(o.fd, dir, offset, static_cast<std::int32_t>(words.size()), words, error, done);
    EXPECT_EQ(error, 0);
    return done;
  };
  std::vector<std::int32_t> first(3000);
  std::iota(first.begin(), first.end(), 1);
  ASSERT_EQ(transfer(1, 0, first), 3000);
  std::vector<std::int32_t> in(3000);
  EXPECT_EQ(transfer(2, 0, in), 3000);
  EXPECT_EQ(in, first);

  // Overwritten in place, then extended past the first extent.
  std::vector<std::int32_t> changed{-5, -6, -7};
  ASSERT_EQ(transfer(1, 1500, changed), 3);
  std::vector<std::int32_t> far{41, 42};
  ASSERT_EQ(transfer(1, 300000, far), 2);
  std::vector<std::int32_t> back(3);
  EXPECT_EQ(transfer(2, 1499, back), 3);
  EXPECT_EQ(back, (std::vector<std::int32_t>{1500, -5, -6}));
  std::vector<std::int32_t> tail(4, 9);
  EXPECT_EQ(transfer(2, 299999, tail), 3);  // the file ends after word 300002
  EXPECT_EQ(tail, (std::vector<std::int32_t>{0, 41, 42, 9}));

  // Grown and changed through another descriptor.
  const Opened other = open(2, "grow.dat");
  ASSERT_GE(other.fd, 1);
  std::array<std::int32_t, 2> more{77, 78};
  std::int32_t error = 0, done = 0;
  WordFileTransfer(other.fd, 1, 300001, 2, more, error, done);
  ASSERT_EQ(done, 2);
  WordFileTransfer(other.fd, 1, 0, 1, more, error, done);
  ASSERT_EQ(done, 1);
  std::vector<std::int32_t> ends(3);
  EXPECT_EQ(transfer(2, 300001, ends), 2);
  EXPECT_EQ(ends, (std::vector<std::int32_t>{77, 78, 0}));
  std::vector<std::int32_t> head(2);
  EXPECT_EQ(transfer(2, 0, head), 2);
  EXPECT_EQ(head, (std::vector<std::int32_t>{77, 2}));
  close(other.fd);
  close(o.fd);
}

// A file cut short by someone else after this process learnt its size: a read
// over the lost part gives the words still there and a short count, as a
// read of the file itself does, not a bus error; the count stays right after.
TEST_F(WordFiles, FileCutShortAfterItWasReadGivesShortCounts) {
  const Opened o = open(1, "cut.dat");
  ASSERT_GE(o.fd, 1);
  std::vector<std::int32_t> words(3 * 1024);
  std::iota(words.begin(), words.end(), 1);
  std::int32_t error = -1, done = -1;
  WordFileTransfer(o.fd, 1, 0, 3 * 1024, words, error, done);
  ASSERT_EQ(done, 3 * 1024);
  std::vector<std::int32_t> in(3 * 1024);
  WordFileTransfer(o.fd, 2, 0, 3 * 1024, in, error, done);
  ASSERT_EQ(done, 3 * 1024);

  fs::resize_file("cut.dat", 4096);  // one page of words left
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    std::fill(in.begin(), in.end(), 0);
    WordFileTransfer(o.fd, 2, 0, 3 * 1024, in, error, done);
    EXPECT_EQ(done, 1024);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(in[1023], 1024);
    WordFileTransfer(o.fd, 2, 2048, 1024, in, error, done);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(error, 0);
  }
  close(o.fd);

  // A bus error that is not a read's own still ends the process.
  EXPECT_DEATH(std::raise(SIGBUS), "");
}

TEST_F(WordFiles, RenameToBackup) {
  std::int32_t error = -1, status = -99;
  test::write_file("keep.bak", "old backup");
  WordFileRenameBak("gone.dat  ", "keep.bak", error, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(test::read_file("keep.bak"), "old backup");

  test::write_file("data.dat", "new data");
  WordFileRenameBak("data.dat", "keep.bak", error, status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists("data.dat"));
  EXPECT_EQ(test::read_file("keep.bak"), "new data");

  // A test that fails for another reason than absence is an error, not
  // "nothing to do": a path through a plain file cannot be looked at.
  test::write_file("plain", "x");
  WordFileRenameBak("plain/child", "plain/child.bak", error, status);
  EXPECT_LT(status, 0);
  EXPECT_EQ(error, ENOTDIR);

  WordFileRenameBak(std::string(513, 'a'), "x.bak", error, status);
  EXPECT_EQ(status, -17);
}

}  // namespace
}  // namespace torvi
