#include "dhs/channel_io.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "dhs/error_report.hpp"
#include "dhs/word_files.hpp"
#include "dhs_fixture.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/data_write_failure.hpp"
#include "runtime/files.hpp"

namespace torvi {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kSector = 1024;

class ChannelIo : public test::DhsTest {
 protected:
  struct Cat {
    std::int32_t status = -99, istat = 0, mxphys = 0;
  };
  static Cat catalogue(std::int32_t indu, std::int32_t nws, std::int32_t unit,
                       std::string_view name, std::int32_t istat, std::int32_t org) {
    Cat c;
    c.istat = istat;
    c.status = ICAT00(indu, nws, c.mxphys, unit, name, c.istat, org);
    return c;
  }
  static std::int32_t word(std::int32_t index) { return DHSWRK.at(index); }
  static std::string scratch_prefix() {
    std::array<char, 80> prefix;
    TMPNAM(prefix);
    return std::string(trim_text(text_view(prefix)));
  }
};

// Bytes of the words as a machine of the other byte order writes them.
std::string reversed_bytes(const std::vector<std::uint32_t>& words) {
  std::string bytes;
  for (std::uint32_t w : words)
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((w >> shift) & 0xFF);
  return bytes;
}

TEST_F(ChannelIo, WriteRoundsUpToWholeSectorsWithZeros) {
  ASSERT_EQ(catalogue(1, kSector, 30, "w.dat", 1, 2).status, 0);
  std::vector<std::int32_t> data(1000);
  for (std::int32_t i = 0; i < 1000; ++i) data[static_cast<std::size_t>(i)] = i + 1;
  EXPECT_EQ(IOUT00(1, 1000, data, 0, 1), 1024);
  EXPECT_EQ(word(1), 1024);  // mark

  const std::string bytes = test::read_file("w.dat");
  ASSERT_EQ(bytes.size(), 4096u);
  std::vector<std::int32_t> words(1024);
  std::memcpy(words.data(), bytes.data(), bytes.size());
  EXPECT_EQ(words[999], 1000);
  EXPECT_TRUE(std::all_of(words.begin() + 1000, words.end(), [](std::int32_t w) { return w == 0; }));
}

TEST_F(ChannelIo, ReadsStopAtTheMark) {
  ASSERT_EQ(catalogue(1, kSector, 30, "r.dat", 1, 2).status, 0);
  std::vector<std::int32_t> out(2 * kSector), in(2 * kSector, -1);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::int32_t>(i * 7);
  ASSERT_EQ(IOUT00(1, 2 * kSector, out, 0, 1), 2 * kSector);

  // One sector below the mark with two sectors asked: one sector comes back.
  EXPECT_EQ(IINP00(1, 2 * kSector, in, kSector, 1), kSector);
  EXPECT_EQ(in[0], out[kSector]);
  EXPECT_EQ(in[kSector], -1);
  // At the mark and beyond it: the end of the data.
  EXPECT_EQ(IINP00(1, kSector, in, 2 * kSector, 1), -3);
  EXPECT_EQ(IINP00(1, kSector, in, 3 * kSector, 1), -3);
}

TEST_F(ChannelIo, EmptyOldFileIsNotLimitedByItsMark) {
  test::write_file("empty.dat", "");
  const Cat c = catalogue(1, kSector, 30, "empty.dat", 2, 2);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.istat, 0);
  EXPECT_EQ(word(1), -1);
  std::vector<std::int32_t> buffer(kSector, 9);
  EXPECT_EQ(IINP00(1, kSector, buffer, 0, 1), -3);  // nothing there yet
  ASSERT_EQ(IOUT00(1, kSector, buffer, kSector, 1), kSector);
  EXPECT_EQ(word(1), -2 * kSector);  // an untracked end grows in magnitude
  EXPECT_EQ(IINP00(1, kSector, buffer, kSector, 1), kSector);
}

