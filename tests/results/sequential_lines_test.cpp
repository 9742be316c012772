#include "results/sequential_lines.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "platform/format.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"

namespace torvi {
namespace {

constexpr std::int32_t kUnit = 4;

// The differential sample is smaller without optimisation or with sanitizers.
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
constexpr int kSampleScale = 1;
#else
constexpr int kSampleScale = 10;
#endif

io::OpenOptions options(const char* file, io::Form form = io::Form::Formatted) {
  io::OpenOptions o;
  o.file = file;
  o.form = form;
  return o;
}

class SequentialLinesTest : public ::testing::Test {
 protected:
  void TearDown() override { io::close_all_units(); }

  // The lines that one write makes, as the file holds them.
  std::string written(std::string_view name, std::vector<float> values, std::int32_t width) {
    EXPECT_EQ(io::open_unit(kUnit, options("lines.dat")), 0);
    EXPECT_EQ(write_number_line(kUnit, name, values, width), 0);
    EXPECT_EQ(io::close_unit(kUnit), 0);
    return test::read_file("lines.dat");
  }

  test::ScratchDir dir_;
};

// Expected fields worked by hand from the exact value of each float: one digit
// before the point, 8 (or 16) decimals rounded, a signed two-digit exponent.
TEST_F(SequentialLinesTest, NarrowFieldsByteExact) {
  EXPECT_EQ(written("BNLOAD", {1.0F, -2.5F, 0.0F, 0.1F}, 16),
            "BNLOAD    1.00000000E+00 -2.50000000E+00  0.00000000E+00  1.00000001E-01\n");
  // 12345.678f is 12345.677734375, 2^100 is 1.2676506002282294...E+30 and
  // 2^-20 is 9.5367431640625E-07.
  EXPECT_EQ(written("", {12345.678F, 0x1p100F, -0x1p-20F, 100.0F}, 16),
            "          1.23456777E+04  1.26765060E+30 -9.53674316E-07  1.00000000E+02\n");
  // Width 0 is taken as 16; fewer values end the line early.
  EXPECT_EQ(written("IEND", {1.0F}, 0), "IEND      1.00000000E+00\n");
  EXPECT_EQ(written("LONGNAME1", {2.0F, 3.0F}, 16),
            "LONGNAME  2.00000000E+00  3.00000000E+00\n");
}

TEST_F(SequentialLinesTest, WideFieldsByteExact) {
  // 0.1f is 0.100000001490116119384765625.
  EXPECT_EQ(written("GCOORD", {2.0F, 0.1F, -1.0F, 1024.0F}, 24),
            "GCOORD    2.0000000000000000E+00  1.0000000149011612E-01"
            " -1.0000000000000000E+00  1.0240000000000000E+03\n");
}

TEST_F(SequentialLinesTest, UnusableWidthWritesNothing) {
  io::open_unit(kUnit, options("width.dat"));
  EXPECT_EQ(write_number_line(kUnit, "GCOORD", std::vector<float>{1.0F}, 20), io::kFormatSyntax);
  io::close_unit(kUnit);
  EXPECT_EQ(test::read_file("width.dat"), "");
}

// The same line as the format engine makes it of "(A8,1P,4E16.8)" or
// "(A8,1P,4E24.16)" with the values given.
std::int32_t engine_line(std::int32_t unit, std::string_view name, std::span<const float> values,
                         std::int32_t width) {
  std::array<char, 8> field;
  field.fill(' ');
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 8), field.begin());
  std::vector<io::FmtArg> items{io::FmtArg(field)};
  for (const float v : values) items.emplace_back(v);
  return io::write_formatted(unit, width == 24 ? "(A8,1P,4E24.16)" : "(A8,1P,4E16.8)", items);
}

