#include "runtime/tagged_messages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "platform/units.hpp"
#include "runtime/runtime_state.hpp"
#include "runtime/unit_register.hpp"
#include "runtime/walkback.hpp"
#include "runtime/windup.hpp"

namespace torvi {
namespace {

constexpr std::int32_t kPrintUnit = 17;

class TaggedMessages : public ::testing::Test {
 protected:
  void SetUp() override { reset_runtime_state(); }
  void TearDown() override {
    io::close_all_units();
    reset_runtime_state();
  }

  // Appends the texts under the tag; the status.
  static std::int32_t append(const char* tag, std::vector<std::string> texts,
                             std::string_view operation = "APPEND") {
    std::size_t length = 0;
    for (const std::string& t : texts) length = std::max(length, t.size());
    std::string block;
    for (const std::string& t : texts) block += t + std::string(length - t.size(), ' ');
    std::int32_t count = 0, status = 99;
    TAGMSG(operation, tag, block, static_cast<std::int32_t>(length),
           static_cast<std::int32_t>(texts.size()), count, status);
    return status;
  }

  struct Got {
    std::vector<std::string> texts;
    std::int32_t count = -1;
    std::int32_t status = 99;
  };
  // Gets the entries of the tag into `capacity` texts of `length` characters.
  static Got get(const char* tag, std::int32_t capacity, std::size_t length) {
    std::string block(static_cast<std::size_t>(capacity) * length, '?');
    Got got;
    TAGMSG("GET", tag, block, static_cast<std::int32_t>(length), capacity, got.count, got.status);
    for (std::int32_t i = 0; i < got.count; ++i)
      got.texts.push_back(block.substr(static_cast<std::size_t>(i) * length, length));
    return got;
  }

  // Connects the print unit of the unit register to a file.
  void connect_print_unit() {
    io::OpenOptions options;
    options.file = "print.lis";
    options.status = io::OpenStatus::New;
    ASSERT_EQ(io::open_unit(kPrintUnit, options), 0);
    std::int32_t input = 5, print = kPrintUnit;
    IOUNIT(1, input, print);
  }
  std::string printed() {
    io::close_unit(kPrintUnit);
    return test::read_file("print.lis");
  }

  test::ScratchDir dir_;
};

TEST_F(TaggedMessages, StoreHolds120Entries) {
  for (int i = 0; i < 119; ++i) ASSERT_EQ(append("CFGFIL", {"T" + std::to_string(i)}), 0);
  EXPECT_EQ(append("OTHER", {"A", "B", "C"}), -1);
  const Got all = get("", 130, 4);
  EXPECT_EQ(all.count, 120);
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(all.texts.front(), "T0  ");
  EXPECT_EQ(all.texts.back(), "A   ");  // only the first of the three fitted
  EXPECT_EQ(get("OTHER", 5, 1).count, 1);
}

TEST_F(TaggedMessages, GetByTagWithinTheCapacity) {
  append("T1", {"one  ", "two  "});
  append("T2", {"x"});
  append("T1", {"three"}, "append");  // the operation in any letter case
  Got got = get("T1", 2, 3);
  EXPECT_EQ(got.count, 2);
  EXPECT_EQ(got.status, -1);
  EXPECT_EQ(got.texts, (std::vector<std::string>{"one", "two"}));
  got = get("T1", 3, 6);
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.texts, (std::vector<std::string>{"one   ", "two   ", "three "}));
  EXPECT_EQ(get("t1", 3, 6).count, 0);  // tags are case-sensitive
  EXPECT_EQ(get("T1      ", 3, 6).count, 3);
  EXPECT_EQ(get("T1XXXXXXY", 3, 6).count, 0);
  append("T1XXXXXXZ", {"long"});                // tags are cut to 8 characters
  EXPECT_EQ(get("T1XXXXXXY", 3, 6).count, 1);