TEST_F(ChannelIo, OpenOutcomesOfDirectUnits) {
  test::write_file("full.dat", std::string(8, 'x'));
  test::write_file("empty.dat", "");
  struct Case {
    const char* name;
    std::int32_t istat_in, istat_out, mark;
  };
  for (const Case& c : {Case{"full.dat", 2, 3, 2}, Case{"full.dat", 6, 3, 2},
                        Case{"empty.dat", 3, 4, 0}, Case{"empty.dat", 6, 0, -1},
                        Case{"fresh.dat", 1, 4, 0}}) {
    const Cat cat = catalogue(20, 4, 30, c.name, c.istat_in, 2);
    ASSERT_EQ(cat.status, 0) << c.name;
    EXPECT_EQ(cat.istat, c.istat_out) << c.name << " " << c.istat_in;
    EXPECT_EQ(word(20), c.mark);
    EXPECT_EQ(cat.mxphys, 2147483640);
    EXPECT_EQ(word(22), 30);
    EXPECT_EQ(word(24), 2);
    EXPECT_EQ(word(25), -1);
    ICLS00(20, 0);
  }
}

TEST_F(ChannelIo, TransferArgumentErrorsAreReported) {
  ASSERT_EQ(catalogue(1, kSector, 30, "a.dat", 1, 2).status, 0);
  std::vector<std::int32_t> buffer(kSector);
  EXPECT_EQ(IOUT00(1, kSector, buffer, 100, 1), -1);
  const std::vector<std::string> lines = printed();
  EXPECT_NE(std::find(lines.begin(), lines.end(), " *** ERROR ***  Error detected in IOUT00"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      " *** Transfer address not at start of sector :        100"),
            lines.end());
  EXPECT_EQ(IINP00(0, kSector, buffer, 0, 1), -1);
  EXPECT_TRUE(printed_line(" *** ERROR ***  Error detected in IOUT00( module IINP00)"));
  EXPECT_TRUE(printed_line(" *** INDU equal 0 " + std::string(9, ' ') + "0"));
  // More words than the caller's array holds are never read or written.
  EXPECT_EQ(IOUT00(1, kSector + 1, buffer, 0, 1), -1);
  EXPECT_EQ(IINP00(1, kSector + 1, buffer, 0, 1), -1);
  // Zero words: nothing moved, a warning.
  EXPECT_EQ(IOUT00(1, 0, buffer, 0, 1), 0);
  EXPECT_TRUE(printed_line(" *** Warning: Called with zero words"));
  EXPECT_EQ(fs::file_size("a.dat"), 0u);
}

TEST_F(ChannelIo, CatalogueArgumentChecks) {
  struct Case {
    std::int32_t indu, nws, unit, istat, org, status;
    const char* line;
  };
  const std::string nine(9, ' ');
  for (const Case& c : {Case{0, 4, 30, 3, 2, -1, "INDU less equal 0 "},
                        Case{1, 0, 30, 3, 2, -2, "NWS less equal 0 "},
                        Case{1, 4, 30, 4, 2, -3, "Illegal ISTAT :"},
                        Case{1, 4, 30, 3, 3, -4, "Illegal IORG : "},
                        Case{1, 4, -1, 3, 2, -5, "Negative unit number :"}}) {
    EXPECT_EQ(catalogue(c.indu, c.nws, c.unit, "x.dat", c.istat, c.org).status, c.status);
    const std::string value = c.status == -5 ? "        -1"
                              : c.status == -3 ? nine + "4"
                              : c.status == -4 ? nine + "3"
                                               : nine + "0";
    EXPECT_TRUE(printed_line("     " + std::string(c.line) + value)) << c.line;
  }
  EXPECT_TRUE(printed_line("  ** ERROR **, ICAT00 has detected an error"));
  // A name the layer cannot hold is refused, not cut to another file's name.
  EXPECT_EQ(catalogue(1, 4, 30, std::string(261, 'n'), 3, 2).status, -6);
  EXPECT_EQ(catalogue(DHSWRK::kCapacity - 5, 4, 30, "x.dat", 3, 2).status, -1);
  EXPECT_FALSE(fs::exists("x.dat"));
}

