// Random formats, as an input card may carry any, through the internal write
// and read: each call ends with one of the engine's statuses and touches
// nothing outside its arguments (the sanitizer build checks the latter). The
// formats come from a small grammar of descriptors with repeat counts up to
// 32767, nesting, slashes and literals, some mutated, some random bytes; the
// seed is fixed so that a failure repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/format.hpp"
#include "platform/io_status.hpp"

namespace torvi::io {
namespace {

class FormatMaker {
 public:
  explicit FormatMaker(std::uint32_t seed) : rng_(seed) {}

  std::string make() {
    switch (below(20)) {
      case 0:
        return random_bytes(below(41));
      case 1:
        return mutated("(" + list(0) + ")");
      case 2:
        return deep_nest();
      default:
        return "(" + list(0) + ")";
    }
  }

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string random_bytes(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(below(256)));
    return s;
  }

 private:
  // Mostly small numbers, some up to the largest a format takes, a few beyond.
  int number() {
    const int r = below(80);
    if (r < 48) return 1 + below(9);
    if (r < 68) return 10 + below(990);
    if (r < 77) return 1000 + below(31768);
    return r < 79 ? 32767 : 32768 + below(100000);
  }
  std::string count() { return below(3) == 0 ? "" : std::to_string(number()); }

  std::string data() {
    static constexpr char kLetters[] = "AIFEDGLFEG";
    std::string s = count();
    const char letter = kLetters[below(10)];
    s.push_back(letter);
    if (letter == 'A' && below(3) == 0) return s;
    const int w = below(8) == 0 ? number() : 1 + below(40);
    s += std::to_string(w);
    if (letter == 'I' && below(4) == 0) s += "." + std::to_string(below(w + 1));
    if (letter == 'F' || letter == 'E' || letter == 'D' || letter == 'G') {
      const int d = below(10) == 0 ? below(2) * number() : 1 + below(std::min(w, 12));
      s += "." + std::to_string(d);
      if ((letter == 'E' || letter == 'G') && below(5) == 0) s += "E" + std::to_string(1 + below(4));
    }
    return s;
  }

  std::string item(int depth) {
    static const char* const kLiterals[] = {"'AB'", "''", "'IT''S'", "\"Q\"", "' '"};
    static const char* const kUnsupported[] = {":", "T5", "BZ", "SP", "TL2", "$"};
    const int r = below(48);
    if (r < 16) return data();
    if (r < 21) return kLiterals[below(5)];
    if (r < 26) return std::to_string(number()) + "X";
    if (r < 31) return std::to_string(below(17) - 8) + "P" + (below(2) ? data() : "");
    if (r < 37) return count() + "/";
    if (r < 47) return depth < 5 ? count() + "(" + list(depth + 1) + ")" : data();
    return kUnsupported[below(6)];
  }

  std::string list(int depth) {
    std::string s = item(depth);
    for (int n = below(4); n > 0; --n) s += (below(30) == 0 ? "" : ",") + item(depth);
    return s;
  }

  std::string mutated(std::string s) {
    for (int n = 1 + below(3); n > 0 && !s.empty(); --n) {
      const auto at = static_cast<std::size_t>(below(static_cast<int>(s.size())));
      switch (below(3)) {
        case 0:
          s[at] = static_cast<char>(below(256));
          break;
        case 1:
          s.insert(at, 1, "()/,'.P0123456789"[below(17)]);
          break;
        default:
          s.erase(at, 1);
      }
    }
    return s;
  }

  // Groups nested deeper than the engine takes, or just as deep.
  std::string deep_nest() {
    const int depth = 14 + below(6);
    std::string s = "(";
    for (int i = 0; i < depth; ++i) s += std::to_string(number()) + "(";
    s += below(2) ? "'A'/" : "1X";
    s.append(static_cast<std::size_t>(depth) + 1, ')');
    return s;
  }

  std::mt19937 rng_;
};

const std::set<std::int32_t> kStatuses = {kOk,         kEndOfFile,       kInfiniteFormatLoop,
                                          kFormatTypeMismatch, kFormatSyntax, kInputConversion,
                                          kRecordOverflow,     kTooMuchData,  kOverflowUnderflow};

std::vector<FmtArg> random_items(FormatMaker& maker) {
  const FmtArg pool[] = {FmtArg(7), FmtArg(-2.5), FmtArg(1.0e30f), FmtArg("TEXT"), FmtArg(true),
                         FmtArg(std::numeric_limits<double>::infinity()), FmtArg(0.0)};
  std::vector<FmtArg> items;
  for (int n = maker.below(6); n > 0; --n) items.push_back(pool[maker.below(7)]);
  return items;
}

// A card of characters that numeric, text and logical fields meet, or bytes.
std::string random_card(FormatMaker& maker) {
  if (maker.below(5) == 0) return maker.random_bytes(maker.below(120));
  static constexpr char kChars[] = "0123456789     .+-EDTF";
  std::string card;
  for (int n = maker.below(101); n > 0; --n) card.push_back(kChars[maker.below(22)]);
  return card;
}

TEST(FormatFuzz, RandomFormatsEndWithAStatus) {
  FormatMaker maker(20'260'620u);
  for (int round = 0; round < 3000; ++round) {
    const std::string format = maker.make();
    SCOPED_TRACE("format '" + format + "'");

    const std::vector<FmtArg> items = random_items(maker);
    std::array<char, 100> text{};
    const std::int32_t written = format_text(text, format, items);
    EXPECT_TRUE(kStatuses.count(written)) << written;
    if (written != kOk) {
      EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; }));
    }

    std::int32_t i = 0;
    float f = 0.0f;
    double d = 0.0;
    bool b = false;
    std::array<char, 8> name{};
    const FmtTarget pool[] = {FmtTarget(i), FmtTarget(f), FmtTarget(d), FmtTarget(b), FmtTarget(name)};
    std::vector<FmtTarget> targets;
    for (int n = maker.below(6); n > 0; --n) targets.push_back(pool[maker.below(5)]);
    const std::int32_t read = read_text(random_card(maker), format, targets);
    EXPECT_TRUE(kStatuses.count(read)) << read;
  }
}

}  // namespace
}  // namespace torvi::io
