// Formats that would run or make records without end stop at the engine's
// limits with a status: records of 1 MiB, 16 MiB of records per call (each
// record counted with 32 bytes besides its characters), 10 million
// descriptors executed per call. Formats also come from input cards, so any
// format at all, random bytes included, must end in bounded time and memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/format.hpp"
#include "platform/io_status.hpp"

namespace torvi::io {
namespace {

constexpr long kMaxSteps = 10'000'000;
constexpr std::size_t kMaxRecordLength = 1u << 20;
constexpr std::size_t kMaxTotalOutput = 16u << 20;
constexpr std::size_t kRecordCost = 32;

struct LimitCase {
  const char* format;
  int items;            // how many items the call passes
  std::int32_t status;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.format << " with " << c.items; }

class FormatRecordsLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FormatRecordsLimit, EndsWithTheStatus) {
  const LimitCase& c = GetParam();
  const std::vector<FmtArg> items(static_cast<std::size_t>(c.items), FmtArg(1));
  std::vector<std::string> records;
  EXPECT_EQ(format_records(c.format, items, records), c.status);
  std::size_t total = 0;
  std::size_t longest = 0;
  for (const std::string& r : records) {
    longest = std::max(longest, r.size());
    total += r.size() + kRecordCost;
  }
  EXPECT_LE(longest, kMaxRecordLength);
  EXPECT_LE(total, kMaxTotalOutput);
  if (c.status != kOk) {
    EXPECT_TRUE(records.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Writes, FormatRecordsLimit, ::testing::Values(
    // Empty records: 16 MiB / 32 bytes is half a million, far below 32767^2.
    LimitCase{"(32767(32767/))", 0, kRecordOverflow},
    LimitCase{"(I1,9999(9999/))", 1, kRecordOverflow},
    LimitCase{"(32767(32767('A'/)))", 0, kRecordOverflow},
    LimitCase{"(32767(32767(32767('ABCDEFGH'))))", 0, kRecordOverflow},   // 1 MiB record
    LimitCase{"(32767(32767X),I1)", 1, kRecordOverflow},
    LimitCase{"(I1,32767(32767X))", 1, kRecordOverflow},   // the position too
    // One descriptor in twelve writes a character: 10^7 steps come before 1 MiB.
    LimitCase{"(32767(32767(1P,1P,1P,1P,1P,1P,1P,1P,1P,1P,'A')))", 0, kInfiniteFormatLoop},
    // Items left but nothing to take them on reversion.
    LimitCase{"('X')", 1, kInfiniteFormatLoop},
    LimitCase{"(I1,(1X))", 2, kInfiniteFormatLoop},
    LimitCase{"(I1,(/))", 2, kInfiniteFormatLoop},
    // Groups that move nothing are the same done once as done 32767^3 times.
    LimitCase{"(32767(32767(32767(1P))),I1)", 1, kOk},
    LimitCase{"(32767(32767('')))", 0, kOk},
    LimitCase{"(32767(32767(32767A1)))", 0, kOk}));   // no items: stops at once

TEST(FormatRecordsLimit, IdleGroupsKeepTheirEffect) {
  std::vector<std::string> records;
  ASSERT_EQ(format_records("(32767(32767(1P,'')),E10.2,32767(-1P),F6.2)", {2.5, 2.5}, records),
            kOk);
  EXPECT_EQ(records, std::vector<std::string>{"  2.50E+00  0.25"});
}

TEST(FormatTextLimit, StopsAtTheEndOfTheText) {
  const struct {
    const char* format;
    std::int32_t status;
  } cases[] = {
      {"(32767(32767/))", kRecordOverflow},
      {"(32767(32767('AB')))", kRecordOverflow},
      {"(I2,32767(32767X),'A')", kRecordOverflow},
      {"(I2,32767(32767(1P)),6X)", kOk},   // trailing columns add nothing
  };
  for (const auto& c : cases) {
    std::array<char, 8> text{};
    EXPECT_EQ(format_text(text, c.format, {1}), c.status) << c.format;
    const std::string expected = c.status == kOk ? " 1      " : "        ";
    EXPECT_EQ(std::string(text.data(), text.size()), expected) << c.format;
  }
}

TEST(ReadTextLimit, OneRecordEndsEveryFormat) {
  const struct {
    const char* format;
    int items;            // floats after the text item of an A format
    std::int32_t status;
  } cases[] = {
      {"(32767(32767/))", 1, kEndOfFile},
      {"(32767(32767X),F5.1)", 1, kTooMuchData},   // past the longest record
      {"(F5.1)", 2, kEndOfFile},                    // reversion asks a second record
      {"(A4,6X,2E10.2)", 3, kEndOfFile},
      {"(F5.1,(/))", 2, kEndOfFile},
      {"(1X,(1X))", 1, kInfiniteFormatLoop},
      {"(32767(32767(32767(1P))),F5.1)", 1, kOk},
  };
  for (const auto& c : cases) {
    std::array<float, 3> v{};
    std::array<char, 4> name{};
    std::vector<FmtTarget> targets;
    if (c.format[1] == 'A') targets.emplace_back(name);
    for (int i = 0; i < c.items; ++i) targets.emplace_back(v[static_cast<std::size_t>(i)]);
    EXPECT_EQ(read_text("  1.5CARD      2.5", c.format, targets), c.status) << c.format;
  }
}

TEST(ReadRecordsLimit, EndlessRecordsStopAtTheStepLimit) {
  long fetched = 0;
  const RecordSource endless = [&](std::string& record) -> std::int32_t {
    ++fetched;
    record = " 1";
    return kOk;
  };
  float f = 0.0f;
  EXPECT_EQ(read_records(endless, "(32767(32767/),F2.0)", {f}), kInfiniteFormatLoop);
  EXPECT_LE(fetched, kMaxSteps + 1);
  EXPECT_GT(fetched, 1);
}

}  // namespace
}  // namespace torvi::io