TEST_F(ChannelIo, ScratchUnitsAreNamedAndLeaveNothingBehind) {
  const test::ScopedEnv tmpdir("TMPDIR", dir_.path().string());
  const Cat c = catalogue(1, kSector, 11, "", 5, 2);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.istat, 5);
  const std::string prefix = scratch_prefix();
  EXPECT_EQ(prefix.substr(0, dir_.path().string().size()), dir_.path().string());
  EXPECT_TRUE(printed_line(" Direct file opened: " + prefix + "SCR0011"));
  std::vector<std::int32_t> data(kSector, 5), back(kSector);
  EXPECT_EQ(IOUT00(1, kSector, data, 0, 1), kSector);
  EXPECT_EQ(IINP00(1, kSector, back, 0, 1), kSector);
  EXPECT_EQ(back, data);
  ICLS00(1, 0);

  // A unit of another status with a blank name: "DHS" + unit, no prefix.
  ASSERT_EQ(catalogue(20, kSector, 7, "", 3, 2).status, 0);
  EXPECT_TRUE(fs::exists("DHS0007"));
  ICLS00(20, 0);

  // ICSC00 at the next free word: direct for a positive unit, sequential for
  // a negative one.
  DHSWRK.next_free = 39;
  std::int32_t unit = 12, mxphys = 0;
  ASSERT_EQ(ICSC00(unit, kSector, mxphys), 0);
  EXPECT_EQ(unit, 39);
  EXPECT_EQ(word(39 + 4), 2);
  EXPECT_TRUE(printed_line(" Direct file opened: " + prefix + "SCR0012"));
  ICLS00(39, 0);
  DHSWRK.next_free = 58;
  unit = -22;
  ASSERT_EQ(ICSC00(unit, 4, mxphys), 0);
  EXPECT_EQ(word(58 + 4), 1);
  const std::array<std::int32_t, 4> record{1, 2, 3, 4};
  EXPECT_EQ(ITPO00(58, record), 4);
  ICLS00(58, 0);

  io::close_unit(kPrintUnit);
  fs::remove("print.lis");
  fs::remove("DHS0007");
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

TEST_F(ChannelIo, ByteReversedDatabaseIsReadNativeAndNotWritten) {
  const float real = 1.5f;
  const std::string bytes =
      reversed_bytes({2051u, 'Q' << 24 | 'U' << 16 | 'E' << 8 | 'L', 7u, 0xFFFFFFFEu,
                      std::bit_cast<std::uint32_t>(real), 0x01020304u});
  for (const char* name : {"model.KAQ", "model.kaq"}) {
    test::write_file(name, bytes);
    const Cat c = catalogue(1, 2, 30, name, 2, 2);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.istat, 6) << name;
    EXPECT_EQ(SWPM00(0, 1), 2);
    EXPECT_TRUE(printed_line(" File is swapped, only read access is allowed."));
    EXPECT_TRUE(printed_line(" File is swapped (autodetect)"));

    std::array<std::int32_t, 6> in{};
    ASSERT_EQ(IINP00(1, 6, in, 0, 1), 6);
    EXPECT_EQ(in[0], 2051);
    EXPECT_EQ(in[2], 7);
    EXPECT_EQ(in[3], -2);
    EXPECT_EQ(std::bit_cast<float>(in[4]), real);
    EXPECT_EQ(in[5], 0x01020304);
    // The key text words come back reversed; SWTX00 puts them in order.
    std::array<std::int32_t, 2> text{4 * 256 + 2, in[1]};
    EXPECT_EQ(SWTX00(1, text), 2);
    EXPECT_EQ(text[1], 'Q' | 'U' << 8 | 'E' << 16 | 'L' << 24);

    // Writing native words into it is refused; the file keeps its bytes.
    EXPECT_LT(IOUT00(1, 2, in, 0, 1), 0);
    EXPECT_TRUE(printed_line(" *** ERROR ***  Error detected in IOUT00"));
    EXPECT_EQ(test::read_file(name), bytes);
    ICLS00(1, 0);
  }

  // Under another extension the file is not examined: words as stored.
  test::write_file("model.dat", bytes);
  const Cat c = catalogue(1, 2, 30, "model.dat", 2, 2);
  EXPECT_EQ(c.istat, 3);
  EXPECT_EQ(SWPM00(0, 1), -2);
  EXPECT_TRUE(printed_line(" File is native"));
  std::array<std::int32_t, 2> in{};
  ASSERT_EQ(IINP00(1, 2, in, 0, 1), 2);
  EXPECT_EQ(in[0], 0x03080000);
  ICLS00(1, 0);
}

