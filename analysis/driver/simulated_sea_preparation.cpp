/*
 * Prepares the one simulated sea state of a time-domain run by copying and checking input words
 * from the INPTAB tables into the shared WAVGEN, SEASTS, WAVFRQ, WAVAMP and RUNCTL words. SPRS81
 * runs the steps in a fixed order. It clears the outputs, fills the spectrum and direction words,
 * and for a user spectrum (ISPECT 3) replaces WAVGEN 9 and 10 with the table's own moments. It
 * then stores the series exponent in WAVGEN 15 and fills the simulation area, the load simulation
 * words, the current table index and the save switches. Each later step writes over zeros left by
 * the first.
 */
#include "analysis/driver/simulated_sea_preparation.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/simulation_spectra.hpp"
#include "platform/conversions.hpp"

namespace torvi {

namespace {

constexpr float kSmall = 1.0E-6f;

// Input and output words are numbered from 1 as on the cards, so word 1 is index 0.
std::size_t at(std::int32_t word) { return static_cast<std::size_t>(word - 1); }
float seasim(std::int32_t w) { return INPTAB.SEASIM[at(w)]; }
float spectr(std::int32_t w) { return INPTAB.SPECTR[at(w)]; }
float simloa(std::int32_t w) { return INPTAB.SIMLOA[at(w)]; }

// Resets the outputs to a single sea state (NSEAST 1) with zero words. The later steps only fill
// the words their input gives, so anything they skip stays 0.
void clear_outputs() {
  RUNCTL.NSEAST = 1;
  auto gen = SEADEF.WAVGEN();
  auto sts = RUNCTL.SEASTS();
  for (std::int32_t w = 1; w <= 20; ++w) {
    gen(w) = 0.0f;
    sts(w) = 0.0f;
  }
  std::fill_n(SIMCTL.WAVFRQ.begin(), 33, 0.0f);
  std::fill_n(SIMCTL.WAVAMP.begin(), 30, 0.0f);
}

// WAVGEN 1 to 8 take SEASIM 1 to 8, and WAVGEN 22 takes the given time step SEASIM 9. NELDIR is
// SEASIM 4 read as the integer part of v + 0.1. Above 1 it copies ERG 1 to 5 into WAVGEN 16 to 20.
// At exactly 1 it sets only WAVGEN 16 to 1. At 0 the words stay 0.
void directions_and_spectrum(std::int32_t ISPECT) {
  auto gen = SEADEF.WAVGEN();
  for (std::int32_t w = 1; w <= 8; ++w) gen(w) = seasim(w);
  gen(22) = seasim(9);
  const std::int32_t NELDIR = itrunc_nudged(seasim(4), 0.1f);
  if (NELDIR > 1) {
    for (std::int32_t w = 1; w <= 5; ++w) gen(15 + w) = INPTAB.ERG[at(w)];
  } else if (NELDIR == 1) {
    gen(16) = 1.0f;
  }
  gen(9) = spectr(1);
  gen(10) = spectr(2);
  // SPECTR 3 to 6 go to WAVGEN 11 to 14.
  for (std::int32_t w = 3; w <= 6; ++w) gen(8 + w) = spectr(w);
  // For ISPECT 2, each of WAVGEN 11 to 14 that is below 1.0E-6 takes its default in order: 11
  // takes 0.07, 12 takes 0.09, 13 takes 0.0081 and 14 takes 3.3.
  if (ISPECT == 2) {
    const float defaults[4] = {0.07f, 0.09f, 0.0081f, 3.3f};
    for (std::int32_t w = 11; w <= 14; ++w)
      if (gen(w) < kSmall) gen(w) = defaults[w - 11];
  }
}

// The user spectrum, frequencies in rad/s as given; a range is spread
// evenly over the count. At most 60 frequencies fit the tables.
void user_spectrum() {
  // FRQ[0] holds the count, FRQ[1] and FRQ[2] the range ends, and the frequencies start at FRQ[3],
  // so n + 3 words are copied. A negative count gives 0.
  const std::int32_t n = std::clamp(itrunc_nudged(INPTAB.FRQ[0], 0.1f), 0, kFrequencies);
  auto& frq = SIMCTL.WAVFRQ;
  std::copy_n(INPTAB.FRQ.begin(), n + 3, frq.begin());
  std::copy_n(INPTAB.AMP.begin(), n, SIMCTL.WAVAMP.begin());
  // A range is spread only when it is positive and holds more than one frequency, which keeps n -
  // 1 off zero. With FRQ = {5, 0.2, 1.0, ...} the step is 0.8 / 4 = 0.2, giving frequencies 0.2,
  // 0.4, 0.6, 0.8 and 1.0 at indices 3 to 7.
  if (frq[2] - frq[1] > kSmall && n > 1) {
    const float step = (frq[2] - frq[1]) / static_cast<float>(n - 1);
    for (std::int32_t k = 1; k <= n; ++k) frq[at(3 + k)] = frq[1] + static_cast<float>(k - 1) * step;
  }
  // The sea is generated from this table, so its height and period are the
  // table's own, not those of a SPEC card: the crest level of the member
  // loops and the levels of the grid follow from them.
  const SpectrumMoments m = tabulated_moments(user_spectrum_table(frq, SIMCTL.WAVAMP));
  auto gen = SEADEF.WAVGEN();
  // These overwrite the SPECTR values that directions_and_spectrum just stored, so SPRS81 must
  // call this step after that one.
  gen(9) = m.HS;
  gen(10) = m.TZ;
}

// The corners of the regular pentagon of circumradius RADMAX about the
// origin, from the vertex at 200 degrees in steps of -72 degrees.
void simulation_area() {
  auto sts = RUNCTL.SEASTS();
  const float radius = INPTAB.GRID[0];
  constexpr float kDegree = 3.1415927f / 180.0f;
  // The corners lie at 200, 128, 56, -16 and -88 degrees. With RADMAX 100 the first corner is (100
  // cos 200 deg, 100 sin 200 deg), about (-93.97, -34.20). Each corner's x and y take two
  // consecutive words.
  for (std::int32_t c = 0; c < 5; ++c) {
    const float angle = (200.0f - 72.0f * static_cast<float>(c)) * kDegree;
    sts(seasts_word::kXYCORN + 2 * c) = radius * std::cos(angle);
    sts(seasts_word::kXYCORN + 1 + 2 * c) = radius * std::sin(angle);
  }
  sts(seasts_word::kGRIDDX) = INPTAB.GRID[1];
}

void load_simulation(std::int32_t ISPECT) {
  auto sts = RUNCTL.SEASTS();
  sts(seasts_word::kRotation) = simloa(5);
  // A user spectrum (ISPECT 3) leaves the SEASTS height and period at 0 from clear_outputs, since
  // its SPECTR words are not its own.
  if (ISPECT <= 2) {
    sts(seasts_word::kHS) = spectr(1);
    sts(seasts_word::kTZ) = spectr(2);
  }
  sts(seasts_word::kSIMTIM) = simloa(2);
  sts(seasts_word::kLoadTimeStep) = simloa(3);
  // A missing or negative start time gives 0.
  sts(seasts_word::kLoadStart) = simloa(1) > kSmall ? simloa(1) : 0.0f;
  // NSTAT is set only when both length and increment are given; otherwise it keeps its earlier
  // value. For example, 100 / 0.3 = 333.33 gives 333 steps, while 600 / 0.5 gives 1200, where the
  // 1.0E-6 guards a quotient that float division leaves just short of a whole number.
  if (simloa(2) > kSmall && simloa(3) > kSmall) {
    RUNCTL.NSTAT = itrunc(simloa(2) / simloa(3) + kSmall);
    RUNCTL.NSTAT0 = RUNCTL.NSTAT;
    sts(seasts_word::kLoadSteps) = static_cast<float>(RUNCTL.NSTAT);
  }
}

// Replaces the table number from SIMLOA 4 by its 1-based position among the first 50 or fewer
// CURPRF tables. With numbers {10, 20}, the number 20 becomes 2. A number of 0 or less is stored
// as given and not looked up. The match is exact float equality. Without a match the word keeps
// the user's number.
void current_table(std::int32_t& IERR) {
  auto sts = RUNCTL.SEASTS();
  const float number = simloa(4);
  sts(seasts_word::kCurrentTable) = number;
  if (number <= 0.0f) return;
  const std::int32_t tables = std::clamp(CURPRF.tables, 0, 50);
  for (std::int32_t t = 1; t <= tables; ++t) {
    if (CURPRF.numbers[at(t)] == number) {
      sts(seasts_word::kCurrentTable) = static_cast<float>(t);
      return;
    }
  }
  print_block({"", "    *** ERROR:UNDEFINED CURRENT TABLE NUMBER ON LOASIM CARD"});
  IERR = -1;
}

// LOACON and MEMCON come from SIMLOA 6 and 7. When neither is requested, ILFSAV is turned off.
// When ILFSAV is 0, whether given so or turned off here, a LOACON or MEMCON of 1 is dropped to 0.
// Other values such as 3 are kept. With LOACON 1, MEMCON 0 and ILFSAV 1, all three stay as given.
void save_switches() {
  std::int32_t LOACON = itrunc_nudged(simloa(6), 0.1f);
  std::int32_t MEMCON = itrunc_nudged(simloa(7), 0.1f);
  std::int32_t& ILFSAV = ANCTRL.ILFSAV;
  if (LOACON == 0 && MEMCON == 0 && ILFSAV > 0) ILFSAV = 0;
  if (ILFSAV == 0 && LOACON == 1) LOACON = 0;
  if (LOACON == 0 && MEMCON == 0 && ILFSAV > 0) ILFSAV = 0;
  if (ILFSAV == 0 && MEMCON == 1) MEMCON = 0;
  auto sts = RUNCTL.SEASTS();
  sts(seasts_word::kLOACON) = static_cast<float>(LOACON);
  sts(seasts_word::kMEMCON) = static_cast<float>(MEMCON);
  // MEMCON 3 marks in XMPRT each MPRT entry whose sea-state word reads as 1 or more.
  if (MEMCON != 3) return;
  const std::int32_t entries = std::clamp(MEMTAB.mprt_cards, 0, kMemberRangeRows);
  for (std::int32_t e = 0; e < entries; ++e)
    if (itrunc_nudged(INPTAB.mprt_sea_state[static_cast<std::size_t>(e)], 0.1f) > 0)
      MEMTAB.XMPRT[static_cast<std::size_t>(e)] = 1.0f;
}

// Prints the label, then the values six to a line in G13.5 after four blanks. Twenty words print
// as lines of 6, 6, 6 and 2. An empty span prints the label alone.
void print_words(std::string_view label, std::span<const float> words) {
  print_block({label});
  for (std::size_t i = 0; i < words.size(); i += 6) {
    std::string line = "    ";
    for (std::size_t j = i; j < std::min(words.size(), i + 6); ++j) line += edit_line("(G13.5)", {words[j]});
    print_block({line});
  }
}

void print_input() {
  print_block({"    WITH COMMON INPUT PARAMETERS:"});
  print_words("    SEASIM:", std::span<const float>(INPTAB.SEASIM).first(8));
  print_words("    SPECTR:", INPTAB.SPECTR);
  print_words("    ERG:   ", INPTAB.ERG);
  print_words("    GRID:  ", INPTAB.GRID);
  print_words("    FRQ:   ", std::span<const float>(INPTAB.FRQ).first(33));
  print_words("    AMP:   ", std::span<const float>(INPTAB.AMP).first(30));
  print_words("    SIMLOA:", INPTAB.SIMLOA);
}

void print_output() {
  const std::span<const float> sts = RUNCTL.SEAST.words;
  const std::span<const float> gen = SEADEF.WAVE.words;
  print_block({"    WITH COMMON OUTPUT PARAMETERS:"});
  print_words("    SEASTS:", sts.first(10));
  print_words("    XYCORN:", sts.subspan(10, 10));
  print_words("    WAVGEN:", gen.first(20));
  print_words("    WAVFRQ:", std::span<const float>(SIMCTL.WAVFRQ).first(33));
  print_words("    WAVAMP:", std::span<const float>(SIMCTL.WAVAMP).first(30));
}

}  // namespace

// LENGTH 600 with DT 0.5 gives k = 1200 and ln 1200 / ln 2 = 10.23, so n = 10. Since 600 > 0.5 *
// 1024, n is raised to 11, which is 2048 steps. LENGTH 512 gives k = 1024, n = 10 and no raise.
// The clamp to 30 keeps 2^n within float range.
std::int32_t series_exponent(float LENGTH, float DT, float LN2) {
  const float steps = LENGTH / DT + 1.0E-6f;
  const std::int32_t k = steps >= 1073741824.0f ? 1073741824 : std::max(itrunc(steps), 0);
  std::int32_t n = k >= 1 ? itrunc(std::log(static_cast<float>(k)) / LN2 + 1.0E-6f) : 0;
  n = std::clamp(n, 0, 30);
  if (LENGTH > DT * std::ldexp(1.0f, n)) ++n;
  return n;
}

void SPRS81(std::int32_t& IERR) {
  trace_entering("SPRS81", 3);
  if (debug_level_at_least(4)) print_input();
  clear_outputs();
  const std::int32_t ISPECT = itrunc_nudged(seasim(3), 0.1f);
  directions_and_spectrum(ISPECT);
  if (ISPECT == 3) user_spectrum();
  // Without SEASIM 9 the step is half of SEASIM 8, so SEASIM 8 = 1.0 gives a step of 0.5.
  const float dt = seasim(9) >= kSmall ? seasim(9) : 0.5f * seasim(8);
  SEADEF.WAVGEN()(15) = static_cast<float>(series_exponent(seasim(6), dt, 0.6931472f));
  simulation_area();
  load_simulation(ISPECT);
  // IERR is only ever set to -1 here, so the caller's value passes through when the table is
  // found.
  current_table(IERR);
  save_switches();
  if (trace_leaving("SPRS81", 3) && debug_level_at_least(5)) print_output();
}

}  // namespace torvi
