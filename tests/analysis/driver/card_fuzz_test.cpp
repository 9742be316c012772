// Random and mutated cards through the card interpreter and the card reader:
// no crash, no read or write outside a table (the sanitizer build watches),
// and no count beyond its maximum.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/driver/analysis_driver.hpp"
#include "analysis/driver/card_interpreter.hpp"
#include "analysis/driver/input_language.hpp"
#include "card_run.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {
namespace {

// All choices come from one mt19937 seeded by the test, so a seed always gives the same cards and
// any failure can be repeated.
class CardFuzzer {
 public:
  explicit CardFuzzer(unsigned seed) : rng_(seed) {}

  // Uniform from 0 to n - 1, so n has to be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // A random format from a small grammar, with small repeat counts; now and
  // then one character is spoiled.
  std::string format(int depth = 0) {
    std::string f = "(";
    const int items = 1 + pick(4);
    for (int i = 0; i < items; ++i) {
      // One join in eight has no comma, giving formats whose items run together.
      if (i > 0) f += pick(8) == 0 ? "" : ",";
      f += item(depth);
    }
    f += ")";
    // The spoiled character may be a parenthesis, which unbalances the format.
    if (pick(6) == 0) f[static_cast<std::size_t>(pick(static_cast<int>(f.size())))] = printable();
    return f;
  }

  std::string card() {
    // Cases 4 and 5 both fall to the default, so mutated numeric cards come twice as often as each
    // other kind.
    switch (pick(6)) {
      case 0: return random_bytes(1 + pick(120));
      case 1: return random_bytes(100 + pick(4000));  // very long line
      case 2: return numeric_card();
      case 3: return "EQVL " + set_word() + keyword() + keyword() + format();
      default: return mutate(numeric_card());
    }
  }

  std::string keyword() {
    if (pick(5) == 0) return random_bytes(4);
    // The keyword comes from a random set of 1 to 4; one pick in five is four random bytes
    // instead.
    const auto definitions = card_definitions(1 + pick(4));
    return std::string(definitions[static_cast<std::size_t>(pick(static_cast<int>(definitions.size())))].keyword);
  }

 private:
  std::string item(int depth) {
    const std::string r = std::to_string(1 + pick(5));
    const std::string w = std::to_string(1 + pick(12));
    // The nested group, case 10, is offered only below depth 2, so nesting stops at two levels and
    // the format stays finite.
    switch (pick(depth < 2 ? 11 : 10)) {
      case 0: return w + "X";
      case 1: return r + "A" + w;
      case 2: return r + "F" + w + "." + std::to_string(pick(4));
      case 3: return r + "E" + w + "." + std::to_string(pick(4));
      case 4: return "I" + w;
      case 5: return "G" + w + "." + std::to_string(pick(4));
      case 6: return "L" + w;
      // Scale factors from -1 to 2.
      case 7: return std::to_string(pick(4) - 1) + "P";
      case 8: return "/";
      case 9: return "'AB'";
      default: return r + format(depth + 1);
    }
  }

  // The 95 printable characters, from blank to tilde.
  char printable() { return static_cast<char>(32 + pick(95)); }

  std::string random_bytes(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      char c = static_cast<char>(pick(256));
      // Line feeds are replaced so that a card stays one line when joined into an input file.
      if (c == '\n') c = ' ';
      s += c;
    }
    return s;
  }

  std::string set_word() {
    static const char* kWords[] = {"GEOM", "HYDR", "LOAD", "TORV", "XXXX"};
    return kWords[pick(5)];
  }

  std::string numeric_card() {
    // A four-character keyword and six blanks fill columns 1 to 10; then come nine fields, each
    // right-justified in 10 columns.
    std::string s = keyword() + std::string(6, ' ');
    for (int f = 0; f < 9; ++f) {
      // Values from -20000 to 19999, two in three with a decimal point; at most 7 characters, so
      // the padding is never negative.
      std::string v = std::to_string(pick(40000) - 20000) + (pick(3) == 0 ? "" : ".");
      if (pick(10) == 0) v = "LEGS A";
      s += std::string(10 - std::min<std::size_t>(10, v.size()), ' ') + v;
    }
    return s;
  }

  std::string mutate(std::string s) {
    const int changes = 1 + pick(4);
    // One to four changes, each a replacement, deletion or insertion; a string emptied by
    // deletions stops the changes.
    for (int i = 0; i < changes && !s.empty(); ++i) {
      const auto at = static_cast<std::size_t>(pick(static_cast<int>(s.size())));
      switch (pick(3)) {
        case 0: s[at] = pick(2) == 0 ? printable() : static_cast<char>(pick(256)); break;
        case 1: s.erase(at, 1); break;
        default: s.insert(at, 1, printable()); break;
      }
    }
    return s;
  }

  std::mt19937 rng_;
};

// Each count is held to the most cards of its kind that the tables take.
void expect_counts_within_maxima() {
  EXPECT_LE(PHSTAB.dbug_cards, 10);
  EXPECT_LE(PHSTAB.eqvl_cards, 10);
  EXPECT_LE(INPCNT.titl_cards, 5);
  EXPECT_LE(MEMTAB.counters.NDEPTH, 100);
  EXPECT_LE(MEMTAB.counters.opti, 2);
  EXPECT_LE(MEMTAB.counters.neww, 1);
  EXPECT_LE(MEMTAB.elim_cards, kMemberRangeRows);
  EXPECT_LE(INPCNT.sea_cards, 100);
}

TEST(CardFuzz, RandomAndMutatedCardsThroughTheInterpreter) {
  test::CardRun run;
  run.open("");
  CardFuzzer fuzz(20);
  for (std::int32_t n = 1; n <= 4000; ++n) {
    // Start again now and then so that EQVL cards keep changing the tables.
    if (n % 200 == 0) reset_card_interpreter(), PHSTAB.eqvl_cards = 0;
    const std::int32_t set = 1 + fuzz.pick(4);
    const std::string card = fuzz.card();
    // Cards shorter than four characters give a shorter key.
    const std::string key = card.substr(0, std::min<std::size_t>(4, card.size()));
    bool chck = false;
    std::int32_t ierr = 0;
    // One card in four is passed with a random keyword, so the keyword and the card body disagree.
    CARD81(set, fuzz.pick(4) == 0 ? fuzz.keyword() : key, n, card, chck, ierr);
    // A bad card may only set -1; any other value counts as a failure.
    EXPECT_TRUE(ierr == 0 || ierr == -1);
  }
  expect_counts_within_maxima();
  run.finish();
}

TEST(CardFuzz, RandomInputFilesThroughTheDriver) {
  CardFuzzer fuzz(21);
  for (int file = 0; file < 4; ++file) {
    // The four files cover each mix: TORVI and END, END only, TORVI only, neither.
    std::string input = file % 2 == 0 ? "TORVI\n" : "";
    for (int line = 0; line < 600; ++line) {
      if (fuzz.pick(40) == 0) input += std::string(fuzz.pick(2) == 0 ? "GEOM" : "LOAD") + "\n";
      // One line in ten ends with CR LF, so the reader also meets carriage returns.
      input += fuzz.card() + (fuzz.pick(10) == 0 ? "\r\n" : "\n");
    }
    if (file < 2) input += "END\n";
    test::CardRun run;
    const auto lines = run.drive(input);
    EXPECT_FALSE(lines.empty());
    expect_counts_within_maxima();
  }
}

}  // namespace
}  // namespace torvi