TEST_F(ChannelIo, ForcedAndNativeModesOutliveTheUnit) {
  test::write_file("n.kaq", reversed_bytes({2051u, 'Q' << 24 | 'U' << 16 | 'E' << 8 | 'L'}));
  EXPECT_EQ(SWPM00(-1, 1), -1);  // decided native: not examined again
  EXPECT_EQ(catalogue(1, 2, 30, "n.kaq", 2, 2).istat, 3);
  EXPECT_EQ(SWPM00(0, 1), -1);
  ICLS00(1, 0);
  EXPECT_EQ(SWPM00(0, 101), 0);
  EXPECT_EQ(SWPM00(5, 0), 0);
}

TEST_F(ChannelIo, SwappedPackedText) {
  std::array<std::int32_t, 3> text{8 * 256 + 3, 0x41424344, 0x45464748};
  EXPECT_EQ(SWTX00(3, text), 0);  // slot undecided: left alone
  EXPECT_EQ(text[1], 0x41424344);
  SWPM00(2, 3);
  EXPECT_EQ(SWTX00(3, text), 3);
  EXPECT_EQ(text[0], 8 * 256 + 3);
  EXPECT_EQ(text[1], 0x44434241);
  EXPECT_EQ(text[2], 0x48474645);
}

TEST_F(ChannelIo, SequentialUnitRecords) {
  test::write_file("seq.dat", "previous");
  ASSERT_EQ(catalogue(40, 2, 21, "seq.dat", 1, 1).istat, 0);
  EXPECT_EQ(test::read_file("seq.dat.bak"), "previous");  // NEW keeps a backup
  EXPECT_TRUE(printed_line(" Sequential file opened (CNAME,IU,NWS,STATUS) : seq.dat   21         2 NEW"));
  ISTR00(40);
  for (std::int32_t r = 1; r <= 3; ++r) {
    const std::array<std::int32_t, 2> record{r, -r};
    EXPECT_EQ(ITPO00(40, record), 2);
  }
  EXPECT_EQ(word(41), 7);      // position
  EXPECT_EQ(word(40), 6);      // mark
  EXPECT_EQ(ICHK00(40, 40), 6);  // words counted, then reset
  EXPECT_EQ(word(45), 0);
  EXPECT_EQ(ITPC00(40), 6);
  IWAT00(40);
  EXPECT_EQ(ICHK00(40, 40), 0);

  std::array<std::int32_t, 2> in{};
  EXPECT_EQ(ITPR00(40), 0);
  EXPECT_EQ(word(41), 1);
  EXPECT_EQ(ITPI00(40, in), 2);
  EXPECT_EQ(ITPI00(40, in), 2);
  EXPECT_EQ(ITPB00(40), 0);
  EXPECT_EQ(word(41), 3);
  EXPECT_EQ(ITPI00(40, in), 2);
  EXPECT_EQ(in, (std::array<std::int32_t, 2>{2, -2}));
  EXPECT_EQ(ITPI00(40, in), 2);
  EXPECT_EQ(ITPI00(40, in), -1);  // end of file
  EXPECT_TRUE(printed_line(" *** ERROR ***  Error detected in ITPI00"));
  ICLS00(40, 0);
  // Each record between 4-byte length words: 3 x (4 + 8 + 4) bytes.
  EXPECT_EQ(fs::file_size("seq.dat"), 48u);

  // READ: positioned at the start, mark not tracked; writes are refused.
  ASSERT_EQ(catalogue(40, 2, 21, "seq.dat", 6, 1).istat, 0);
  EXPECT_EQ(word(40), -1);
  EXPECT_EQ(ITPI00(40, in), 2);
  EXPECT_EQ(in[0], 1);
  EXPECT_LT(ITPO00(40, in), 0);
  ICLS00(40, 0);
  EXPECT_LT(catalogue(40, 2, 21, "none.dat", 2, 1).status, 0);
}

