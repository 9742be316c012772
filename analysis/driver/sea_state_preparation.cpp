/*
 * Turns the stored SEA card rows into the sea-state table SEAST, the shared wave table WAVE and
 * the step count NSTAT, then sets the step position of each member print request. SPRD81 clears
 * these tables and then prepares each sea state in card order. Each preparation adds one SEAST row
 * and adds its steps to NSTAT. It also reuses a matching WAVE row or appends a new one. Print
 * positions come last because they need the final NSTAT and NSEAST; errors print a line and set
 * IERR, but the preparation goes on.
 */
#include "analysis/driver/sea_state_preparation.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/wave_theory.hpp"
#include "analysis/common/print_forms.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

constexpr std::int32_t kMostSteps = 10000;

// The theory of a sea state as the preparation reads its theory field.
struct SeaTheory {
  // Nearest theory code from the decoded field. Code 1 and code 6 get extra values below, and code
  // 9 clears the wave data of its sea state.
  std::int32_t code = 0;
  std::int32_t order = 0;  // stream function only
  float option = 0.0f;     // Airy option, stream-function order, or 0
};

SeaTheory theory_of(float t) {
  SeaTheory theory;
  const WaveTheory w = decode_wave_theory(t);
  theory.code = w.nearest;
  if (theory.code == 1) {
    // The tenths of an Airy field become its option, so a field of 1.2 gives an option of about 2.
    theory.option = (t - 1.0f) * 10.0f;
  } else if (theory.code == 6) {
    theory.order = w.stream_order;
    theory.option = static_cast<float>(theory.order);
  }
  return theory;
}

// Position of the current table numbered NUMBER among the stored tables, or 0.
std::int32_t current_position(float number) {
  // Only the first 50 stored tables are searched; the first equal number wins, and the position is
  // 1-based.
  for (std::int32_t t = 1; t <= std::min(CURPRF.tables, 50); ++t)
    if (CURPRF.numbers[static_cast<std::size_t>(t - 1)] == number) return t;
  return 0;
}

// Position of the first wind profile whose index is NUMBER, or 0.
std::int32_t wind_position(float number) {
  // The negated test also rejects a NaN index, not only zero or negative ones.
  if (!(number > 0.0f)) return 0;
  for (std::int32_t r = 1; r <= std::min(MEMTAB.counters.wind, 50); ++r)
    if (DPTHTB.WIND(r, 1) == number) return r;
  return 0;
}

bool doppler_mode() {
  // Current table and heading tell wave rows apart only when all three conditions hold.
  return ANCTRL.api_switch == 1 && ANCTRL.api_doppler_option == 0 && CURPRF.tables >= 1;
}

// The row of WAVE for the sea state, a new row when none matches.
std::int32_t wave_row(const SeaTheory& theory, float H, float T, std::int32_t current, float heading) {
  const bool doppler = doppler_mode();
  // An existing row is reused when theory, height and period are exactly equal, and in Doppler
  // mode also current and heading.
  for (std::int32_t k = 1; k <= SEADEF.NWAVE; ++k) {
    const float code = SEADEF.WAVE(k, wave_column::kTheory);
    if (itrunc(code + 0.001f) != theory.code) continue;
    // Stream-function rows keep the order in hundredths, so order 5 is stored as 6.05. Then (6.05
    // - 6) * 100 + 0.001 truncates back to 5; the 0.001 keeps float error from dropping it to 4.
    if (theory.code == 6 && itrunc((code - 6.0f) * 100.0f + 0.001f) != theory.order) continue;
    if (SEADEF.WAVE(k, wave_column::kHeight) != H || SEADEF.WAVE(k, wave_column::kPeriod) != T) continue;
    if (doppler && (nint(SEADEF.WAVE(k, wave_column::kCurrentTable)) != current ||
                    SEADEF.WAVE(k, wave_column::kHeading) != heading))
      continue;
    return k;
  }
  // A new row stores current and heading even outside Doppler mode; matching ignores them there.
  const std::int32_t n = ++SEADEF.NWAVE;
  SEADEF.WAVE(n, wave_column::kTheory) = theory.code == 6 ? 6.0f + static_cast<float>(theory.order) / 100.0f
                                       : static_cast<float>(theory.code);
  SEADEF.WAVE(n, wave_column::kHeight) = H;
  SEADEF.WAVE(n, wave_column::kPeriod) = T;
  SEADEF.WAVE(n, wave_column::kCurrentTable) = static_cast<float>(current);
  SEADEF.WAVE(n, wave_column::kHeading) = heading;
  return n;
}

