// Result records on the sequential media: the reading of hand-typed fixture
// files (record layouts by type, control records, declarations, long records
// in parts, damaged files) and the lines the writer produces.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "dhs/packed_text.hpp"
#include "runtime/data_write_failure.hpp"
#include "sequential_fixture.hpp"

namespace torvi {
namespace {

using test::number_line;

class SequentialMedia : public test::SequentialTest {
 protected:
  bool printed_starting(const std::string& prefix) const {
    for (const std::string& line : printed())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }

  // Ends the output file with "IEND" 0 and closes it.
  static void end_output() {
    std::int32_t len = 4, st = -1;
    PRES73("IEND", 4, std::vector<float>{0, 0, 0, 0}, len, st);
    EXPECT_EQ(st, 0);
    io::close_unit(kOut);
  }

  // The length in bytes of each record of an unformatted file.
  static std::vector<std::size_t> record_sizes(const std::string& file) {
    std::vector<std::size_t> sizes;
    EXPECT_EQ(io::open_unit(kOut, options(file, false)), 0);
    std::array<float, 64> buffer{};
    for (std::size_t bytes = 0;
         io::read_unformatted(kOut, {std::as_writable_bytes(std::span<float>(buffer))}, &bytes) != io::kEndOfFile;)
      sizes.push_back(bytes);
    io::close_unit(kOut);
    return sizes;
  }
};

std::vector<float> counting(std::int32_t from, std::int32_t to) {
  std::vector<float> v(static_cast<std::size_t>(to - from + 1));
  std::iota(v.begin(), v.end(), static_cast<float>(from));
  return v;
}

// A type-0 record of NW words 1, 2, ..., NW except word 1 = NW, four to a line.
std::vector<std::string> counting_record(const std::string& name, std::int32_t NW, std::int32_t lines_given) {
  std::vector<std::string> lines;
  for (std::int32_t i = 1, line = 0; i <= NW && line < lines_given; i += 4, ++line) {
    std::vector<double> v;
    for (std::int32_t j = i; j <= std::min(i + 3, NW); ++j) v.push_back(j == 1 ? NW : j);
    lines.push_back(number_line(i == 1 ? name : "", v));
  }
  return lines;
}

// Appends each text as one packed segment of `width` characters (blank-padded):
// (width - 1) / 4 + 2 words.
void append_packed(std::vector<float>& rec, const std::vector<std::string>& texts, std::size_t width) {
  for (const std::string& t : texts) {
    std::array<char, 72> line{};
    const std::span<char> text(line.data(), width);
    assign_text(text, t);
    std::array<std::int32_t, 21> words{};
    std::int32_t nchar = 0, nw = 0;
    TPAK73(text, nchar, words, nw, 1);
    ASSERT_EQ(nw, static_cast<std::int32_t>((width - 1) / 4 + 2));
    for (std::int32_t i = 0; i < nw; ++i) rec.push_back(std::bit_cast<float>(words[static_cast<std::size_t>(i)]));
  }
}

struct Step {
  bool part;                  // GREM73 of the named record instead of GREC73
  std::int32_t room;          // array size
  std::int32_t status;
  std::string name;
  std::int32_t nwr;
  std::vector<float> words;   // expected first words of the array, unchecked when empty
  std::int32_t iprec = 1;     // record position of the part's first word
};

struct Case {
  const char* title;
  std::vector<std::string> lines;
  std::vector<Step> steps;
  const char* printed;        // start of a line the print file must hold, or nullptr
};

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<float> record_3000(std::int32_t from, std::int32_t to) {
  std::vector<float> v = counting(from, to);
  if (from == 1) v[0] = 3000.0F;
  return v;
}

TEST_F(SequentialMedia, FormattedFixturesReadAsTheFormatLaysThemOut) {
  const std::string iend0 = "IEND                0.00";
  const std::vector<Case> cases = {
      {"type-2 record of 7 words reads back as 9, words 8 and 9 zero",
       {number_line("GCOORD", {2, 3, 4, 5}), number_line("", {6, 7}), iend0},
       {{false, 64, 7309, "GCOORD", 9, {9, 2, 3, 4, 5, 6, 7, 0, 0}}, {false, 64, 7301, "IEND", 0, {}}},
       nullptr},
      {"3000 words in parts of 1028, 1024 and 948",
       plus(counting_record("BIGREC", 3000, 1000), {iend0}),
       {{false, 1028, 7304, "BIGREC", 1028, record_3000(1, 1028)},
        {true, 1024, 7304, "BIGREC", 1024, record_3000(1029, 2052), 1029},
        {true, 1024, 7331, "BIGREC", 948, record_3000(2053, 3000), 2053},
        {false, 64, 7301, "IEND", 0, {}}},
       nullptr},
      {"IEND with value 3 is a record, with 1 the end of a superelement",
       {"IEND                3.00", "IEND                1.00"},
       {{false, 64, 0, "IEND", 3, {3, 0, 0}}, {false, 64, 7302, "IEND", 0, {}}},
       nullptr},
      // Each case takes the slot of the one before it again: the width of 24
      // set here must not reach the 16-column lines of the cases after it.
      {"FORMAT24 returns 7354; the next record and its continuation are read at width 24",
       {"FORMAT24            2.00           24.16", number_line("GCOORD", {1.5, -3.125, 1.0e10, 2.0e-7}, 24),
        number_line("", {6.25, 7, 8, 9}, 24), iend0},
       {{false, 64, 7354, "FORMAT24", 0, {}},
        {false, 64, 7309, "GCOORD", 9, {9, 1.5F, -3.125F, 1.0e10F, 2.0e-7F, 6.25F, 7, 8, 9}},
        {false, 64, 7301, "IEND", 0, {}}},
       nullptr},
      {"a blank name where a record begins is skipped with its message",
       {number_line("", {1, 2, 3, 4}), iend0},
       {{false, 64, 7301, "IEND", 0, {}}},
       "     Unsupported data type ignored."},
      {"a type-2 record filling the array: the next part meets the next name",
       {number_line("GCOORD", {1, 2, 3, 4}), number_line("", {5, 6, 7, 8}), iend0},
       {{false, 9, 7304, "GCOORD", 9, {9, 1, 2, 3, 4, 5, 6, 7, 8}},
        {true, 64, 7332, "GCOORD", 0, {}},
        {false, 64, 7301, "IEND", 0, {}}},
       nullptr},
      {"a type-2 record of three lines read into 8 words: 5 words, then the other 8 up to word 13",
       {number_line("GCOORD", {1, 2, 3, 4}), number_line("", {5, 6, 7, 8}), number_line("", {9, 10, 11, 12}), iend0},
       {{false, 8, 7304, "GCOORD", 5, {5, 1, 2, 3, 4}},
        {true, 64, 7309, "GCOORD", 13, {5, 6, 7, 8, 9, 10, 11, 12}, 6},
        {false, 64, 7301, "IEND", 0, {}}},
       nullptr},
      {"a DATE record of three lines (19 words each) cut after the first, then the rest: 5 + 3 x 19 words",
       {number_line("DATE", {1, 0, 3, 72}), std::string(72, 'A'), std::string(72, 'B'), std::string(72, 'C'), iend0},
       {{false, 42, 7304, "DATE", 24, {24, 1, 0, 3, 72, std::bit_cast<float>(72 * 256 + 19)}},
        {true, 64, 7309, "DATE", 62, {std::bit_cast<float>(72 * 256 + 19)}, 25},
        {false, 64, 7301, "IEND", 0, {}}},
       nullptr},
      {"BNWALO of 1 + 4 + 6 x (1 + 1) words read into 12: cut after the line ending at word 9",
       {number_line("BNWALO", {1, 2, 1, 6}), number_line("", {6, 7, 8, 9}), number_line("", {10, 11, 12, 13}),
        number_line("", {14, 15, 16, 17}), iend0},
       {{false, 12, 7304, "BNWALO", 9, {17, 1, 2, 1, 6, 6, 7, 8, 9}},
        {true, 64, 7309, "BNWALO", 17, {10, 11, 12, 13, 14, 15, 16, 17}, 10},
        {false, 64, 7301, "IEND", 0, {}}},
       nullptr},
      {"BNWALO in a 24-column section: its body is read at width 24, as written",
       {"FORMAT24            2.00           24.16", number_line("BNWALO", {1, 2, 1, 1}, 24),
        number_line("", {6.5, 7.25}, 24), iend0},
       {{false, 64, 7354, "FORMAT24", 0, {}}, {false, 64, 0, "BNWALO", 7, {7, 1, 2, 1, 1, 6.5F, 7.25F}}},
       nullptr},
      {"ENDFILE read ahead ends the record, then the file",
       {number_line("GCOORD", {1, 2, 3, 4}), "ENDFILE"},
       {{false, 64, 7309, "GCOORD", 5, {5, 1, 2, 3, 4}}, {false, 64, -7301, "ENDFILE", 0, {}}},
       nullptr},
      {"a record cut short by the end of the file is an error, not stale words",
       counting_record("BIGREC", 12, 2),
       {{false, 64, -7326, "BIGREC", 12, {}}},
       "     Record cut short in the file. IDGR: BIGREC"},
      {"a declaration longer than the array is refused",
       {number_line("GCOORD", {-1.0e6, 21, 4, 0}), number_line("", {0, 0, 0, 0})},
       {{false, 64, -7326, "GCOORD", -1000000, {}}},
       "     Declaration record longer than the record array. IDGR: GCOORD"},
      {"a declaration length beyond the integer range is refused alike",
       {number_line("XNEG", {-3.0e9, 21, 4, 0})},
       {{false, 64, -7326, "XNEG", std::numeric_limits<std::int32_t>::min(), {}}},
       "     Declaration record longer than the record array. IDGR: XNEG"},
      // Word 1 of a record of a data group of type 0 or 1 counts its words
      // exactly; a record of a name no data group has ends at the next name.
      {"zeros past the last word of a record are its padding",
       {number_line("GSETMEMB", {6, 1, 1, 2}), number_line("", {7, 8, 0, 0}), iend0},
       {{false, 64, 7309, "GSETMEMB", 6, {6, 1, 1, 2, 7, 8}}, {false, 64, 7301, "IEND", 0, {}}},
       nullptr},
      {"a non-zero word past the last word of a record is refused",
       {number_line("GSETMEMB", {6, 1, 1, 2}), number_line("", {7, 8, 9, 0}), iend0},
       {{false, 64, -7326, "GSETMEMB", 6, {}}},
       "     Record holds a word past its length. IDGR: GSETMEMB"},
      {"a line of words after the last line of a record is refused",
       {number_line("GSETMEMB", {5, 1, 1, 2}), number_line("", {7, 0, 0, 0}), number_line("", {8, 0, 0, 0}), iend0},
       {{false, 64, 7309, "GSETMEMB", 5, {5, 1, 1, 2, 7}}, {false, 64, -7326, "", 0, {}}},
       "     Record followed by a line of words past its length. IDGR: GSETMEMB"},
      {"a record cut short by the next named line is refused; that line begins the next record",
       {number_line("GSETMEMB", {9, 1, 1, 2}), number_line("", {0, 1, 2, 3}), number_line("GCOORD", {1, 2, 3, 4}),
        iend0},
       {{false, 64, -7326, "GSETMEMB", 9, {}}, {false, 64, 7309, "GCOORD", 5, {5, 1, 2, 3, 4}}},
       "     Record cut short in the file. IDGR: GSETMEMB"},
      {"a record of an unknown name ends at the next named line, its further lines skipped",
       {number_line("XREC", {12, 2, 3, 4}), number_line("", {5, 6, 7, 8}), number_line("GCOORD", {1, 2, 3, 4}),
        number_line("YREC", {1, 2, 3, 4}), number_line("", {5, 6, 7, 8}), iend0},
       {{false, 64, 7331, "XREC", 8, {12, 2, 3, 4, 5, 6, 7, 8}},
        {false, 64, 7309, "GCOORD", 5, {5, 1, 2, 3, 4}},
        {false, 64, 7331, "YREC", 1, {1}},
        {false, 64, 7301, "IEND", 0, {}}},
       nullptr},
      {"BEWALO1 counts whose product passes any integer: cut to 1 + 4 x 15 words, then short of lines",
       {number_line("BEWALO1", {1, 2, 3.0e9, 3.0e9}), iend0},
       {{false, 64, -7326, "BEWALO1", 61, {2147483647.0F, 1, 2, 3.0e9F, 3.0e9F}}},
       "     Record cut short in the file. IDGR: BEWALO1"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string file = "case" + std::to_string(++n) + ".dat";
    test::write_file(file, test::joined(c.lines));
    select_input(file);
    for (const Step& s : c.steps) {
      const Got g = s.part ? next_part(s.name, s.room, s.iprec) : next_record(s.room);
      EXPECT_EQ(g.status, s.status);
      EXPECT_EQ(g.name, s.name);
      EXPECT_EQ(g.nwr, s.nwr);
      if (!s.words.empty()) {
        ASSERT_GE(g.array.size(), s.words.size());
        EXPECT_EQ(std::vector<float>(g.array.begin(), g.array.begin() + static_cast<std::ptrdiff_t>(s.words.size())),
                  s.words);
      }
    }
    if (c.printed != nullptr) {
      EXPECT_TRUE(printed_starting(c.printed));
    }
    io::close_unit(kIn);
    std::int32_t release = -kIn, none = 0, st = 0;
    SRES73(release, "FORMATTED", none, "DEFAULT", 0, st);
  }
}

TEST_F(SequentialMedia, DeclarationCreatesTheTableOnTheDatabaseOutput) {
  test::write_file("decl.dat", test::joined({number_line("BNLOAD", {-4, 52, 10, 6}), "IEND                0.00"}));
  select_input("decl.dat");
  EXPECT_EQ(next_record(64).status, 7301);
  std::int32_t IND = 0, NREF = 0, ITYPE = 0, st = 0;
  IDGO73("BNLOAD", IND, NREF, ITYPE, st);
  ASSERT_GT(IND, 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(RFPTAB.hdr(IND + kNRTAB - 1) % 100, 52);
  EXPECT_EQ(RFPTAB.hdr(IND + kNWALL - 1), 10);
  EXPECT_EQ(RFPTAB.hdr(IND + kNWALL2 - 1), 6);
}

TEST_F(SequentialMedia, UnformattedFileWithoutRecordSizeHoldsLinesOfFour) {
  // Written with the unit layer directly: a header record and continuation
  // records of 8 characters and four reals.
  ASSERT_EQ(io::open_unit(kIn, options("plain.bin", false)), 0);
  auto record = [](const char* name, std::array<float, 4> v) {
    std::array<char, 8> n{};
    assign_text(n, name);
    io::write_unformatted(kIn, {std::as_bytes(std::span<const char>(n)), std::as_bytes(std::span<const float>(v))});
  };
  record("BIGREC", {10, 2, 3, 4});
  record("", {5, 6, 7, 8});
  record("", {9, 10, 77, 88});
  record("IEND", {0, 0, 0, 0});
  io::close_unit(kIn);
  select_input("plain.bin", false);
  const Got g = next_record(64);
  EXPECT_EQ(g.status, 7331);
  EXPECT_EQ(g.nwr, 10);
  EXPECT_EQ(g.words, (std::vector<float>{10, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(next_record(64).status, 7301);
}

// The writer's lines, worked by hand from the layouts.
TEST_F(SequentialMedia, FormattedWriterLines) {
  select_output("out.dat");
  auto put = [](const char* name, std::vector<float> rec, std::int32_t len) {
    std::int32_t st = -1;
    PRES73(name, static_cast<std::int32_t>(rec.size()), rec, len, st);
    return st;
  };
  EXPECT_EQ(put("FORMAT16", {16.8F}, 1), 0);
  EXPECT_EQ(put("IEND", {1, 0, 0, 0}, 4), 0);
  EXPECT_EQ(put("GCOORD", {7, 2, 3, 4, 5, 6, 7}, 7), 0);
  EXPECT_EQ(put("BIGREC", {5, 2, 3, 4, 5}, 5), 0);
  io::close_unit(kOut);
  EXPECT_EQ(test::file_lines("out.dat"),
            (std::vector<std::string>{"FORMAT16           16.80",
                                      "IEND                1.00            0.00            0.00            0.00",
                                      number_line("GCOORD", {2, 3, 4, 5}), number_line("", {6, 7}),
                                      number_line("BIGREC", {5, 2, 3, 4}), number_line("", {5})}));
}

TEST_F(SequentialMedia, LongRecordWrittenInPartsReadsBackWhole) {
  select_output("long.dat");
  std::vector<float> rec = counting(1, 3000);
  rec[0] = 3000.0F;
  std::int32_t len = 1028, st = -1;
  PRES73("BIGREC", 3000, rec, len, st);
  EXPECT_EQ(st, 7304);
  EXPECT_EQ(len, 1028);
  const std::array<std::int32_t, 1> none{0};
  PREM73("BIGREC", 1972, none, 0, 1029, std::span<const float>(rec).subspan(1028), 1972, st);
  EXPECT_EQ(st, 0);
  io::close_unit(kOut);
  // A header line and 749 continuation lines, as typed independently.
  EXPECT_EQ(test::file_lines("long.dat"), counting_record("BIGREC", 3000, 1000));
}

// A record that the device refuses while it is written: the writer's error,
// and a line naming the file and the cause, which the run keeps as its write
// failure.
TEST_F(SequentialMedia, AWriteErrorNamesTheFileAndItsCause) {
  select_output("/dev/full");
  // 1000 lines of 73 bytes: more than the unit holds before it writes.
  std::vector<float> rec = counting(1, 4000);
  rec[0] = 4000.0F;
  std::int32_t len = 4000, st = 0;
  PRES73("BIGREC", 4000, rec, len, st);
  io::close_unit(kOut);
  EXPECT_EQ(st, -7316);
  const std::string failure = "Error writing /dev/full: 608:NO SPACE LEFT ON DEVICE";
  EXPECT_TRUE(printed_starting("     " + failure));
  EXPECT_EQ(data_write_failure().value_or(""), failure);
}

TEST_F(SequentialMedia, DeclarationsByMedium) {
  const std::array<std::int32_t, 1> four{4};
  const std::array<std::int32_t, 1> six{6};
  const std::array<std::int32_t, 1> seven{7};
  std::int32_t st = 0;
  select_output("decl.dat");
  PTAB73("GCOORD", four, 21, st);   // predefined, precision 1: no declaration
  PTAB73("XNEG", six, -2, st);      // negative code: short form, -(1 + 2 references)
  PTAB73("XPREC", seven, 221, st);  // precision 2: declaration and "FORMAT24"
  EXPECT_EQ(RFPTAB.FWIDTH[static_cast<std::size_t>(RFPTAB.OUTSEL - 1)], 24);
  io::close_unit(kOut);
  EXPECT_EQ(test::file_lines("decl.dat"),
            (std::vector<std::string>{number_line("XNEG", {-3, 6, 0, 0}),
                                      number_line("XPREC", {-4, 221, 7, static_cast<double>(24.16F)}),
                                      "FORMAT24            2.00           24.16"}));
  // Read back, the short form is a declaration again (|word 1| - 1 = 2
  // references), not a record.
  select_input("decl.dat");
  EXPECT_EQ(next_record(64).status, 7354);
  EXPECT_EQ(next_record(64).status, -7301);

  select_output("decl.bin", false);
  PTAB73("GCOORD", four, 21, st);
  PTAB73("XPREC", seven, 221, st);  // "FORMAT24" repeats values 3 and 4 of the declaration
  PTAB73("YPREC", six, 221, st);    // already at width 24: "FORMAT24" with zeros there
  io::close_unit(kOut);
  ASSERT_EQ(io::open_unit(kOut, options("decl.bin", false)), 0);
  struct Line {
    std::string name;
    std::array<float, 4> v;
    bool operator==(const Line&) const = default;
  };
  std::vector<Line> lines;
  for (;;) {
    std::array<char, 8> name{};
    std::array<float, 4> v{};
    if (io::read_unformatted(kOut, {std::as_writable_bytes(std::span<char>(name)),
                                    std::as_writable_bytes(std::span<float>(v))}) != 0)
      break;
    lines.push_back({std::string(text_view(name)), v});
  }
  const float w = 24.16F;
  EXPECT_EQ(lines, (std::vector<Line>{{"GCOORD  ", {-4, 21, 4, 0}},
                                      {"XPREC   ", {-4, 221, 7, w}},
                                      {"FORMAT24", {2, w, 7, w}},
                                      {"YPREC   ", {-4, 221, 6, w}},
                                      {"FORMAT24", {2, w, 0, 0}}}));
}

// The writer's cuts: a type-2 record cut to an array of 8 words ends at word
// 5, inside the array (rounding 8 down to 4 and adding 1 would reach word 9);
// a part with room for less than one line is refused, since a cut that writes
// nothing would be asked for again. After a precision-2 declaration every
// line is written at the file's width of 24, as the reader will read it.
TEST_F(SequentialMedia, FormattedWriterCutsInsideTheArrayAndKeepsTheWidth) {
  select_output("cuts.dat");
  std::vector<float> two = counting(1, 13);
  two[0] = 13;
  std::int32_t len = 8, st = -1;
  PRES73("GCOORD", 13, two, len, st);
  EXPECT_EQ(st, 7304);
  EXPECT_EQ(len, 5);
  const std::array<std::int32_t, 1> none{0};
  PREM73("GCOORD", 8, none, 0, 6, std::span<const float>(two).subspan(5, 3), 3, st);
  EXPECT_EQ(st, -7304);
  EXPECT_TRUE(printed_starting(" *** ERROR RETURN FROM PREM73, ERROR FLAG = -7304"));

  const std::array<std::int32_t, 1> seven{7};
  PTAB73("XPREC", seven, 221, st);
  len = 6;
  PRES73("BIGREC", 6, std::vector<float>{6, 2, 3, 4, 5, 6}, len, st);
  EXPECT_EQ(st, 0);
  len = 3;
  PRES73("GCOORD", 3, std::vector<float>{3, 1.5F, 2.5F}, len, st);
  EXPECT_EQ(st, 0);
  io::close_unit(kOut);
  EXPECT_EQ(test::file_lines("cuts.dat"),
            (std::vector<std::string>{number_line("GCOORD", {2, 3, 4, 5}),
                                      number_line("XPREC", {-4, 221, 7, static_cast<double>(24.16F)}),
                                      "FORMAT24            2.00           24.16", number_line("BIGREC", {6, 2, 3, 4}, 24),
                                      number_line("", {5, 6}, 24), number_line("GCOORD", {1.5, 2.5}, 24)}));
}

// Without a record size (an "IRECSIZE" of 0) a type-0 record goes out in
// lines of four; cut to an array of 10 words it ends after word 8, and the
// part written next starts a line of its own at word 9.
TEST_F(SequentialMedia, UnformattedLinesOfFourCutAfterAWholeLine) {
  select_output("four.bin", false);
  std::int32_t len = 4, st = -1;
  PRES73("IRECSIZE", 4, std::vector<float>{2, 0, 0, 0}, len, st);
  std::vector<float> rec = counting(1, 14);
  rec[0] = 14;
  len = 10;
  PRES73("BIGREC", 14, rec, len, st);
  EXPECT_EQ(st, 7304);
  EXPECT_EQ(len, 8);
  const std::array<std::int32_t, 1> none{0};
  PREM73("BIGREC", 6, none, 0, 9, std::span<const float>(rec).subspan(8), 6, st);
  EXPECT_EQ(st, 0);
  end_output();
  select_input("four.bin", false);
  EXPECT_EQ(next_record(64).words, rec);
  EXPECT_EQ(next_record(64).status, 7301);
}

// A record whose length word is far below zero is written as a header record
// alone.
TEST_F(SequentialMedia, NegativeLengthWordWritesTheHeaderOnly) {
  select_output("negative.bin", false);
  std::int32_t len = 4, st = -1;
  PRES73("BIGREC", 4, std::vector<float>{-3.0e9F, 1, 2, 3}, len, st);
  EXPECT_EQ(st, 0);
  io::close_unit(kOut);
  EXPECT_EQ(record_sizes("negative.bin"), std::vector<std::size_t>{24});
}

// An unformatted type-0 record in parts, with a record size of 4: its body
// records hold 4 reals each but the last, whatever the arrays given, and a
// part holds only its own words; the reader then finds the record whole.
TEST_F(SequentialMedia, UnformattedRecordInPartsKeepsTheRecordSize) {
  select_output("parts.bin", false);
  const std::size_t out = static_cast<std::size_t>(RFPTAB.OUTSEL - 1);
  std::int32_t len = 4, st = -1;
  PRES73("IRECSIZE", 4, std::vector<float>{2, 4, 0, 0}, len, st);
  ASSERT_EQ(st, 0);
  std::vector<float> rec = counting(1, 14);
  rec[0] = 14;
  len = 6;
  PRES73("BIGREC", 14, rec, len, st);
  EXPECT_EQ(st, 7304);
  EXPECT_EQ(len, 4);  // a body record of words 5-6 would break the record size
  EXPECT_EQ(text_view(RFTAB.SLNAME[out]), "BIGREC  ");
  const std::array<std::int32_t, 1> none{0};
  PREM73("BIGREC", 10, none, 0, 5, std::span<const float>(rec).subspan(4, 9), 9, st);
  EXPECT_EQ(st, 7304);  // room for 9 of the 10 words: 8 written, two records of 4
  PREM73("BIGREC", 2, none, 0, 13, std::vector<float>{13, 14, 99}, 3, st);
  EXPECT_EQ(st, 0);
  len = 5;
  PRES73("GCOORD", 5, std::vector<float>{5, 1, 2, 3, 4}, len, st);
  EXPECT_EQ(text_view(RFTAB.SLNAME[out]), "        ");  // blanked after a type-2 header record
  end_output();

  // Record lengths in bytes: name and four reals 24, body records 4 x 4 and 2 x 4.
  EXPECT_EQ(record_sizes("parts.bin"), (std::vector<std::size_t>{24, 24, 16, 16, 8, 24, 24}));

  select_input("parts.bin", false);
  const Got g = next_record(64);
  EXPECT_EQ(g.name, "BIGREC");
  EXPECT_EQ(g.words, rec);
  EXPECT_EQ(next_record(64).name, "GCOORD");
  EXPECT_EQ(next_record(64).status, 7301);
}

// A text record cut by the writer continues from counters of the output file,
// also when no input file is selected.
TEST_F(SequentialMedia, TextRecordWrittenInPartsWithoutInputFile) {
  ASSERT_EQ(RFPTAB.INSEL, 0);
  select_output("text.dat");
  const std::vector<std::string> texts = {"FIRST LINE", "SECOND LINE", "THIRD LINE"};
  std::vector<float> rec{62, 1, 0, 3, 72};
  append_packed(rec, texts, 72);
  std::int32_t len = 42, st = -1;
  PRES73("DATE", 62, rec, len, st);
  EXPECT_EQ(st, 7304);
  EXPECT_EQ(len, 24);
  const std::array<std::int32_t, 1> none{0};
  PREM73("DATE", 38, none, 0, 25, std::span<const float>(rec).subspan(24), 38, st);
  EXPECT_EQ(st, 0);
  io::close_unit(kOut);
  std::vector<std::string> expected{number_line("DATE", {1, 0, 3, 72})};
  for (const std::string& t : texts) expected.push_back(t + std::string(72 - t.size(), ' '));
  EXPECT_EQ(test::file_lines("text.dat"), expected);
}

// A text-description record: a header of 4.0, the reference and the line
// counts (100 x lines + characters), then each line after 8 blank columns.
TEST_F(SequentialMedia, TextDescriptionRecordRoundTrip) {
  select_output("td.dat");
  const std::vector<std::string> texts = {"NODE NAMES", "FIRST TEXT LINE HERE", "SECOND TEXT LINE    "};
  std::vector<float> rec{55, 5, 110, 220};
  append_packed(rec, texts, 64);
  std::int32_t len = 55, st = -1;
  PRES73("TDNODE", 55, rec, len, st);
  EXPECT_EQ(st, 0);
  end_output();
  const std::vector<std::string> lines = test::file_lines("td.dat");
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_EQ(lines[0], number_line("TDNODE", {4, 5, 110, 220}));
  EXPECT_EQ(lines[1], "        NODE NAMES");
  EXPECT_EQ(lines[2], "        FIRST TEXT LINE HERE");
  EXPECT_EQ(lines[3], "        SECOND TEXT LINE    ");

  select_input("td.dat");
  const Got g = next_record(64);
  EXPECT_EQ(g.name, "TDNODE");
  EXPECT_EQ(g.nwr, 55);
  ASSERT_EQ(g.words.size(), rec.size());
  for (std::size_t i = 0; i < rec.size(); ++i)
    EXPECT_EQ(std::bit_cast<std::int32_t>(g.words[i]), std::bit_cast<std::int32_t>(rec[i])) << "word " << i + 1;
}

// Unformatted, a text-description record keeps its words 1-4 and its text
// lines are cut as those of DATE and TEXT: with 55 words given the header (4),
// the name line and two text lines (17 words each) go out, the third text
// line through PREM73, each line a record of its 20 characters.
TEST_F(SequentialMedia, UnformattedTextDescriptionInParts) {
  select_output("td.bin", false);
  std::vector<float> rec{72, 5, 110, 320};
  append_packed(rec, {"NODE NAMES", "FIRST TEXT LINE", "SECOND TEXT LINE", "THIRD TEXT LINE"}, 64);
  ASSERT_EQ(rec.size(), 72U);
  std::int32_t len = 55, st = -1;
  PRES73("TDNODE", 72, rec, len, st);
  EXPECT_EQ(st, 7304);
  EXPECT_EQ(len, 55);
  const std::array<std::int32_t, 1> none{0};
  PREM73("TDNODE", 17, none, 0, 56, std::span<const float>(rec).subspan(55), 17, st);
  EXPECT_EQ(st, 0);
  end_output();

  EXPECT_EQ(record_sizes("td.bin"), (std::vector<std::size_t>{24, 10, 20, 20, 20, 24}));

  // Read back whole: word 1 is the number of words built.
  select_input("td.bin", false);
  const Got g = next_record(100);
  EXPECT_EQ(g.nwr, 72);
  ASSERT_EQ(g.words.size(), rec.size());
  for (std::size_t i = 1; i < rec.size(); ++i)
    EXPECT_EQ(std::bit_cast<std::int32_t>(g.words[i]), std::bit_cast<std::int32_t>(rec[i])) << "word " << i + 1;
}

TEST_F(SequentialMedia, UnformattedTypeTwoRecordIsPaddedAndReadsBackAsNine) {
  select_output("two.bin", false);
  std::vector<float> rec{7, 2, 3, 4, 5, 6, 7};
  std::int32_t len = 7, st = -1;
  PRES73("GCOORD", 7, rec, len, st);
  EXPECT_EQ(st, 0);
  end_output();
  select_input("two.bin", false);
  const Got g = next_record(64);
  EXPECT_EQ(g.nwr, 9);
  EXPECT_EQ(g.words, (std::vector<float>{9, 2, 3, 4, 5, 6, 7, 0, 0}));
  EXPECT_EQ(next_record(64).status, 7301);
}

}  // namespace
}  // namespace torvi