// A write or commit that the system refuses is named on the print unit, with
// the operation, the file and the cause, and kept as the run's write error; a
// read error is not a write error.
TEST_F(ChannelIo, AFailedWriteOrCommitIsNamedAndKeptForTheRun) {
  // The prefix ends in the folder separator of the file names, which reaches
  // the operating system as "/".
  std::string prefix;
  {
    const test::ScopedEnv tmpdir("TMPDIR", dir_.path().string());
    prefix = scratch_prefix();
  }
  std::replace(prefix.begin(), prefix.end(), '\\', '/');
  EXPECT_TRUE(prefix.starts_with(dir_.path().string() + "/")) << prefix;
  const std::string bad_descriptor = "Bad file descriptor";
  std::vector<std::int32_t> words(kSector, 3);
  // The descriptor of direct unit INDU closed behind the channel layer's back.
  auto close_descriptor = [](std::int32_t indu) { ::close(DHSWRK.at(indu + 6)); };
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string line;  // the expected line, empty when none
  };
  const Case cases[] = {
      {"a direct write to a file opened for reading",
       [&] {
         test::write_file("ro.dat", std::string(4 * kSector, '\0'));
         ASSERT_EQ(catalogue(1, kSector, 30, "ro.dat", 6, 2).status, 0);
         EXPECT_LT(IOUT00(1, kSector, words, 0, 1), 0);
         ICLS00(1, 0);
       },
       "Error writing file ro.dat: " + bad_descriptor},
      {"a direct write to a scratch unit",
       [&] {
         {
           const test::ScopedEnv tmpdir("TMPDIR", dir_.path().string());
           ASSERT_EQ(catalogue(1, kSector, 11, "", 5, 2).status, 0);
         }
         close_descriptor(1);
         EXPECT_LT(IOUT00(1, kSector, words, 0, 1), 0);
       },
       "Error writing scratch file " + prefix + "SCR0011: " + bad_descriptor},
      {"the commit of a direct unit",
       [&] {
         ASSERT_EQ(catalogue(1, kSector, 30, "c.dat", 1, 2).status, 0);
         ASSERT_EQ(IOUT00(1, kSector, words, 0, 1), kSector);
         close_descriptor(1);
         EXPECT_LT(ICMT00(1), 0);
       },
       "Error committing file c.dat to disk: " + bad_descriptor},
      {"a sequential write to a file opened for reading",
       [&] {
         test::write_file("seq.dat", "");
         ASSERT_EQ(catalogue(40, 2, 21, "seq.dat", 6, 1).status, 0);
         EXPECT_LT(ITPO00(40, words), 0);
         ICLS00(40, 0);
       },
       "Error writing file seq.dat: "},
      {"a direct read", [&] {
         ASSERT_EQ(catalogue(1, kSector, 30, "r.dat", 1, 2).status, 0);
         ASSERT_EQ(IOUT00(1, kSector, words, 0, 1), kSector);
         close_descriptor(1);
         EXPECT_LT(IINP00(1, kSector, words, 0, 1), 0);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    detail::reset_data_write_failure();
    c.act();
    if (c.line.empty()) {
      EXPECT_FALSE(data_write_failure().has_value()) << *data_write_failure();
      continue;
    }
    ASSERT_TRUE(data_write_failure().has_value());
    // The sequential layer's cause is its I/O status text, whatever it is.
    EXPECT_TRUE(data_write_failure()->starts_with(c.line)) << *data_write_failure();
    EXPECT_GT(data_write_failure()->size(), std::string("Error writing file seq.dat: ").size());
    EXPECT_TRUE(printed_line("     " + *data_write_failure()));
  }

  // The first failure of a run is the one kept: what follows may be its
  // consequence.
  detail::reset_data_write_failure();
  test::write_file("ro.dat", std::string(4 * kSector, '\0'));
  ASSERT_EQ(catalogue(1, kSector, 30, "ro.dat", 6, 2).status, 0);
  EXPECT_LT(IOUT00(1, kSector, words, 0, 1), 0);
  ASSERT_EQ(catalogue(20, kSector, 31, "c.dat", 2, 2).status, 0);
  close_descriptor(20);
  EXPECT_LT(ICMT00(20), 0);
  EXPECT_EQ(data_write_failure(), "Error writing file ro.dat: " + bad_descriptor);
  ICLS00(1, 0);
}

TEST_F(ChannelIo, BackupBeforeANewDirectFile) {
  test::write_file("db.dat", "first");
  test::write_file("db.dat.bak", "older");
  EXPECT_EQ(DAOP00("db.dat   ", 1), 0);
  EXPECT_FALSE(fs::exists("db.dat"));
  EXPECT_EQ(test::read_file("db.dat.bak"), "first");
  EXPECT_EQ(DAOP00("db.dat", 1), 0);   // nothing to back up
  EXPECT_EQ(DAOP00("other", 2), 0);    // only for NEW
  test::write_file("plain", "x");
  EXPECT_EQ(DAOP00("plain/child", 1), -205);
  EXPECT_TRUE(printed_line(" *** ERROR ***, DAOP00 has detected CIO Rename  error:"));
}

TEST_F(ChannelIo, LongLinesAreCutWithAWarning) {
  std::string text(200, 'x');
  PRNT00(text, 200);
  const std::vector<std::string> lines = printed();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], " ** WARNING ** From print routine.");
  EXPECT_EQ(lines[4], " Next line has  200 characters - truncated to 132");
  EXPECT_EQ(lines[5], std::string(131, 'x'));
  EXPECT_EQ(text, std::string(200, ' '));

  std::string exact(132, 'y');
  PRNT00(exact, 132);
  EXPECT_EQ(printed().back(), std::string(131, 'y'));
}