bool takes_wind_steps(std::int32_t j) {
  // The wind index here is the profile position set by prepare_sea_state, which is 0 when no
  // profile matched.
  return RUNCTL.SEAST(j, seast_column::kWindIndex) > 0.0f && nint(RUNCTL.SEAST(j, seast_column::kWindMethod)) == 1;
}

void prepare_sea_state(std::int32_t i, std::int32_t& IERR) {
  auto sea = [i](std::int32_t c) -> float& { return INPTAB.SEA(i, c); };
  auto seast = [i](std::int32_t c) -> float& { return RUNCTL.SEAST(i, c); };
  const SeaTheory theory = theory_of(sea(1));
  // Theory 9 also zeroes the step count in column 8, which the next lines turn into one step.
  if (theory.code == 9)
    for (std::int32_t c = 3; c <= 8; ++c) sea(c) = 0.0f;
  ++RUNCTL.NSEAST;
  seast(seast_column::kWaveBuoyancyFlag) = sea(14);
  seast(seast_column::kTheoryOption) = theory.option;
  seast(seast_column::kCurrentTable) = sea(2);
  if (sea(8) == 0.0f) sea(8) = 1.0f;
  // Each SEAST column in this range takes the SEA column one place further on.
  for (std::int32_t c = seast_column::kStepKind; c <= seast_column::kSteps; ++c) seast(c) = sea(c + 1);
  seast(seast_column::kHeading) = sea(9);
  // A 0.1 nudge comes before truncation: with NSTAT 10 and sea(8) = -5 this gives itrunc(15.1) =
  // 15.
  RUNCTL.NSTAT = itrunc(static_cast<float>(RUNCTL.NSTAT) + 0.1f + std::fabs(sea(8)));
  std::int32_t current = 0;
  if (sea(2) > 0.0f) {
    // The table number is replaced by its position, and the WAVE row match uses that position; it
    // is 0 when the table is unknown.
    current = current_position(sea(2));
    if (current > 0) {
      seast(seast_column::kCurrentTable) = static_cast<float>(current);
    } else {
      LINCNT(2);
      print_line("");
      print_line(edit_line("('    *** ERROR:UNDEFINED CURRENT TABLE NUMBER',I3,'TH CARD *SEA *')", {i}));
      IERR = -1;
    }
  }
  seast(seast_column::kKinematicsFactor) = sea(11);
  seast(seast_column::kCurrentBlockage) = sea(12);
  seast(seast_column::kCurrentStretching) = sea(13);
  seast(seast_column::kExtremePhaseCode) = sea(15);
  seast(seast_column::kWindIndex) = static_cast<float>(wind_position(sea(16)));
  seast(seast_column::kWindMethod) = sea(17);
  // Saturating: a count beyond the limit is an error either way.
  if (takes_wind_steps(i)) RUNCTL.NSTAT = RUNCTL.NSTAT > kMostSteps ? RUNCTL.NSTAT : RUNCTL.NSTAT + 2;
  // This runs after the current is resolved, because Doppler matching compares table positions.
  seast(seast_column::kWaveRow) = static_cast<float>(wave_row(theory, sea(3), sea(4), current, sea(9)));
  // The prepared columns are copied only after every source column has been set.
  for (std::int32_t c = seast_column::kPreparedStepKind; c <= seast_column::kPreparedSteps; ++c)
    seast(c) = seast(c - seast_column::kPreparedCopyOffset);
}

// The step position of member print request M: a step position, or one of
// the group codes after NSTAT (all steps of a sea state; all sea states and
// steps; one step of every sea state). Left alone when nothing matches.
void print_position(std::int32_t m) {
  const std::size_t e = static_cast<std::size_t>(m - 1);
  // Sea-state and step numbers are truncated after a 0.1 nudge, so a value of 0 or less means
  // "all".
  const std::int32_t s = itrunc(INPTAB.mprt_sea_state[e] + 0.1f);
  const std::int32_t u = itrunc(INPTAB.mprt_step[e] + 0.1f);
  float& target = MEMTAB.XMPRT[e];
  const std::int64_t nstat = RUNCTL.NSTAT;
  const std::int64_t nseast = RUNCTL.NSEAST;
  std::int32_t position = 0;
  // Positions count from 1 through the steps of each sea state in order.
  for (std::int32_t j = 1; j <= nseast; ++j) {
    const std::int32_t steps = itrunc(std::fabs(RUNCTL.SEAST(j, seast_column::kSteps)) + 0.1f);
    for (std::int32_t step = 1; step <= steps; ++step) {
      ++position;
      // Later matches overwrite earlier ones. With NSTAT 20 and NSEAST 3: s=2, u=0 gives 22; s=0,
      // u=0 gives 24; s=0, u=2 gives 26, but only if some sea state has at least 2 steps.
      if (s >= 1 && u >= 1 && j == s && step == u) target = static_cast<float>(position);
      if (s >= 1 && u <= 0 && j == s) target = static_cast<float>(nstat + s);
      if (s <= 0 && u <= 0) target = static_cast<float>(nstat + nseast + 1);
      if (s <= 0 && u >= 1 && step == u) target = static_cast<float>(nstat + nseast + 1 + u);
      // After each step of a sea state that takes wind steps, the position moves 2 further.
      if (takes_wind_steps(j)) position += 2;
    }
  }
}

