// Whole-file transfer between media: the hand-written model file through the
// database and back, the unformatted medium, long records in parts, and the
// refusals (same file on both sides, input without end record).
#include "results/whole_file_transfer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "sequential_fixture.hpp"

namespace torvi {
namespace {

using test::number_line;

class Transfer : public test::SequentialTest {
 protected:
  static std::vector<std::string> plus_end(std::vector<std::string> lines, const std::string& end) {
    lines.push_back(end);
    return lines;
  }

  static std::string model_path() { return std::string(TORVI_TEST_DATA_DIR) + "/T1.FEM"; }

  // Selects input and output in one call.
  static std::int32_t select(std::int32_t in, const char* in_type, std::int32_t out, const char* out_type) {
    std::int32_t st = -1;
    SRES73(in, in_type, out, out_type, 0, st);
    return st;
  }

  std::int32_t transfer(std::int32_t IOPT) {
    std::int32_t st = -99;
    MRES73(IOPT, st);
    return st;
  }

  // Opens a formatted or unformatted file on a unit.
  static void open(std::int32_t unit, const std::string& file, bool formatted) {
    ASSERT_EQ(io::open_unit(unit, options(file, formatted)), 0);
  }

  static std::vector<std::string> model_lines() { return test::file_lines(model_path()); }

  struct Record {
    std::string name;
    std::vector<float> words;
    bool operator==(const Record&) const = default;
  };

  // Every record of a formatted file as the caller's reader returns it, up
  // to the end record; the end status in `end`.
  std::vector<Record> records_of(const std::string& file, std::int32_t& end) {
    constexpr std::int32_t kUnit = 30;
    EXPECT_EQ(io::open_unit(kUnit, options(file, true)), 0);
    std::int32_t in = kUnit, none = 0, st = 0;
    SRES73(in, "FORMATTED", none, "DEFAULT", 0, st);
    std::vector<Record> records;
    for (;;) {
      const Got g = next_record(1100);
      if (g.status != 0 && g.status != 7309) {
        end = g.status;
        break;
      }
      records.push_back({g.name, g.words});
    }
    io::close_unit(kUnit);
    std::int32_t release = -kUnit;
    SRES73(release, "FORMATTED", none, "DEFAULT", 0, st);
    return records;
  }