TEST_F(ChannelIo, ChannelLayerWorksWhileTheErrorFlagIsSet) {
  KELE.IERR = -5;
  ASSERT_EQ(catalogue(1, kSector, 30, "e.dat", 1, 2).status, 0);
  std::vector<std::int32_t> data(kSector, 3);
  EXPECT_EQ(IOUT00(1, kSector, data, 0, 1), kSector);
  EXPECT_EQ(KELE.IERR, -5);
}

TEST_F(ChannelIo, TraceLineOfAnErrorListsTheChain) {
  // MD-file 1: entry words 1 to 19 (k = 19), one buffer of 4 words at b = 100.
  DHSWRK.NWR = 4;
  DHSWRK.buffers = 1;
  DHSWRK.at(16) = 1;      // unit index
  DHSWRK.at(17) = 100;    // chain tail
  DHSWRK.at(18) = 100;    // chain head
  DHSWRK.at(19) = 2048;   // length in use
  DHSWRK.at(14) = 1024;   // sector length
  DHSWRK.at(98) = 19;
  DHSWRK.at(99) = 19;
  DHSWRK.at(100) = 1024;  // block address
  DHSWRK.at(101) = -19;   // clean block of entry 19
  DHSWRK.at(102) = 5;     // stamp
  for (std::int32_t i = 0; i < 4; ++i) DHSWRK.at(103 + i) = 11 + i;
  DHSPAR.trace_operation = 2;
  DHSPAR.current_entry = 19;
  DHSPAR.count = 10;
  DHSPAR.address = 1023;
  DHSPAR.array_position = 1;

  TRAC00(1);  // no switch set: only an error is traced
  EXPECT_TRUE(printed().empty());
  TRAC00(3);
  const std::vector<std::string> lines = printed();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            " TEXT OP UNIT INDX    N      IP   IA    LAD     IST       MRC     L       IRD    "
            "ISKR    IBUF NBUF   IACCL LADASY");
  EXPECT_EQ(lines[1], " IBRD  3    1   19   10    1023    1      0       0      2048        "
                      "     100     100                            0");
  EXPECT_EQ(lines[2], "      BUFFER     100 LINKS      19      19 BLOCK      1024 OWNER     -19"
                      " STAMP         5 DATA          11          12          13          14");
  EXPECT_EQ(DHSPAR.trace_lines, 1);

  // A channel operation under IPSWMD 3: no header before the second line.
  KELE.IPSWMD = 3;
  DHSPAR.trace_operation = 8;
  TRAC00(8);
  EXPECT_EQ(printed().back(), " IARD  8    1   19   10    1023    1      0       0      2048        "
                              "     100     100       0    0            1024");
}

}  // namespace
}  // namespace torvi