  // A long text is kept to 132 characters.
  append("LONG", {std::string(140, 'L')});
  got = get("LONG", 1, 140);
  EXPECT_EQ(got.texts.front(), std::string(132, 'L') + std::string(8, ' '));
}

// The texts are as long as the caller says, not the span divided by their
// number: a span with room to spare keeps what lies beyond the texts.
TEST_F(TaggedMessages, TextLengthIsTheCallersNotGuessedFromTheSpan) {
  std::string block = "abcdefgh" + std::string(8, '#');
  std::int32_t count = 0, status = 99;
  TAGMSG("APPEND", "T", block, 4, 2, count, status);
  ASSERT_EQ(status, 0);
  std::string texts(20, '?');
  TAGMSG("GET", "T", texts, 5, 2, count, status);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(texts, "abcd efgh " + std::string(10, '?'));
  // A span too short for the texts named takes only the whole texts it holds.
  std::string short_span(7, '?');
  TAGMSG("GET", "T", short_span, 5, 2, count, status);
  EXPECT_EQ(short_span, "abcd ??");
  EXPECT_EQ(count, 1);
}

TEST_F(TaggedMessages, ClearOneTagKeepsTheOthersInOrder) {
  append("CFGFIL", {"c1"});
  append("KEEP", {"k1"});
  append("CFGFIL", {"c2"});
  append("KEEP", {"k2"});
  std::int32_t count = 0, status = 99;
  std::string none;
  TAGMSG("Clear", "CFGFIL", none, 0, 0, count, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(get("", 10, 2).texts, (std::vector<std::string>{"k1", "k2"}));
  TAGMSG("FETCH", "", none, 0, 0, count, status);  // unknown: nothing happens
  EXPECT_EQ(get("", 10, 2).count, 2);
  TAGMSG("CLEAR", "   ", none, 0, 0, count, status);
  EXPECT_EQ(get("", 10, 2).count, 0);
}

TEST_F(TaggedMessages, PrintWritesABlankAndTheTrimmedText) {
  connect_print_unit();
  append("CFGFIL", {" Configuration file: a.cfg   "});
  append("OTHER", {"not printed"});
  append("CFGFIL", {"        "});
  std::int32_t count = 0, status = 99;
  std::string none;
  TAGMSG("PRINT", "CFGFIL", none, 0, 0, count, status);
  // An all-blank text keeps its first character after the leading blank.
  EXPECT_EQ(printed(), "  Configuration file: a.cfg\n  \n");
}

TEST_F(TaggedMessages, WalkbackGoesToTheRegisteredPrintUnit) {
  std::int32_t input = 0, print = 0;
  IOUNIT(2, input, print);
  EXPECT_EQ(input, 5);
  EXPECT_EQ(print, 6);
  connect_print_unit();
  input = print = -3;
  IOUNIT(3, input, print);  // other modes touch nothing
  EXPECT_EQ(input, -3);
  EXPECT_EQ(print, -3);

  WALK();
  EXPECT_EQ(printed(),
            "        \n"
            "        \n"
            " %PROGRAM WALKBACK BY VOZAZO:WALK:\n"
            " _________________________________\n"
            "        \n"
            " %NOT IMPLEMENTED\n");
}

int windup_calls = 0;
void count_windup() { ++windup_calls; }

TEST_F(TaggedMessages, WindupFlagAndRegisteredWindup) {
  std::int32_t flag = 99;
  WNDGET(flag);
  EXPECT_EQ(flag, 0);
  WNDSET();
  WNDGET(flag);
  EXPECT_EQ(flag, -1);
  WNDCLR();
  WNDGET(flag);
  EXPECT_EQ(flag, 0);

  windup_calls = 0;
  run_windup();  // none filed: nothing
  register_windup(count_windup);
  run_windup();
  EXPECT_EQ(windup_calls, 1);
  reset_runtime_state();
  run_windup();
  EXPECT_EQ(windup_calls, 1);
}

}  // namespace
}  // namespace torvi