void print_inputs(std::int32_t seas) {
  print_block({"    WITH COMMON INPUT PARAMETERS:", "    SEA:"});
  for (std::int32_t i = 1; i <= seas; ++i) {
    std::string line = edit_line("(1X,I4)", {i});
    for (std::int32_t c = 1; c <= 9; ++c) line += edit_line("(G11.4)", {INPTAB.SEA(i, c)});
    print_block({line});
  }
}

void print_outputs() {
  print_block({"    WITH COMMON OUTPUT PARAMETERS:", "    SEAST:"});
  for (std::int32_t i = 1; i <= RUNCTL.NSEAST; ++i) {
    std::string line = edit_line("(1X,I4)", {i});
    for (std::int32_t c = 1; c <= 9; ++c) line += edit_line("(G11.4)", {RUNCTL.SEAST(i, c)});
    print_block({line});
  }
  print_block({"    WAVE:"});
  for (std::int32_t k = 1; k <= SEADEF.NWAVE; ++k)
    print_block({edit_line("(1X,I4,3G11.4)", {k, SEADEF.WAVE(k, wave_column::kTheory), SEADEF.WAVE(k, wave_column::kHeight),
                                               SEADEF.WAVE(k, wave_column::kPeriod)})});
}

// Must run before the preparations, since they increment these counts and wave_row searches rows
// up to NWAVE.
void clear_tables() {
  RUNCTL.NSEAST = 0;
  RUNCTL.NSTAT = 0;
  SEADEF.NWAVE = 0;
  SIMCTL.CRSTMX = 0.0f;
  for (std::int32_t i = 1; i <= kSeaStates; ++i)
    for (std::int32_t c = 1; c <= seast_column::kHeading; ++c) RUNCTL.SEAST(i, c) = 0.0f;
  for (std::int32_t k = 1; k <= 50; ++k) {
    for (std::int32_t c = 1; c <= wave_column::kPeriod; ++c) SEADEF.WAVE(k, c) = 0.0f;
    SEADEF.WCREST[static_cast<std::size_t>(k - 1)] = 0.0f;
    SEADEF.WTROUG[static_cast<std::size_t>(k - 1)] = 0.0f;
  }
}

}  // namespace

void SPRD81(std::int32_t& IERR) {
  trace_entering("SPRD81", 3);
  // A card count outside the table is clamped to 0 or kSeaStates.
  const std::int32_t seas = std::clamp(INPCNT.sea_cards, 0, kSeaStates);
  if (debug_level_at_least(4)) print_inputs(seas);
  clear_tables();
  for (std::int32_t i = 1; i <= seas; ++i) prepare_sea_state(i, IERR);
  if (RUNCTL.NSTAT > kMostSteps) {
    LINCNT(2);
    print_line("");
    print_line(edit_line("('    *** ERROR: TOTAL NUMBER OF TIME STEPS TOO LARGE',' NSTAT=',I8)",
                         {RUNCTL.NSTAT}));
    IERR = -1;
  }
  // NSTAT0 keeps the count, including the saturated value when the limit was passed.
  RUNCTL.NSTAT0 = RUNCTL.NSTAT;
  // With too many steps the run stops after the input phase: the walk over
  // all steps for the print positions is of no use then, and could be long.
  if (RUNCTL.NSEAST > 0 && RUNCTL.NSTAT <= kMostSteps)
    for (std::int32_t m = 1; m <= std::min(MEMTAB.mprt_cards, kMemberRangeRows); ++m) print_position(m);
  trace_leaving("SPRD81", 3);
  if (debug_level_at_least(5)) print_outputs();
}

}  // namespace torvi