// Floats at the edges: signed zeros, denormals, the smallest normal and the
// largest floats, the floats on both sides of decimal rounding boundaries of
// 9 and 17 digits and of powers of ten, NaN and Infinity.
std::vector<float> edge_floats() {
  std::vector<float> v{0.0F, -0.0F, std::numeric_limits<float>::denorm_min(), 0x1.fffffcp-127F,
                       std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                       -std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  for (const char* text : {"9.999999995e0", "9.9999999995e-1", "1.000000005e10", "9.99999999999999995e20",
                           "1e-38", "1e38", "1e-45", "0.5e-30", "3.4028235e38"}) {
    const float f = std::strtof(text, nullptr);
    for (const float g : {std::nextafter(f, 0.0F), f, std::nextafter(f, 1e38F)}) {
      v.push_back(g);
      v.push_back(-g);
    }
  }
  return v;
}

// Every line written both ways, to two files compared byte for byte: 0 to 4
// values in both widths, each call's status the same (a line holding NaN or
// Infinity refused by both).
TEST_F(SequentialLinesTest, LinesMatchTheFormatEngine) {
  ASSERT_EQ(io::open_unit(kUnit, options("direct.dat")), 0);
  ASSERT_EQ(io::open_unit(kUnit + 1, options("engine.dat")), 0);
  std::vector<float> sample = edge_floats();
  std::mt19937 gen(3201);
  for (int i = 0; i < 4000 * kSampleScale; ++i) sample.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(gen())));
  std::size_t next = 0;
  for (std::size_t line = 0; next < sample.size(); ++line) {
    const std::size_t count = std::min<std::size_t>(line % 5, sample.size() - next);
    const std::span<const float> values(sample.data() + next, count);
    next += count;
    for (const std::int32_t width : {16, 24}) {
      const std::string name = line % 3 == 0 ? "" : "BNLOAD" + std::to_string(line % 1000);
      ASSERT_EQ(write_number_line(kUnit, name, values, width), engine_line(kUnit + 1, name, values, width))
          << line;
    }
  }
  ASSERT_EQ(io::close_unit(kUnit), 0);
  ASSERT_EQ(io::close_unit(kUnit + 1), 0);
  const std::string direct = test::read_file("direct.dat");
  // Each value written in 16 and in 24 columns, bar the few lines refused.
  EXPECT_GT(direct.size(), sample.size() * 32);
  EXPECT_TRUE(direct == test::read_file("engine.dat"));
}

// The failures give the statuses of any formatted write, and write nothing.
TEST_F(SequentialLinesTest, FailuresGiveTheStatusesOfAFormattedWrite) {
  const std::array<float, 4> four{1.0F, 2.0F, 3.0F, 4.0F};
  const std::array<float, 2> with_nan{1.0F, std::numeric_limits<float>::quiet_NaN()};
  struct Case {
    const char* what;
    std::function<void()> open;
    std::span<const float> values;
    std::int32_t status;
  };
  const auto open_with = [](io::Form form, bool read_only, std::int32_t record_length) {
    return [=] {
      io::OpenOptions o = options("fail.dat", form);
      o.read_only = read_only;
      o.record_length = record_length;
      ASSERT_EQ(io::open_unit(kUnit, o), 0);
    };
  };
  test::write_file("fail.dat", "");
  const Case cases[] = {
      {"not open", [] {}, four, io::kOpenRequired},
      {"unformatted", open_with(io::Form::Unformatted, false, 0), four, io::kMixedAccess},
      {"read only", open_with(io::Form::Formatted, true, 0), four, io::kWriteToReadOnly},
      // 8 + 4 x 16 = 72 columns against a record length of 71.
      {"too long", open_with(io::Form::Formatted, false, 71), four, io::kRecordOverflow},
      {"NaN", open_with(io::Form::Formatted, false, 0), with_nan, io::kOutputConversion},
  };
  for (const Case& c : cases) {
    io::clear_refused_records();
    c.open();
    EXPECT_EQ(write_number_line(kUnit, "BNLOAD", c.values, 16), c.status) << c.what;
    EXPECT_EQ(engine_line(kUnit, "BNLOAD", c.values, 16), c.status) << c.what;
    io::close_unit(kUnit);
    EXPECT_EQ(test::read_file("fail.dat"), "") << c.what;
  }
  // The refusals of the NaN case: both calls noted, the first naming the
  // file and the first record.
  EXPECT_EQ(io::refused_records(), 2);
  EXPECT_EQ(io::first_refused_record().file, "fail.dat");
  EXPECT_EQ(io::first_refused_record().record, 1);

  // A record length of exactly the line takes it.
  open_with(io::Form::Formatted, false, 72)();
  EXPECT_EQ(write_number_line(kUnit, "BNLOAD", four, 16), 0);
  io::close_unit(kUnit);
  EXPECT_EQ(test::read_file("fail.dat").size(), 73U);
}