  // The copy holds the model's records one for one, and ends with "IEND" 1.0.
  void expect_model_copy(const std::string& file) {
    std::int32_t end_model = 0, end_copy = 0;
    const std::vector<Record> model = records_of(model_path(), end_model);
    const std::vector<Record> copy = records_of(file, end_copy);
    // DATE, IDENT, 4 GNODE, 4 GCOORD, 3 GELMNT1, 3 GELREF1, 2 GPIPE, 2 GUNIVEC.
    ASSERT_EQ(model.size(), 20U);
    EXPECT_EQ(model[12], (Record{"GELMNT1", {9, 13, 3, 15, 0, 2, 4, 0, 0}}));
    EXPECT_EQ(model[15], (Record{"GELREF1", {13, 3, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 2}}));
    EXPECT_EQ(copy, model);
    EXPECT_EQ(end_model, 7302);
    EXPECT_EQ(end_copy, 7302);
    EXPECT_EQ(test::file_lines(file).back(),
              "IEND                1.00            0.00            0.00            0.00");
  }
};

// T1.FEM to the database, then from the database to a formatted file: the
// records come out one for one as they went in; only the end record is
// written in the transfer's own form.
TEST_F(Transfer, ModelFileThroughTheDatabaseComesBackRecordForRecord) {
  std::filesystem::copy_file(model_path(), "T1.FEM");
  open(kIn, "T1.FEM", true);
  ASSERT_EQ(select(kIn, "FORMATTED", 1, "QUELBA"), 0);
  EXPECT_EQ(transfer(1), 7302);  // the file ends with "IEND" 1.0: end of the superelement

  open(kOut, "T1.OUT", true);
  ASSERT_EQ(select(1, "QUELBA", kOut, "FORMATTED"), 0);
  EXPECT_EQ(transfer(1), 0);
  io::close_unit(kOut);
  expect_model_copy("T1.OUT");
}

// Formatted to unformatted and back: the unformatted file starts with its
// record size, and its records read back as the same lines.
TEST_F(Transfer, UnformattedOutputStartsWithRecordSizeAndReadsBack) {
  std::filesystem::copy_file(model_path(), "T1.FEM");
  open(kIn, "T1.FEM", true);
  open(kOut, "T1.BIN", false);
  ASSERT_EQ(select(kIn, "FORMATTED", kOut, "UNFORMATTED"), 0);
  EXPECT_EQ(transfer(1), 0);
  io::close_unit(kOut);
  io::close_unit(kIn);

  ASSERT_EQ(io::open_unit(kOut, options("T1.BIN", false)), 0);
  std::array<char, 8> name{};
  std::array<float, 4> v{};
  ASSERT_EQ(io::read_unformatted(kOut, {std::as_writable_bytes(std::span<char>(name)),
                                        std::as_writable_bytes(std::span<float>(v))}),
            0);
  EXPECT_EQ(text_view(name), "IRECSIZE");
  EXPECT_EQ(v, (std::array<float, 4>{2, 1024, 0, 0}));
  io::close_unit(kOut);

  std::int32_t release_in = -kIn, release_out = -kOut;
  select(release_in, "FORMATTED", release_out, "UNFORMATTED");
  open(kIn, "T1.BIN", false);
  open(kOut, "T1.OUT", true);
  ASSERT_EQ(select(kIn, "UNFORMATTED", kOut, "FORMATTED"), 0);
  EXPECT_EQ(transfer(1), 0);
  io::close_unit(kOut);
  expect_model_copy("T1.OUT");
}

// A record of 3000 words crosses in a part of 1028 words and parts of 1024
// and 948, onto the database and from it; the unformatted body records hold
// 1024 reals each.
TEST_F(Transfer, LongRecordCrossesInParts) {
  std::vector<std::string> lines;
  for (std::int32_t i = 1; i <= 3000; i += 4)
    lines.push_back(number_line(i == 1 ? "BIGREC" : "", {i == 1 ? 3000.0 : i, i + 1.0, i + 2.0, i + 3.0}));
  lines.push_back("IEND                0.00");
  test::write_file("big.dat", test::joined(lines));
  open(kIn, "big.dat", true);
  ASSERT_EQ(select(kIn, "FORMATTED", 1, "QUELBA"), 0);
  EXPECT_EQ(transfer(1), 7301);

  ASSERT_EQ(read_back(), 0);
  const Fetched f = fetch("BIGREC", {2}, 3100);
  ASSERT_EQ(f.nwr, 3000);
  std::vector<float> expected(3000);
  std::iota(expected.begin(), expected.end(), 1.0F);
  expected[0] = 3000.0F;
  EXPECT_EQ(f.words, expected);

  open(kOut, "big.bin", false);
  ASSERT_EQ(select(1, "QUELBA", kOut, "UNFORMATTED"), 0);
  EXPECT_EQ(transfer(0), 0);
  io::close_unit(kOut);
  ASSERT_EQ(io::open_unit(kOut, options("big.bin", false)), 0);
  std::array<char, 8> name{};
  std::array<float, 4> head{};
  auto header = [&] {
    return io::read_unformatted(kOut, {std::as_writable_bytes(std::span<char>(name)),
                                       std::as_writable_bytes(std::span<float>(head))});
  };
  ASSERT_EQ(header(), 0);  // IRECSIZE
  ASSERT_EQ(header(), 0);
  EXPECT_EQ(text_view(name), "BIGREC  ");
  EXPECT_EQ(head, (std::array<float, 4>{3000, 2, 3, 4}));
  std::vector<float> body(1024);
  std::size_t bytes = 0;
  for (const std::size_t want : {1024U, 1024U, 948U}) {
    // A record shorter than the buffer reads with the short-record status.
    ASSERT_EQ(io::read_unformatted(kOut, {std::as_writable_bytes(std::span<float>(body))}, &bytes),
              want == 1024 ? 0 : 67);
    EXPECT_EQ(bytes, want * 4);
  }
}

// A type-2 record of 1 + 4 x 301 = 1205 words crosses formatted to formatted
// as a first part of 1025 words and a second of 180, line for line.
TEST_F(Transfer, LongTypeTwoRecordCrossesLineForLine) {
  std::vector<std::string> lines;
  for (std::int32_t i = 2; i <= 1205; i += 4)
    lines.push_back(number_line(i == 2 ? "GCOORD" : "", {i + 0.0, i + 1.0, i + 2.0, i + 3.0}));
  test::write_file("two.dat", test::joined(plus_end(lines, "IEND                0.00")));
  open(kIn, "two.dat", true);
  open(kOut, "two.out", true);
  ASSERT_EQ(select(kIn, "FORMATTED", kOut, "FORMATTED"), 0);
  EXPECT_EQ(transfer(1), 0);
  io::close_unit(kOut);
  EXPECT_EQ(test::file_lines("two.out"),
            plus_end(lines, "IEND                1.00            0.00            0.00            0.00"));
}

// A width change in the input is obeyed by the reader and writes nothing.
TEST_F(Transfer, WidthChangeInTheInputIsFollowed) {
  test::write_file("wide.dat", test::joined({number_line("GCOORD", {1, 2, 3, 4}),
                                             "FORMAT24            2.00           24.16",
                                             number_line("GCOORD", {2, -0.5, 1.0e-3, 7}, 24),
                                             number_line("", {8, 9, 10, 11}, 24), "IEND                0.00"}));
  open(kIn, "wide.dat", true);
  open(kOut, "wide.out", true);
  ASSERT_EQ(select(kIn, "FORMATTED", kOut, "FORMATTED"), 0);
  EXPECT_EQ(transfer(1), 0);
  io::close_unit(kOut);
  EXPECT_EQ(test::file_lines("wide.out"),
            (std::vector<std::string>{number_line("GCOORD", {1, 2, 3, 4}),
                                      number_line("GCOORD", {2, -0.5, static_cast<double>(1.0e-3F), 7}),
                                      number_line("", {8, 9, 10, 11}),
                                      "IEND                1.00            0.00            0.00            0.00"}));
}

// From a database input the option's units digit chooses the hierarchy
// groups alone (2) or everything else (1).
TEST_F(Transfer, OptionChoosesTheHierarchyGroupsOfADatabaseInput) {
  ASSERT_EQ(store("HIERARCH", {8, 1, 1, 1, 1, 1, 1, 0}), 0);
  ASSERT_EQ(store("GCOORD", {5, 1, 0.5F, 0, 0}), 0);
  ASSERT_EQ(read_back(), 0);
  const std::string end = "IEND                1.00            0.00            0.00            0.00";
  for (const std::int32_t option : {2, 1}) {
    SCOPED_TRACE(option);
    const std::string file = "option" + std::to_string(option) + ".out";
    open(kOut, file, true);
    ASSERT_EQ(select(1, "QUELBA", kOut, "FORMATTED"), 0);
    EXPECT_EQ(transfer(option), 0);
    io::close_unit(kOut);
    std::int32_t none = 0, release = -kOut;
    select(none, "DEFAULT", release, "FORMATTED");
    if (option == 2) {
      EXPECT_EQ(test::file_lines(file), (std::vector<std::string>{number_line("HIERARCH", {8, 1, 1, 1}),
                                                                  number_line("", {1, 1, 1, 0}), end}));
    } else {
      EXPECT_EQ(test::file_lines(file), (std::vector<std::string>{number_line("GCOORD", {1, 0.5, 0, 0}), end}));
    }
  }
}

// The transfer reads with its own read-ahead: the line that a caller's
// reader holds ahead stays the caller's.
TEST_F(Transfer, CallersReadAheadIsLeftAlone) {
  test::write_file("mixed.dat", test::joined({number_line("GCOORD", {1, 2, 3, 4}), number_line("", {5, 6, 7, 8}),
                                              number_line("GNODE", {101, 1, 6, 0}),
                                              number_line("GNODE", {102, 2, 6, 0}), "IEND                0.00"}));
  open(kIn, "mixed.dat", true);
  open(kOut, "rest.out", true);
  ASSERT_EQ(select(kIn, "FORMATTED", kOut, "FORMATTED"), 0);
  EXPECT_EQ(next_record(64).name, "GCOORD");  // the first GNODE line is now held ahead
  EXPECT_EQ(transfer(1), 0);
  io::close_unit(kOut);
  EXPECT_EQ(test::file_lines("rest.out"),
            (std::vector<std::string>{number_line("GNODE", {102, 2, 6, 0}),
                                      "IEND                1.00            0.00            0.00            0.00"}));
  const Got g = next_record(64);
  EXPECT_EQ(g.name, "GNODE");
  EXPECT_EQ(g.words, (std::vector<float>{5, 101, 1, 6, 0}));
}

TEST_F(Transfer, SameFileOnBothSidesIsRefusedWithNothingWritten) {
  std::filesystem::copy_file(model_path(), "T1.FEM");
  const std::string before = test::read_file("T1.FEM");
  open(kIn, "T1.FEM", true);
  ASSERT_EQ(select(kIn, "FORMATTED", kIn, "FORMATTED"), 0);
  EXPECT_EQ(transfer(1), 7308);
  EXPECT_TRUE(printed_line(" *** Impossible file type for operation."));
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM MRES73, ERROR FLAG =  7308"));
  io::close_unit(kIn);
  EXPECT_EQ(test::read_file("T1.FEM"), before);

  // The unformatted medium gets no record-size record written into its input.
  std::int32_t release = -kIn;
  select(release, "FORMATTED", release, "FORMATTED");
  test::write_file("same.bin", "");
  open(kIn, "same.bin", false);
  ASSERT_EQ(select(kIn, "UNFORMATTED", kIn, "UNFORMATTED"), 0);
  EXPECT_EQ(transfer(1), 7308);
  io::close_unit(kIn);
  EXPECT_EQ(test::read_file("same.bin"), "");
}

TEST_F(Transfer, InputWithoutEndRecordIsRefused) {
  std::vector<std::string> lines = model_lines();
  lines.pop_back();
  test::write_file("noend.dat", test::joined(lines));
  open(kIn, "noend.dat", true);
  open(kOut, "noend.out", true);
  ASSERT_EQ(select(kIn, "FORMATTED", kOut, "FORMATTED"), 0);
  EXPECT_EQ(transfer(1), -7301);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM MRES73, ERROR FLAG = -7301"));
  io::close_unit(kOut);
  const std::vector<std::string> out = test::file_lines("noend.out");
  ASSERT_FALSE(out.empty());
  EXPECT_NE(out.back().rfind("IEND", 0), 0U);  // no end record on a failed transfer
}

}  // namespace
}  // namespace torvi
