// Random, truncated and garbled record files through the input processor: no
// crash, no read or write outside a table (the sanitizer build watches), no
// count beyond its record maximum, and an error flag exactly when an error
// was printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/driver/input_processor.hpp"
#include "card_run.hpp"
#include "record_text.hpp"

namespace torvi {
namespace {

// Builds random record files from one seeded generator, so a given seed always yields the same
// sequence of files.
class RecordFuzzer {
 public:
  explicit RecordFuzzer(unsigned seed) : rng_(seed) {}

  // Returns a uniform value in 0 to n-1, so n must be at least 1; pick(4) gives 0, 1, 2 or 3.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // A file of records with names from the record table (and now and then
  // one outside it) and words that reach past every count and table.
  std::string file() {
    // The seven bytes of this header line, newline included, are never touched by spoil: every
    // offset it draws starts at 7.
    std::string text = "ITORVI\n";
    const int records = 1 + pick(120);
    for (int i = 0; i < records; ++i) text += one_record();
    return text;
  }

  // The file cut at a random byte, with some bytes spoiled and some lines
  // repeated or dropped.
  std::string spoil(std::string text) {
    switch (pick(4)) {
      // Truncates to a length from 7 to the full size; for a 100-byte file that is 7 to 100.
      case 0: text.resize(7 + static_cast<std::size_t>(pick(static_cast<int>(text.size()) - 6))); break;
      case 1:
        for (int i = 0; i < 1 + pick(4); ++i) {
          const auto at = static_cast<std::size_t>(7 + pick(static_cast<int>(text.size()) - 7));
          // Half of the spoiled bytes are printable ASCII (32 to 126), the other half any byte
          // value 0 to 255.
          text[at] = static_cast<char>(pick(2) == 0 ? 32 + pick(95) : pick(256));
        }
        break;
      case 2: {
        const auto from = text.find('\n', static_cast<std::size_t>(7 + pick(static_cast<int>(text.size()) - 7)));
        // Drops up to 200 bytes starting at a newline, clamped so the erase never runs past the
        // end.
        if (from != std::string::npos) text.erase(from, std::min<std::size_t>(1 + pick(200), text.size() - from));
        break;
      }
      // The fourth case returns the file unchanged.
      default: break;
    }
    return text;
  }

 private:
  std::string one_record() {
    static const char* kNames[] = {"ITORVI", "IEND", "DATE", "TEXT", "CONS", "EXEC", "FRDO", "TIDO",
                                   "MPRT", "SELI", "ELIM", "FLOO", "LEG", "NODE", "DIAM", "MEMB",
                                   "COEF", "CDIA", "CDRN", "CDKC", "CMRN", "CMKC", "MGRW", "SPEC",
                                   "CDIR", "MOMT", "MUDP", "DPTH", "SEA", "CRNT", "WAVE", "WSPE",
                                   "ERG", "WFRQ", "WAMP", "XXXXXXXX", "TDSECT"};
    constexpr int kNameCount = static_cast<int>(sizeof kNames / sizeof kNames[0]);
    // One draw in 50 can reach the last two names of the table; otherwise they are excluded.
    const std::string name = kNames[pick(pick(50) == 0 ? kNameCount : kNameCount - 2)];
    // Redraws three times in four when IEND comes up, so most files are not ended early.
    if (name == "IEND" && pick(4) != 0) return one_record();  // keep most files going
    // Usually 1 to 30 words; one record in eight gets 1 to 110, which can exceed the 100-word
    // record limit.
    std::vector<float> words(static_cast<std::size_t>(1 + pick(pick(8) == 0 ? 110 : 30)));
    for (float& w : words) w = word();
    if (name == "TEXT" || name == "DATE") {
      words.resize(std::max<std::size_t>(words.size(), 4));
      words[0] = static_cast<float>(pick(11));
      // Word 2 sets how many text lines follow (0 to 7), and exactly that many LINE lines are
      // appended after the record.
      words[2] = static_cast<float>(pick(8));
      words[3] = 72.0f;
      std::string text = test::record(name, words);
      for (int i = 0; i < static_cast<int>(words[2]); ++i) text += "LINE " + std::to_string(i) + "\n";
      return text;
    }
    return test::record(name, words);
  }

  // Mixes small counts, signed integers, magnitudes of 1e30, fractions from -1000 to 999.999 and
  // indices 1 to 30.
  float word() {
    switch (pick(6)) {
      case 0: return static_cast<float>(pick(5));
      case 1: return static_cast<float>(pick(200) - 100);
      case 2: return pick(2) == 0 ? 1.0e30f : -1.0e30f;
      case 3: return static_cast<float>(pick(2000000)) / 1000.0f - 1000.0f;
      default: return static_cast<float>(1 + pick(30));
    }
  }

  std::mt19937 rng_;
};

// Checks every counter against its maximum, so an overflowing record must have been refused rather
// than stored.
void expect_counts_within_record_maxima() {
  EXPECT_LE(MEMTAB.counters.mode, 1);
  EXPECT_LE(MEMTAB.counters.lono, 1);
  EXPECT_LE(MEMTAB.counters.seas, 1);
  EXPECT_LE(MEMTAB.counters.grid, 2);
  EXPECT_LE(MEMTAB.counters.mass, 1);
  EXPECT_LE(MEMTAB.counters.opti, 2);
  EXPECT_LE(MEMTAB.counters.fmod, 1);
  EXPECT_LE(MEMTAB.counters.fwav, 1);
  EXPECT_LE(MEMTAB.counters.seaf, 30);
  EXPECT_LE(INPCNT.sea_cards, 100);
  EXPECT_LE(INPCNT.titl_cards, 5);
  EXPECT_LE(INPCTL.cdia_cards, 6);
  EXPECT_LE(INPCTL.CDRG.cards, 5);
  EXPECT_LE(CTABS.CMAS.cards, 5);
  EXPECT_LE(CURPRF.tables, 5);
  for (std::int32_t levels : CURPRF.levels) EXPECT_LE(levels, 20);
  for (std::int32_t pairs : INPCTL.CDRG.pair_counts) EXPECT_TRUE(pairs >= 0 && pairs <= 9);
  EXPECT_LE(MEMTAB.floo_cards, 50);
  EXPECT_LE(MEMTAB.spec_cards, 300);
  EXPECT_LE(MEMTAB.cdir_cards, 100);
  // Structure records are always refused, so none of their counts may rise above zero.
  EXPECT_EQ(INPCNT.memb_cards + INPCNT.node_cards + INPCNT.diam_cards, 0);
}

bool printed_an_error(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (line.find("*** ERROR") != std::string::npos) return true;
  return false;
}

TEST(RecordFuzz, RandomTruncatedAndGarbledRecordFiles) {
  // The fixed seed makes the 300 files the same on each run, so a failing file index can be
  // reproduced.
  RecordFuzzer fuzz(45);
  for (int file = 0; file < 300; ++file) {
    SCOPED_TRACE(file);
    const std::string whole = fuzz.file();
    // One file in four goes in whole, the rest spoiled.
    const std::string input = file % 4 == 0 ? whole : fuzz.spoil(whole);
    test::CardRun run;
    run.open(input);
    bool chck = false;
    std::int32_t ierr = 0;
    INPR81(chck, ierr);
    const auto lines = run.finish();
    EXPECT_TRUE(ierr == 0 || ierr == -1);
    // The flag must be -1 exactly when an error line was printed, in both directions.
    EXPECT_EQ(ierr == -1, printed_an_error(lines));
    expect_counts_within_record_maxima();
  }
}

}  // namespace
}  // namespace torvi