// Numbers are read by column position under the rules of formatted input.
TEST_F(SequentialLinesTest, FieldsReadByColumn) {
  // Columns 1-8, then fields of 16 (the last line: 24) columns.
  test::write_file("read.dat",
                   "GNODE   "
                   "  1.01000000E+02" "             1.5" "        -2.0E+01" "           1.0D0\n"
                   "        "
                   "          1.0+05" "               1" "         -0.5E-2\n"
                   "IEND\n"
                   "TEXT    "
                   "  1.0000000000000000E+00" "                     2.5\n");
  ASSERT_EQ(io::open_unit(kUnit, options("read.dat")), 0);
  std::array<char, 8> name{};
  std::array<float, 4> v{};

  ASSERT_EQ(read_number_line(kUnit, name, v, 16), 0);
  EXPECT_EQ(std::string(name.data(), 8), "GNODE   ");
  EXPECT_EQ(v, (std::array<float, 4>{101.0F, 1.5F, -20.0F, 1.0F}));

  // A field without a decimal point takes its last eight digits as decimals;
  // empty fields and a short line read as zero.
  ASSERT_EQ(read_number_line(kUnit, name, v, 16), 0);
  EXPECT_EQ(std::string(name.data(), 8), "        ");
  EXPECT_EQ(v, (std::array<float, 4>{1.0e5F, 1.0e-8F, -0.005F, 0.0F}));

  ASSERT_EQ(read_number_line(kUnit, name, v, 16), 0);
  EXPECT_EQ(std::string(name.data(), 8), "IEND    ");
  EXPECT_EQ(v, (std::array<float, 4>{0.0F, 0.0F, 0.0F, 0.0F}));

  ASSERT_EQ(read_number_line(kUnit, name, v, 24), 0);
  EXPECT_EQ(v, (std::array<float, 4>{1.0F, 2.5F, 0.0F, 0.0F}));

  EXPECT_EQ(read_number_line(kUnit, name, v, 16), io::kEndOfFile);
}

TEST_F(SequentialLinesTest, UnreadableFieldGivesAStatus) {
  test::write_file("bad.dat", "GNODE          1.0ABC\n");
  ASSERT_EQ(io::open_unit(kUnit, options("bad.dat")), 0);
  std::array<char, 8> name{};
  std::array<float, 4> v{};
  EXPECT_GT(read_number_line(kUnit, name, v, 16), 0);
}

