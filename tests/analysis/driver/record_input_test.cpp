// The interface-record form of the input: records land where the equivalent
// cards land, the record maxima, the records that stop the reading, and the
// stores of the records that have no card of their own shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/driver/analysis_driver.hpp"
#include "analysis/driver/input_processor.hpp"
#include "card_run.hpp"
#include "platform/fixed_text.hpp"
#include "record_text.hpp"
#include "runtime/output_commit.hpp"
#include "runtime/program_entry.hpp"

namespace torvi {
namespace {

using test::CardRun;
using test::has_line;
using test::layout;
using test::lines_starting;
using test::record;
using test::text_record;

struct InputPhase {
  std::vector<std::string> lines;
  std::int32_t IERR = 0;
  bool CHCK = false;
};

// Runs the input processor alone on INPUT (the areas stay for inspection).
// The input phase of a record or card file, its summaries skipped as a DBUG
// card for phase 10 with level -1 skips them (the record form has no DBUG
// record): these tests are about reading the input.
InputPhase run_input(const std::string& input) {
  CardRun run;
  run.open(input);
  PHSTAB.dbug_cards = 1;
  PHSTAB.DBUG(1, 1) = 10.0f;
  PHSTAB.DBUG(1, 2) = -1.0f;
  InputPhase phase;
  INPR81(phase.CHCK, phase.IERR);
  phase.lines = run.finish();
  return phase;
}

std::vector<std::string> errors(const std::vector<std::string>& lines) {
  return lines_starting(lines, "      *** ERROR");
}

std::string too_many(int number, int max, const std::string& key) {
  char line[100];
  std::snprintf(line, sizeof line, "      *** ERROR CARD NO%4d: ALREADY %4d CARD(S) OF TYPE *%-4s* HAVE BEEN INPUT",
                number, max, key.c_str());
  return line;
}

const std::string kItorvi = "ITORVI\n";

// ---------------------------------------------------------------- equivalence

const std::string kCardInput =
    "TORVI\n"
    "TITLA PLATFORM IN FIFTY METRES OF WATER\n" +
    layout("MODE", 10, {{10, "0."}, {10, "1."}, {10, "1."}}) +
    "FMOD      JACKETA\n"
    "FWAV      LOADSA\n"
    "LOAD\n" +
    layout("DPTH", 10, {{10, "50."}}) +
    // Plain SEA cards: theory, current table, H, T, phase, time, increment, steps, heading.
    layout("SEA", 5, {{5, "1.2"}, {5, "1."}, {5, "12."}, {10, "10.5"}, {10, "30."}, {10, "0."},
                      {10, "15."}, {10, "-4."}, {10, "0."}}) +
    layout("SEA", 5, {{5, "1.2"}, {5, "0."}, {5, "12."}, {10, "10.5"}, {10, "30."}, {10, "0."},
                      {10, "15."}, {10, "-4."}, {10, "45."}}) +
    layout("SEA", 5, {{5, "11."}, {5, "2."}, {5, "3."}, {10, "6."}, {10, "0."}, {10, "0."},
                      {10, "10."}, {10, "-36."}, {10, "90."}}) +
    // CRNT: table, VX, VY, VZ, Z, speed, direction, mode.
    layout("CRNT", 5, {{5, "1."}, {10, "0."}, {10, "0."}, {10, "0."}, {10, "-50."}, {10, "0.5"}, {10, "30."}, {10, "0."}}) +
    layout("CRNT", 5, {{5, "1."}, {10, "0."}, {10, "0."}, {10, "0."}, {10, "0."}, {10, "1.5"}, {10, "30."}, {10, "0."}}) +
    layout("CRNT", 5, {{5, "2."}, {10, "0."}, {10, "0."}, {10, "0."}, {10, "-50."}, {10, "0.2"}, {10, "0."}, {10, "1."}}) +
    layout("CRNT", 5, {{5, "2."}, {10, "0."}, {10, "0."}, {10, "0."}, {10, "0."}, {10, "0.8"}, {10, "0."}, {10, "1."}}) +
    "END\n";

const std::string kRecordInput =
    kItorvi +
    record("EXEC", {1.0f, 0.0f, 0.0f, 1.0f}) +
    text_record(1, {"A PLATFORM IN FIFTY METRES OF WATER"}) +
    text_record(9, {"JACKETA", "LOADSA"}) +
    record("DPTH", {50.0f}) +
    // SEA: number, wave, current table, heading.
    record("SEA", {1.0f, 7.0f, 1.0f, 0.0f}) +
    record("SEA", {2.0f, 7.0f, 0.0f, 45.0f}) +
    record("SEA", {3.0f, 3.0f, 2.0f, 90.0f}) +
    // WAVE: number, theory, Airy option, stream order, wave/buoyancy flag,
    // phase/time flag, steps, H, T, initial phase, increment.
    record("WAVE", {7.0f, 1.0f, 2.0f, 0.0f, 0.0f, 1.0f, 4.0f, 12.0f, 10.5f, 30.0f, 15.0f}) +
    record("WAVE", {3.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 36.0f, 3.0f, 6.0f, 0.0f, 10.0f}) +
    // CRNT: table, mode, levels, then Z, speed, direction per level.
    record("CRNT", {1.0f, 0.0f, 2.0f, -50.0f, 0.5f, 30.0f, 0.0f, 1.5f, 30.0f}) +
    record("CRNT", {2.0f, 1.0f, 2.0f, -50.0f, 0.2f, 0.0f, 0.0f, 0.8f, 0.0f}) +
    record("IEND", {0.0f}) +
    // Nothing after IEND is read.
    record("XXXXXXXX", {0.0f});

// The fields that the cards and the records fill, as one list of numbers and
// texts, so that a difference names its field.
std::vector<std::pair<std::string, std::string>> filled_fields() {
  std::vector<std::pair<std::string, std::string>> f;
  auto add = [&f](const std::string& name, double v) { f.emplace_back(name, std::to_string(v)); };
  add("IMODE", ANCTRL.IMODE);
  add("ISETOP", ANCTRL.ISETOP);
  add("IGFSAV", ANCTRL.IGFSAV);
  add("ILFSAV", ANCTRL.ILFSAV);
  add("LOADFS", ANCTRL.LOADFS);
  add("mode count", MEMTAB.counters.mode);
  add("fmod count", MEMTAB.counters.fmod);
  add("fwav count", MEMTAB.counters.fwav);
  add("title count", INPCNT.titl_cards);
  f.emplace_back("FMOD", std::string(text_view(ANCTRL.FMOD)));
  f.emplace_back("FWAV", std::string(text_view(ANCTRL.FWAV)));
  f.emplace_back("title", std::string(text_view(ANCTRL.title[0])));
  add("depths", MEMTAB.counters.NDEPTH);
  add("depth 1", DPTHTB.depths[0]);
  add("SEA count", INPCNT.sea_cards);
  for (int n = 1; n <= 3; ++n)
    for (int c = 1; c <= 17; ++c)
      f.emplace_back("SEA(" + std::to_string(n) + "," + std::to_string(c) + ")",
                     std::to_string(INPTAB.SEA(n, c)));
  add("current tables", CURPRF.tables);
  for (int t = 1; t <= 2; ++t) {
    add("levels " + std::to_string(t), CURPRF.levels[static_cast<std::size_t>(t - 1)]);
    add("mode " + std::to_string(t), CURPRF.modes[static_cast<std::size_t>(t - 1)]);
    add("number " + std::to_string(t), CURPRF.numbers[static_cast<std::size_t>(t - 1)]);
    for (int l = 1; l <= 2; ++l)
      for (int c = 1; c <= 5; ++c)
        f.emplace_back("current(" + std::to_string(t) + "," + std::to_string(l) + "," + std::to_string(c) + ")",
                       std::to_string(CURPRF.profile(t, l, c)));
  }
  return f;
}

TEST(RecordInput, RecordsFillTheAreasAsTheirEquivalentCards) {
  const InputPhase cards = run_input(kCardInput);
  ASSERT_EQ(cards.IERR, 0) << errors(cards.lines).size();
  const auto from_cards = filled_fields();
  const InputPhase records = run_input(kRecordInput);
  EXPECT_EQ(records.IERR, 0);
  EXPECT_TRUE(errors(records.lines).empty());
  const auto from_records = filled_fields();
  ASSERT_EQ(from_cards.size(), from_records.size());
  for (std::size_t i = 0; i < from_cards.size(); ++i)
    EXPECT_EQ(from_records[i].second, from_cards[i].second) << from_cards[i].first;

  // Worked by hand: one wave serves the two SEA records that name it, each
  // with its own heading and current table; Airy option 2 gives 1.2.
  EXPECT_FLOAT_EQ(INPTAB.SEA(1, 1), 1.2f);
  EXPECT_FLOAT_EQ(INPTAB.SEA(2, 3), 12.0f);
  EXPECT_FLOAT_EQ(INPTAB.SEA(2, 9), 45.0f);
  EXPECT_FLOAT_EQ(INPTAB.SEA(1, 2), 1.0f);
  EXPECT_FLOAT_EQ(INPTAB.SEA(3, 14), 1.0f);
  EXPECT_FLOAT_EQ(INPTAB.SEA(3, 10), -3.0f);
  // Speed 1.5 toward 30 degrees: VX = 1.5 cos 30, VY = 0.75; mode -1.
  EXPECT_NEAR(CURPRF.profile(1, 2, 2), 1.299038, 1e-5);
  EXPECT_NEAR(CURPRF.profile(1, 2, 3), 0.75, 1e-6);
  EXPECT_EQ(CURPRF.modes[0], -1.0f);
  EXPECT_EQ(CURPRF.profile(2, 2, 5), 0.8f);
}

// The print of a run from the first line after its input echo on, page
// headers left out (where pages break depends on the length of the echo) and
// the descriptor numbers of the work files masked (they depend on the files
// the process opened before).
std::vector<std::string> after_input(const std::vector<std::string>& lines, const std::string& marker) {
  std::vector<std::string> tail;
  bool found = false;
  for (std::string line : lines) {
    if (line.rfind(" (IUINP,NWS,IUIDNT,MXPHYS,STATUS) : ", 0) == 0) line = test::mask_columns(line, 52, 10);
    if (found && line.rfind("1DATE:", 0) != 0 && !(tail.empty() && line.empty())) tail.push_back(line);
    if (!found && line.find(marker) != std::string::npos) found = true;
  }
  return tail;
}

TEST(RecordInput, RunOnRecordsPrintsWhatTheRunOnCardsPrintsAfterTheInput) {
  // Everything the run prints after reading its input (summaries, phases and
  // banners) is the same for both forms.
  CardRun card_run;
  const auto cards = after_input(card_run.drive(kCardInput), "***** END OF DATA INPUT");
  CardRun record_run;
  const auto records = after_input(record_run.drive(kRecordInput), "T O R V I   I N P U T   P R O C E S S O R :");
  ASSERT_FALSE(cards.empty());
  EXPECT_EQ(records, cards);
}

// ---------------------------------------------------------------- stopping

struct StopCase {
  const char* what;
  std::string records;  // after the ITORVI line
  std::string key;      // name in the card-1 message
  int depths;           // DPTH records stored before the stop
};

TEST(RecordInput, UnreadableOrUnknownRecordsStopTheReadingWithTheCardOneMessage) {
  std::vector<float> long_words(101, 1.0f);
  const std::string dpth = record("DPTH", {40.0f});
  const std::vector<StopCase> cases = {
      {"free slot name", dpth + record("XXXXXXXX", {1.0f}) + record("MOMT", {1.0f}), "XXXX", 1},
      {"name outside the table", dpth + record("BOGUS", {1.0f}) + record("MOMT", {1.0f}), "BOGU", 1},
      {"more than 100 words", dpth + record("MPRT", long_words) + record("MOMT", {1.0f}), "MPRT", 1},
      // The unreadable line is read ahead while the record before it ends:
      // that record is lost too, and the message has no name.
      {"letters in a number field", dpth + "MOMT    abc\n" + record("MUDP", {1.0f}), "    ", 0},
      {"text lines cut off by the end of the file",
       dpth + "TEXT      1.00000000E+00  0.00000000E+00  3.00000000E+00  7.20000000E+01\nONE LINE\n",
       "TEXT", 1},
      {"nothing after the ITORVI card", "", "    ", 0},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    const InputPhase phase = run_input(kItorvi + c.records);
    EXPECT_EQ(phase.IERR, -1);
    EXPECT_EQ(errors(phase.lines), std::vector<std::string>{too_many(1, 0, c.key)});
    EXPECT_EQ(MEMTAB.counters.momt, 0);  // nothing after the stop is read
    EXPECT_EQ(WAVDEF.mudp_cards, 0);
    EXPECT_EQ(MEMTAB.counters.NDEPTH, c.depths);
  }
}

TEST(RecordInput, ExactlyOneHundredWordsAndAnEndWithoutIendAreAccepted) {
  std::vector<float> words(100, 0.0f);
  words[0] = 20.0f;  // MPRT: members 20 to 30
  words[1] = 30.0f;
  const InputPhase phase = run_input(kItorvi + record("MPRT", words) + record("DPTH", {40.0f}));
  EXPECT_EQ(phase.IERR, 0);
  EXPECT_TRUE(errors(phase.lines).empty());
  EXPECT_EQ(MEMTAB.mprt_cards, 1);
  EXPECT_EQ(DPTHTB.depths[0], 40.0f);
}

TEST(RecordInput, StructureRecordsAreRefusedAndTheReadingGoesOn) {
  const InputPhase phase = run_input(kItorvi + record("NODE", {1.0f, 0.0f, 0.0f, 0.0f}) +
                                     record("DIAM", {1.0f, 2.0f}) + record("MEMB", {1.0f, 1.0f, 2.0f, 1.0f}) +
                                     record("DPTH", {40.0f}));
  EXPECT_EQ(phase.IERR, -1);
  EXPECT_EQ(errors(phase.lines),
            (std::vector<std::string>{too_many(1, 0, "NODE"), too_many(2, 0, "DIAM"), too_many(3, 0, "MEMB")}));
  EXPECT_EQ(INPCNT.node_cards + INPCNT.diam_cards + INPCNT.memb_cards, 0);
  EXPECT_EQ(DPTHTB.depths[0], 40.0f);
}

// ---------------------------------------------------------------- maxima

struct MaximumCase {
  std::string before;  // records that set the kind of load calculation
  std::string one;     // one record of the kind
  int max;
  std::string key;
  std::function<int()> count;
};

TEST(RecordInput, EveryRecordMaximumIsReachedAndTheNextRecordRefused) {
  const std::string frdo = record("FRDO", {1.0f});
  const std::string tido = record("TIDO", {1.0f});
  const std::vector<MaximumCase> cases = {
      {"", record("EXEC", {1.0f}), 1, "EXEC", [] { return MEMTAB.counters.mode; }},
      {"", tido, 1, "TIDO", [] { return MEMTAB.counters.seas; }},
      {"", record("WSPE", {1.0f, 5.0f, 8.0f}), 1, "WSPE", [] { return MEMTAB.counters.load_spec; }},
      {"", record("ERG", {0.2f}), 1, "ERG", [] { return MEMTAB.counters.erg; }},
      {"", record("WFRQ", {1.0f, 0.0f, 8.0f}), 1, "WFRQ", [] { return MEMTAB.counters.frq; }},
      {"", record("WAMP", {1.0f, 0.0f, 2.0f}), 1, "WAMP", [] { return MEMTAB.counters.amp; }},
      {"", record("DPTH", {50.0f}), 1, "DPTH", [] { return MEMTAB.counters.NDEPTH; }},
      {"", record("MOMT", {1.0f}), 1, "MOMT", [] { return MEMTAB.counters.momt; }},
      {"", record("MUDP", {-50.0f}), 1, "MUDP", [] { return WAVDEF.mudp_cards; }},
      {"", record("SELI", {3.0f}), 10, "SELI", [] { return WAVDEF.NSELI; }},
      {"", record("COEF", {-50.0f, 0.0f, 0.7f}), 10, "COEF", [] { return HDPTAB.coef_cards; }},
      {"", record("CDIA", {1.0f, 0.7f, 2.0f}), 12, "CDIA", [] { return 2 * INPCTL.cdia_cards; }},
      {"", record("MGRW", {-50.0f, 0.0f, 0.05f}), 10, "MGRW", [] { return MEMTAB.mgrw_cards; }},
      {"", record("LEG", {1.0f, 1.0f, 2.0f}), 50, "LEG", [] { return MEMTAB.leg_cards; }},
      {"", record("FLOO", {1.0f, 2.0f}), 50, "FLOO", [] { return MEMTAB.floo_cards; }},
      {"", record("ELIM", {1.0f, 2.0f}), 10, "ELIM", [] { return MEMTAB.elim_cards; }},
      {"", record("SPEC", {1.0f, 2.0f}), 300, "SPEC", [] { return MEMTAB.spec_cards; }},
      {"", record("CDIR", {1.0f, 2.0f}), 100, "CDIR", [] { return MEMTAB.cdir_cards; }},
      {"", record("MPRT", {1.0f, 2.0f}), 10, "MPRT", [] { return MEMTAB.mprt_cards; }},
      {"", record("SEA", {1.0f, 1.0f}), 100, "SEA", [] { return INPCNT.sea_cards; }},
      {frdo, record("SEA", {1.0f, 0.0f, 0.0f, 30.0f}), 30, "SEA", [] { return MEMTAB.counters.seaf; }},
      {tido, record("SEA", {1.0f, 0.0f, 1.0f, 30.0f}), 1, "SEA", [] { return MEMTAB.counters.loas; }},
      {"", record("CDRN", {1.0f, 0.0f, 1.0e5f, 1.2f}), 5, "CDRN", [] { return INPCTL.CDRG.cards; }},
      {"", record("CMKC", {1.0f, 0.0f, 10.0f, 2.0f}), 5, "CMKC", [] { return CTABS.CMAS.cards; }},
      {"", text_record(9, {"JACKET"}), 1, "TEXT", [] { return MEMTAB.counters.fmod; }},
  };
  for (const MaximumCase& c : cases) {
    SCOPED_TRACE(c.one.substr(0, 8) + " after " + c.before.substr(0, 8));
    std::string input = kItorvi + c.before;
    for (int i = 0; i <= c.max; ++i) input += c.one;
    const InputPhase phase = run_input(input);
    const int before = c.before.empty() ? 0 : 1;
    const auto refused = lines_starting(phase.lines, "      *** ERROR CARD NO");
    std::vector<std::string> too_many_lines;
    for (const std::string& line : refused)
      if (line.find("ALREADY") != std::string::npos) too_many_lines.push_back(line);
    EXPECT_EQ(too_many_lines, std::vector<std::string>{too_many(before + c.max + 1, c.max, c.key)});
    EXPECT_EQ(c.count(), c.max);
    EXPECT_EQ(phase.IERR, -1);
  }
}

TEST(RecordInput, TitleOfSixLinesAndSixthCurrentTableAreRefused) {
  InputPhase phase = run_input(kItorvi + text_record(1, {"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(errors(phase.lines), std::vector<std::string>{too_many(1, 5, "TEXT")});
  EXPECT_EQ(INPCNT.titl_cards, 0);

  std::string tables;
  for (int t = 1; t <= 6; ++t) tables += record("CRNT", {static_cast<float>(t), 1.0f, 1.0f, 0.0f, 1.0f});
  phase = run_input(kItorvi + tables);
  EXPECT_EQ(errors(phase.lines),
            std::vector<std::string>{"      *** ERROR CARD NO   6 : ALREADY  5  TABLES HAVE BEEN INPUT"});
  EXPECT_EQ(CURPRF.tables, 5);
}

// ---------------------------------------------------------------- stores

TEST(RecordInput, CurrentRecordErrors) {
  std::vector<float> levels21 = {3.0f, 1.0f, 21.0f};
  const InputPhase phase = run_input(
      kItorvi + record("CRNT", {0.0f, 1.0f, 1.0f, 0.0f, 1.0f}) +
      record("CRNT", {4.0f, 0.0f, 2.0f, 10.0f, 1.0f, 0.0f, 5.0f, 1.0f, 0.0f}) + record("CRNT", levels21) +
      record("CRNT", {4.0f, 1.0f, 1.0f, 0.0f, 1.0f}));
  EXPECT_EQ(phase.IERR, -1);
  EXPECT_EQ(errors(phase.lines),
            (std::vector<std::string>{
                "      *** ERROR CARD NO   1 : ZERO IS NOT A VALID CURRENT TABLE NUMBER",
                "      *** ERROR CARD NO   2 : THE PREVIOUS CARD INPUT DESCRIBED A CURRENT VALUE AT A HIGHER Z (TABLE NO       4.)",
                "      *** ERROR CARD NO   3 : ALREADY  20 VALUES HAVE BEEN INPUT IN THIS TABLE",
                "      *** ERROR CARD NO   4 : CURRENT TABLE NO      4. HAS ALREADY BEEN INPUT",
            }));
  EXPECT_TRUE(has_line(phase.lines, "                     CURRENT CARDS SHOULD BE PLACED IN INCREASING Z ."));
  // The level out of order stays stored; the table of 21 levels has none.
  EXPECT_EQ(CURPRF.profile(1, 2, 1), 5.0f);
  EXPECT_EQ(CURPRF.modes[0], -1.0f);
  EXPECT_EQ(CURPRF.levels[1], 0);
  EXPECT_EQ(CURPRF.tables, 2);
}

TEST(RecordInput, CoefficientRecordsBuildOneRoughnessEach) {
  std::vector<float> ten_pairs = {10.0f, 0.0f};
  for (int i = 1; i <= 10; ++i) ten_pairs.insert(ten_pairs.end(), {static_cast<float>(i), 1.0f});
  const InputPhase phase = run_input(
      kItorvi + record("CDRN", {2.0f, 0.05f, 1.0e6f, 0.7f, 1.0e5f, 1.2f}) +
      record("CDKC", {1.0f, 0.01f, 20.0f, 0.9f}) + record("CDRN", {-3.0f, 0.02f}) +
      record("CMRN", {1.0f, 0.0f, 1.0e5f, 2.0f}) + record("CMKC", ten_pairs));
  EXPECT_EQ(errors(phase.lines),
            std::vector<std::string>{"      *** ERROR CARD NO   5: ATTEMPT TO INPUT MORE THAN 9 VALUES FOR CM"});
  const CoefficientBlock& drag = INPCTL.CDRG;
  EXPECT_EQ(drag.CTID, 3);
  EXPECT_EQ(drag.roughness_count, 3);
  // After the sorting: roughness 0.01 (one pair), 0.02 (none), 0.05 (two
  // pairs in increasing argument).
  EXPECT_EQ(drag.TAB(1, 1), 0.01f);
  EXPECT_EQ(drag.pair_counts[0], 1);
  EXPECT_EQ(drag.TAB(2, 1), 0.02f);
  EXPECT_EQ(drag.pair_counts[1], 0);
  EXPECT_EQ(drag.TAB(3, 1), 0.05f);
  EXPECT_EQ(drag.pair_counts[2], 2);
  EXPECT_EQ(drag.TAB(3, 2), 1.0e5f);
  EXPECT_EQ(drag.TAB(3, 3), 1.2f);
  EXPECT_EQ(CTABS.CMAS.CTID, 3);
  EXPECT_EQ(CTABS.CMAS.roughness_count, 2);
}

TEST(RecordInput, MemberRangesAndMarineGrowth) {
  const InputPhase phase = run_input(
      kItorvi + record("MPRT", {10.0f, 5.0f, 0.0f, 1.0f, 0.0f, 2.0f, 3.0f}) +
      record("ELIM", {10.0f, 5.0f}) + record("MGRW", {0.0f, -20.0f, 0.05f, 0.01f, 1.0f, 7.0f, 2.0f}) +
      record("SPEC", {1.0f, 0.0f, 0.0f, 2.0f, 3.0f, 1.5f, 0.7f, 0.8f, 2.0f, 1.9f}));
  EXPECT_EQ(errors(phase.lines),
            (std::vector<std::string>{
                "      *** ERROR CARD NO   2: WRONG MEMBER RANGE DEFINITION, CARD TYPE *ELIM*",
                "      *** ERROR CARD NO   3: WRONG MEMBER RANGE DEFINITION, CARD TYPE *MGRW*"}));
  EXPECT_EQ(MEMTAB.MPRT.first[0], 10.0f);
  EXPECT_EQ(MEMTAB.MPRT.step[0], 1.0f);
  EXPECT_EQ(MEMTAB.MPRT.index[0], 1.0f);
  EXPECT_EQ(INPTAB.mprt_step[0], 3.0f);
  EXPECT_EQ(MEMTAB.ELIM.last[0], 5.0f);
  EXPECT_EQ(MEMTAB.MGRW(1, 2), -20.0f);
  EXPECT_EQ(MEMTAB.MGRW(1, 6), 0.0f);  // the marine-growth index and factor stay 0
  EXPECT_EQ(MEMTAB.MGRW(1, 7), 0.0f);
  EXPECT_EQ(MEMTAB.SPEC_values(1, 5), 1.9f);
}

TEST(RecordInput, ControlAndSeaRecords) {
  const InputPhase phase = run_input(
      kItorvi + record("CONS", {1.0f, 9.80665f, 0.0f, 0.0f}) +
      record("EXEC", {2.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1000.4f}) +
      record("FRDO", {2.0f, 1.0f, 1.0f, 0.0f}) +
      record("WFRQ", {3.0f, 0.0f, 12.0f, 10.0f, 8.0f}) +
      record("WAMP", {3.0f, 0.0f, 6.0f, 5.0f, 4.0f}) +
      record("SEA", {1.0f, 0.0f, 2.0f, 45.0f}) + record("DATE", {1.0f, 0.0f, 1.0f, 72.0f}) +
      "MADE ON A FRIDAY\n");
  EXPECT_EQ(phase.IERR, 0);
  EXPECT_TRUE(phase.CHCK);
  EXPECT_EQ(ANCTRL.G, 9.80665f);
  EXPECT_EQ(ANCTRL.RO, 0.0f);  // whatever the record gives
  EXPECT_EQ(ANCTRL.ISETOP, 2);
  EXPECT_TRUE(ANCTRL.formatted_loads);
  EXPECT_EQ(ANCTRL.LCINI, 1000);
  EXPECT_EQ(MEMTAB.counters.lono, 1);
  EXPECT_EQ(ANCTRL.LOADFS, 2);
  EXPECT_EQ(ANCTRL.LINMET, 2);
  EXPECT_EQ(MEMTAB.OPTI[3], 1);
  EXPECT_EQ(ANCTRL.IMASS, 1);
  EXPECT_EQ(MEMTAB.counters.mass, 1);
  EXPECT_EQ(MEMTAB.counters.opti, 1);
  EXPECT_EQ(INPTAB.FRQ[0], 3.0f);
  EXPECT_EQ(INPTAB.FRQ[3], 12.0f);
  EXPECT_EQ(INPTAB.FRQ[5], 8.0f);
  EXPECT_EQ(INPTAB.AMP[2], 4.0f);
  EXPECT_EQ(INPTAB.SEAFRQ(1, 1), 2.0f);
  EXPECT_EQ(INPTAB.SEAFRQ(1, 2), 2.0f);
  EXPECT_EQ(INPTAB.SEAFRQ(1, 3), 45.0f);
  EXPECT_TRUE(has_line(phase.lines, " MADE ON A FRIDAY"));
}

TEST(RecordInput, SimulatedSeaTakesItsSpectrumTypeAndDirectionsFromWspeAndErg) {
  const InputPhase phase = run_input(
      kItorvi + record("WSPE", {2.0f, 8.0f, 9.0f, 3.3f, 0.07f, 0.09f}) +
      record("TIDO", {1.0f, 1.0f, 1.0f, 0.0f, 1200.0f, 0.25f, 4711.0f, 300.0f, 10.0f, 100.0f, 0.5f}) +
      record("ERG", {0.1f, 0.2f, 0.4f, 0.2f, 0.1f}) + record("SEA", {1.0f, 0.0f, 2.0f, 30.0f}));
  EXPECT_EQ(phase.IERR, 0);
  EXPECT_EQ(ANCTRL.LOADFS, 3);
  EXPECT_EQ(ANCTRL.ISFSAV, 1);
  const std::array<float, 9> seasim = {1.0f, 1.0f, 2.0f, 5.0f, 0.0f, 1200.0f, 4711.0f, 0.5f, 0.0f};
  EXPECT_EQ(INPTAB.SEASIM, seasim);
  const std::array<float, 7> spectr = {8.0f, 9.0f, 0.07f, 0.09f, 0.0f, 3.3f, 2.0f};
  EXPECT_EQ(INPTAB.SPECTR, spectr);
  const std::array<float, 7> simloa = {10.0f, 100.0f, 0.5f, 2.0f, 30.0f, 1.0f, 0.0f};
  EXPECT_EQ(INPTAB.SIMLOA, simloa);
  EXPECT_EQ(INPTAB.GRID[0], 300.0f);
  EXPECT_EQ(MEMTAB.counters.grid, 1);
}

TEST(RecordInput, SeaWithoutItsWaveAndOverfullListsAreInputErrors) {
  std::vector<float> many = {61.0f, 0.0f};
  many.resize(63, 1.0f);
  const InputPhase phase = run_input(
      kItorvi + record("WAVE", {5.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 8.0f}) +
      record("SEA", {1.0f, 5.0f}) + record("SEA", {2.0f, 6.0f, 0.0f, 10.0f}) +
      record("WAVE", {6.0f, 6.0f, 0.0f, 12.0f, 0.0f, 1.0f, 1.0f, 2.0f, 8.0f}) + record("WFRQ", many) +
      record("WAMP", many));
  EXPECT_EQ(phase.IERR, -1);
  EXPECT_EQ(errors(phase.lines),
            (std::vector<std::string>{
                "      *** ERROR CARD NO   5: MORE THAN  60 VALUES GIVEN IN RECORD *WFRQ*",
                "      *** ERROR CARD NO   6: MORE THAN  60 VALUES GIVEN IN RECORD *WAMP*",
                "      *** ERROR CARD NO   2: NO WAVE RECORD DESCRIBES WAVE     5 OF THIS SEA RECORD"}));
  EXPECT_FLOAT_EQ(INPTAB.SEA(2, 1), 6.12f);  // stream function of order 12
  EXPECT_EQ(INPTAB.SEA(2, 3), 2.0f);
  EXPECT_EQ(MEMTAB.counters.frq, 0);
  EXPECT_EQ(INPTAB.FRQ[3], 0.0f);
}

// The SEA, WAVE and CRNT records are bounded as the SEA and CRNT cards: the
// heading, phase, period, time, increment, current levels and speeds at their
// bounds are taken, beyond them refused with the record and the word; a
// refused WAVE record is the one error of its SEA row.
TEST(RecordInput, SeaWaveAndCurrentRecordsAreBoundedAsTheirCards) {
  // WAVE: number, theory, Airy option, order, steps sign, phase, steps, H, T, time, increment.
  const auto wave = [](float phase, float period, float time, float increment) {
    return record("WAVE", {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, phase, 12.0f, 10.0f, period, time, increment});
  };
  struct Case {
    std::string records;
    std::string error;  // the error of record 2, empty when every record is taken
  };
  const Case cases[] = {
      {record("SEA", {1.0f, 1.0f, 0.0f, -1.0E5f}) + wave(1.0E5f, 1.0E4f, -1.0E5f, 1.0E5f), ""},
      {record("SEA", {1.0f, 1.0f, 0.0f, 1.0E5f}) + wave(-1.0E5f, 12.0f, 1.0E5f, -1.0E5f), ""},
      {record("SEA", {1.0f, 1.0f, 0.0f, 1.001E5f}) + wave(0.0f, 12.0f, 0.0f, 1.0f),
       ": SEA  VALUE 4 =  1.001E+05 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {record("SEA", {1.0f, 1.0f}) + wave(1.0E30f, 12.0f, 0.0f, 1.0f),
       ": WAVE VALUE 6 =  1.000E+30 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {record("SEA", {1.0f, 1.0f}) + wave(0.0f, 99999999.0f, 0.0f, 1.0f),
       ": WAVE VALUE 9 =  1.000E+08 EXCEEDS  1.0E+04 IN MAGNITUDE"},
      {record("SEA", {1.0f, 1.0f}) + wave(0.0f, 12.0f, -1.001E5f, 1.0f),
       ": WAVE VALUE10 = -1.001E+05 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {record("SEA", {1.0f, 1.0f}) + wave(0.0f, 12.0f, 0.0f, 3.4E38f),
       ": WAVE VALUE11 =  3.400E+38 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {record("CRNT", {1.0f, 0.0f, 2.0f, -1.0E6f, 1.0E3f, 30.0f, 1.0E6f, -1.0E3f, 0.0f}), ""},
      {record("CRNT", {1.0f, 0.0f, 2.0f, 0.0f, 1.0f, 0.0f, -1.0E30f, 1.0f, 0.0f}),
       ": CRNT VALUE 7 = -1.000E+30 EXCEEDS  1.0E+06 IN MAGNITUDE"},
      {record("CRNT", {1.0f, 1.0f, 2.0f, 0.0f, 1.0f, 0.0f, 50.0f, 99999999.0f, 0.0f}),
       ": CRNT VALUE 8 =  1.000E+08 EXCEEDS  1.0E+03 IN MAGNITUDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    const InputPhase phase = run_input(kItorvi + record("DPTH", {50.0f}) + c.records);
    if (c.error.empty()) {
      EXPECT_EQ(phase.IERR, 0);
      EXPECT_TRUE(errors(phase.lines).empty());
    } else {
      EXPECT_EQ(phase.IERR, -1);
      const std::string at = c.error.starts_with(": WAVE") ? "   3" : "   2";
      EXPECT_EQ(errors(phase.lines), std::vector<std::string>{"      *** ERROR CARD NO" + at + c.error});
    }
  }
}

TEST(RecordInput, CdiaRowsAreCountedAsCardsSoThatTheSortingFindsThem) {
  // Three rows: the count of two cards, the blank fourth row left out of the
  // sorting, the three rows in increasing diameter.
  const InputPhase phase = run_input(kItorvi + record("CDIA", {3.0f, 0.6f, 1.6f}) +
                                     record("CDIA", {1.0f, 0.8f, 2.0f}) + record("CDIA", {2.0f, 0.7f, 1.8f}));
  EXPECT_EQ(phase.IERR, 0);
  EXPECT_EQ(INPCTL.cdia_cards, 2);
  EXPECT_EQ(INPCTL.CDIA(1, 1), 1.0f);
  EXPECT_EQ(INPCTL.CDIA(2, 1), 2.0f);
  EXPECT_EQ(INPCTL.CDIA(3, 1), 3.0f);
  EXPECT_EQ(INPCTL.CDIA(3, 3), 1.6f);
  EXPECT_EQ(INPCTL.CDIA(4, 1), 0.0f);
}


// ---------------------------------------------------------------- loads file

namespace {

// The example jacket in interface mode, its model under the name part
// "MODELS\", a formatted loads file, one Airy wave of 12 phase steps on
// current table 1 (levels above the sea bed, up to above the crest). As cards:
const std::string kJacketCards =
    "TORVI\n"
    "TITLA JACKET ON A CURRENT\n" +
    layout("MODE", 10, {{10, "0."}, {10, "1."}, {10, "1."}}) +
    "FMOD      MODELS\\\n" +
    "FWAV" + std::string(46, ' ') + "FORMATTED\n" +
    "LOAD\n" +
    layout("DPTH", 10, {{10, "50."}}) +
    layout("SEA", 5, {{5, "1.1"}, {5, "1."}, {5, "10."}, {10, "12."}, {10, "0."}, {10, "0."},
                      {10, "30."}, {10, "-12."}, {10, "20."}}) +
    layout("CRNT", 5, {{5, "1."}, {10, "0."}, {10, "0."}, {10, "0."}, {10, "0."}, {10, "0.5"}, {10, "30."}, {10, "0."}}) +
    layout("CRNT", 5, {{5, "1."}, {10, "0."}, {10, "0."}, {10, "0."}, {10, "60."}, {10, "1.5"}, {10, "30."}, {10, "0."}}) +
    "END\n";

// ... and as records (EXEC word 5: the formatted loads file).
const std::string kJacketRecords =
    kItorvi +
    record("EXEC", {1.0f, 0.0f, 0.0f, 1.0f, 1.0f}) +
    text_record(1, {"A JACKET ON A CURRENT"}) +
    text_record(9, {"MODELS\\", ""}) +
    record("DPTH", {50.0f}) +
    record("SEA", {1.0f, 4.0f, 1.0f, 20.0f}) +
    record("WAVE", {4.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 12.0f, 10.0f, 12.0f, 0.0f, 30.0f}) +
    record("CRNT", {1.0f, 0.0f, 2.0f, 0.0f, 0.5f, 30.0f, 60.0f, 1.5f, 30.0f}) +
    record("IEND", {0.0f});

struct JacketRun {
  std::vector<std::string> after_input;
  std::vector<std::string> loads_file;
};

// The run's print after its input (the CPU time masked) and its loads file
// (the date and time of the DATE record's first text line masked).
JacketRun run_jacket(const std::string& input, const std::string& marker) {
  CardRun run;
  assign_text(RUNDEF.fem_type, ".FEM");  // as the program entry sets it
  std::filesystem::create_directories("MODELS");
  std::filesystem::copy_file(TORVI_EXAMPLES_DIR "/jacket/T1.FEM", "MODELS/T1.FEM");
  JacketRun out;
  for (std::string line : after_input(run.drive(input), marker)) {
    if (line.starts_with(" CPU TIME CONSUMPTION: ")) line = test::mask_rest(line, 24, "#");
    out.after_input.push_back(line);
  }
  put_outputs_in_place();  // as at the end of the run
  std::istringstream in(test::read_file("L1.FEM"));
  bool date_text = false;
  for (std::string line; std::getline(in, line);) {
    if (date_text) line = test::mask_columns(test::mask_columns(line, 19, 11), 53, 8);
    date_text = line.starts_with("DATE    ");
    out.loads_file.push_back(line);
  }
  return out;
}

}  // namespace

TEST(RecordInput, JacketOnRecordsWritesTheLoadsFileOfTheJacketOnCards) {
  const JacketRun cards = run_jacket(kJacketCards, "***** END OF DATA INPUT");
  const JacketRun records = run_jacket(kJacketRecords, "T O R V I   I N P U T   P R O C E S S O R :");
  EXPECT_TRUE(has_line(cards.after_input, " MODELS\\T1.FEM"));
  EXPECT_TRUE(has_line(cards.after_input, " P R O G R A M   N O R M A L   E N D"));
  EXPECT_EQ(records.after_input, cards.after_input);
  // The member line loads of every step are there; the files agree line by
  // line, their run dates masked.
  ASSERT_GT(cards.loads_file.size(), 100u);
  EXPECT_EQ(cards.loads_file[2].substr(0, 29), "        DATE:     ###########");
  EXPECT_GT(std::count_if(cards.loads_file.begin(), cards.loads_file.end(),
                          [](const std::string& l) { return l.starts_with("BELOAD1 "); }),
            12);
  EXPECT_EQ(records.loads_file, cards.loads_file);
}

}  // namespace
}  // namespace torvi