// A number below the smallest single-precision real (about 1.4E-45) reads as
// 0 where the line is read so, and the fields after it are read as ever; one
// beyond the largest real keeps the status 981 of formatted input. At width
// 24 the fields are of 24 columns.
TEST_F(SequentialLinesTest, NumbersBelowSinglePrecisionReadAsZero) {
  const struct {
    const char* line;
    std::int32_t width;
    std::int32_t status;  // of the plain read
    std::int32_t status_tiny;
    std::array<float, 4> values;  // of the read that takes them as 0
    std::array<bool, 4> tiny;
  } cases[] = {
      {"BNBCD     1.00000000E+00  1.00000000E-46  2.50000000E+00         -1.0-60", 16, io::kOverflowUnderflow, 0,
       {1.0F, 0.0F, 2.5F, 0.0F}, {false, true, false, true}},
      {"GNODE     1.01000000E+02  1.00000000E+00  6.00000000E+00  0.10000000-119", 16, io::kOverflowUnderflow, 0,
       {101.0F, 1.0F, 6.0F, 0.0F}, {false, false, false, true}},
      // The smallest subnormal real is a number, and 0 is no underflow.
      {"GNODE     1.40129846E-45  0.00000000E+00", 16, 0, 0, {1.40129846e-45F, 0.0F, 0.0F, 0.0F}, {}},
      {"TEXT      1.0000000000000000E-50                     2.5", 24, io::kOverflowUnderflow, 0,
       {0.0F, 2.5F, 0.0F, 0.0F}, {true, false, false, false}},
      {"GCOORD    1.00000000E-46  1.00000000E+39", 16, io::kOverflowUnderflow, io::kOverflowUnderflow, {}, {}},
      {"GCOORD    1.00000000E-46  1.0ABC", 16, io::kOverflowUnderflow, io::kInputConversion, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::array<char, 8> name{};
    std::array<float, 4> v{};
    std::array<bool, 4> tiny{};
    EXPECT_EQ(parse_number_line(c.line, name, v, c.width), c.status);
    v.fill(7.0F);
    EXPECT_EQ(parse_number_line_tiny_as_zero(c.line, name, v, c.width, tiny), c.status_tiny);
    EXPECT_EQ(std::string(name.data(), 8), std::string(c.line).substr(0, 8));
    if (c.status_tiny != 0) continue;
    EXPECT_EQ(v, c.values);
    EXPECT_EQ(tiny, c.tiny);
  }
}

// Formatted lines of nine significant digits give every float back exactly.
TEST_F(SequentialLinesTest, FormattedLinesGiveTheFloatsBack) {
  const std::array<float, 4> values = {0.1F, -1.17549435e-38F, 1.0e30F, 16777216.0F};
  for (const std::int32_t width : {16, 24}) {
    ASSERT_EQ(io::open_unit(kUnit, options("back.dat")), 0);
    ASSERT_EQ(write_number_line(kUnit, "BNLOAD", values, width), 0);
    ASSERT_EQ(io::rewind_unit(kUnit), 0);
    std::array<char, 8> name{};
    std::array<float, 4> v{};
    ASSERT_EQ(read_number_line(kUnit, name, v, width), 0);
    EXPECT_EQ(v, values) << width;
    io::close_unit(kUnit);
  }
}

// The unformatted line: 4-byte length, 8 characters, four native reals, length.
TEST_F(SequentialLinesTest, UnformattedLineLayout) {
  ASSERT_EQ(io::open_unit(kUnit, options("line.bin", io::Form::Unformatted)), 0);
  const std::array<float, 4> values = {1.0F, -2.0F, 0.5F, 3.0F};
  ASSERT_EQ(write_number_record(kUnit, "GCOORD", values), 0);
  ASSERT_EQ(io::close_unit(kUnit), 0);

  const std::string bytes = test::read_file("line.bin");
  ASSERT_EQ(bytes.size(), 32u);
  const std::string marker("\x18\x00\x00\x00", 4);
  EXPECT_EQ(bytes.substr(0, 4), marker);
  EXPECT_EQ(bytes.substr(4, 8), "GCOORD  ");
  // 1.0f is 0x3F800000, -2.0f 0xC0000000, 0.5f 0x3F000000, 3.0f 0x40400000.
  EXPECT_EQ(bytes.substr(12, 16), std::string("\x00\x00\x80\x3F\x00\x00\x00\xC0"
                                              "\x00\x00\x00\x3F\x00\x00\x40\x40", 16));
  EXPECT_EQ(bytes.substr(28, 4), marker);

  ASSERT_EQ(io::open_unit(kUnit, options("line.bin", io::Form::Unformatted)), 0);
  std::array<char, 8> name{};
  std::array<float, 4> v{};
  ASSERT_EQ(read_number_record(kUnit, name, v), 0);
  EXPECT_EQ(std::string(name.data(), 8), "GCOORD  ");
  EXPECT_EQ(v, values);
  EXPECT_EQ(read_number_record(kUnit, name, v), io::kEndOfFile);
}

}  // namespace
}  // namespace torvi
