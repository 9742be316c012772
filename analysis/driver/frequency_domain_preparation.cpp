/*
 * Turns the SEAF, FRQ, AMP and SPECTR input into the frequency-domain tables. SPRF81 clears the
 * frequency, amplitude and sea-state tables and takes the linearisation method from the first SEAF
 * value. Under method 1 the spectrum words are taken first, and a refused spectrum type stops the
 * preparation there. Otherwise prepare fills the sea-state rows, the frequencies, the state count
 * NSTAT and the amplitudes, then the member print positions. An error prints its lines and sets
 * IERR to -1, but the remaining steps still run, so every error of a call is printed.
 */
#include "analysis/driver/frequency_domain_preparation.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

constexpr std::int32_t kMostStates = 960;
constexpr float kTwoPi = 6.2831855f;
constexpr float kSmall = 1.0E-6f;

// Maps the 1-based word numbers of the input tables to 0-based positions.
std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i - 1); }
float spectr(std::int32_t w) { return INPTAB.SPECTR[at(w)]; }
float frq(std::int32_t w) { return INPTAB.FRQ[at(w)]; }
// Holds the SEAF count to the 30 rows the card allows; a negative count gives no rows.
std::int32_t seaf_rows() { return std::clamp(MEMTAB.counters.seaf, 0, 30); }

void clear_tables() {
  SIMCTL.WAVAMP.fill(0.0f);
  SIMCTL.WAVFRQ.fill(0.0f);
  for (std::int32_t i = 1; i <= kSeaStates; ++i)
    for (std::int32_t c = 1; c <= seastf_column::kCleared; ++c) RUNCTL.SEASTF()(i, c) = 0.0f;
}

// Sets IERR without returning early, so the caller goes on and can report further errors in the
// same call.
void error_lines(std::initializer_list<std::string_view> lines, std::int32_t& IERR) {
  LINCNT(-static_cast<std::int32_t>(lines.size()));
  print_block(lines);
  IERR = -1;
}

// The spectrum words; false for a spectrum type that has no place here.
bool take_spectrum(std::int32_t& IERR) {
  auto gen = SEADEF.WAVGEN();
  gen(9) = spectr(1);
  gen(10) = spectr(2);
  gen(3) = spectr(7);
  // Adding 0.1 before truncating takes a stored 1.95 or 1.9999 as type 2 rather than 1.
  const std::int32_t ISPECT = itrunc(spectr(7) + 0.1f);
  const float defaults[] = {0.07f, 0.09f, 0.0081f, 3.3f};
  for (std::int32_t w = 0; w < 4; ++w) {
    const float v = spectr(3 + w);
    // Only for type 2, a value below 1E-6 in SPECTR words 3 to 6 takes its default. For example,
    // SPECTR(6) = 0 gives WAVGEN(14) = 3.3.
    gen(11 + w) = ISPECT == 2 && v < kSmall ? defaults[w] : v;
  }
  // The words are already written when the type is checked, so a refused type still leaves them in
  // WAVGEN.
  if (ISPECT == 1 || ISPECT == 2) return true;
  error_lines({"", "  ***ERROR IN SUBROUTINE SPRF81:", "     ISPECT SHOULD BE EQUAL TO 1 OR 2, ",
               edit_line("('     BUT ARE NOW ',I3)", {ISPECT})},
              IERR);
  return false;
}

// Returns the 1-based position of the first of at most 50 stored tables whose number equals the
// given value exactly, or 0 when none does.
std::int32_t current_position(float number) {
  for (std::int32_t t = 1; t <= std::min(CURPRF.tables, 50); ++t)
    if (CURPRF.numbers[at(t)] == number) return t;
  return 0;
}

void sea_states(std::int32_t& IERR) {
  RUNCTL.NSEAST = seaf_rows();
  for (std::int32_t i = 1; i <= RUNCTL.NSEAST; ++i) {
    auto& t = RUNCTL.SEASTF();
    // Column 3 takes the current-table number from SEAFRQ column 2. A positive number is replaced
    // by its table position: number 7 held third becomes 3.0. A value of 0 or below means no
    // current and stays as it is.
    t(i, 3) = INPTAB.SEAFRQ(i, 2);
    if (t(i, 3) > 0.0f) {
      const std::int32_t p = current_position(t(i, 3));
      if (p > 0) {
        t(i, 3) = static_cast<float>(p);
      } else {
        error_lines({"", edit_line("('    *** ERROR:UNDEFINED CURRENT TABLE NUMBER',I3,'TH CARD *SEAFRQ *')", {i})},
                    IERR);
      }
    }
    // Column 7 holds the frequency count as the FRQ card gives it.
    t(i, 7) = frq(1);
    t(i, 8) = INPTAB.SEAFRQ(i, 3);
  }
}

// A period of 1E-6 or less gives frequency 0 instead of a division.
float angular(float period) { return period > kSmall ? kTwoPi / period : 0.0f; }

// The NOMG angular frequencies: evenly spaced when the second period is the
// shorter, else one per listed period. A single frequency over a range is the
// first one. At most the 60 frequencies the tables hold are written.
void frequencies(std::int32_t NOMG) {
  auto& w = SIMCTL.WAVFRQ;
  w[0] = frq(1);
  w[1] = angular(frq(2));
  w[2] = angular(frq(3));
  // Word 1 keeps the count and words 2 and 3 the range ends; frequencies start at word 4. Periods
  // 10 and 5 with NOMG 3 give 0.628, 0.942 and 1.257.
  const float delta = w[2] - w[1];
  // A NOMG above 60 still writes 60 frequencies; prepare reports the excess afterwards.
  const std::int32_t n = std::min(NOMG, kFrequencies);
  for (std::int32_t k = 1; k <= n; ++k) {
    const std::size_t word = at(3 + k);
    if (delta > kSmall) {
      w[word] = NOMG == 1 ? w[1] : w[1] + static_cast<float>(k - 1) * delta / static_cast<float>(NOMG - 1);
    } else {
      w[word] = angular(frq(3 + k));
    }
  }
}

void amplitudes(std::int32_t NOMG) {
  SIMCTL.CRSTMX = 0.0f;
  const std::int32_t n = std::min(NOMG, kFrequencies);
  for (std::int32_t k = 1; k <= n; ++k) {
    float& a = SIMCTL.WAVAMP[at(k)];
    // Method 1 gives unit amplitudes and method 2 gives half the AMP value. Any other method
    // leaves the cleared 0. CRSTMX ends as the largest amplitude.
    if (ANCTRL.LINMET == 1) a = 1.0f;
    if (ANCTRL.LINMET == 2) a = 0.5f * INPTAB.AMP[at(k)];
    SIMCTL.CRSTMX = std::max(SIMCTL.CRSTMX, a);
  }
}

// The position of member print request M among sea states and frequencies,
// or a group code after NSTAT; left alone when nothing matches.
void print_position(std::int32_t m, std::int32_t NOMG) {
  const std::int32_t s = itrunc(INPTAB.mprt_sea_state[at(m)] + 0.1f);
  const std::int32_t u = itrunc(INPTAB.mprt_step[at(m)] + 0.1f);
  const std::int32_t nstat = RUNCTL.NSTAT;
  const std::int32_t nseast = RUNCTL.NSEAST;
  float& target = MEMTAB.XMPRT[at(m)];
  // The four cases exclude one another. With NSTAT 12, NSEAST 3 and NOMG 4: s 2, u 3 gives 7; s 2,
  // u 0 gives 14; s 0, u 0 gives 16; s 0, u 2 gives 18.
  if (s >= 1 && u >= 1 && s <= nseast && u <= NOMG) target = static_cast<float>((s - 1) * NOMG + u);
  if (s >= 1 && u <= 0 && s <= nseast && NOMG >= 1) target = static_cast<float>(nstat + s);
  if (s <= 0 && u <= 0 && nseast >= 1 && NOMG >= 1) target = static_cast<float>(nstat + nseast + 1);
  if (s <= 0 && u >= 1 && u <= NOMG && nseast >= 1) target = static_cast<float>(nstat + nseast + 1 + u);
}

std::string values_line(std::string_view label, const float* first, std::int32_t n) {
  std::string line(label);
  for (std::int32_t i = 0; i < n; ++i) line += edit_line("(G11.4)", {first[i]});
  return line;
}

void print_inputs() {
  print_block({"    WITH COMMON INPUT PARAMETERS:"});
  for (std::int32_t i = 1; i <= seaf_rows(); ++i) {
    const float row[] = {INPTAB.SEAFRQ(i, 1), INPTAB.SEAFRQ(i, 2), INPTAB.SEAFRQ(i, 3)};
    print_block({values_line("    SEAFRQ:", row, 3)});
  }
  print_block({values_line("    FRQ   :", INPTAB.FRQ.data(), 33), values_line("    AMP   :", INPTAB.AMP.data(), 30),
               values_line("    SPECTR:", INPTAB.SPECTR.data(), 7)});
}

void print_outputs(std::int32_t NOMG) {
  print_block({"    WITH COMMON OUTPUT PARAMETERS:", edit_line("('    LINMET=',I5)", {ANCTRL.LINMET})});
  for (std::int32_t i = 1; i <= RUNCTL.NSEAST; ++i) {
    float row[8];
    for (std::int32_t c = 1; c <= 8; ++c) row[c - 1] = RUNCTL.SEASTF()(i, c);
    print_block({values_line("    SEASTF:", row, 8)});
  }
  const std::int32_t n = std::clamp(NOMG, 0, kFrequencies);
  print_block({values_line("    WAVFRQ:", SIMCTL.WAVFRQ.data(), n + 3), values_line("    WAVAMP:", SIMCTL.WAVAMP.data(), n)});
  print_block({values_line("    WAVGEN:", SEADEF.WAVGEN().words.data(), 20)});
  const auto& p = MEMTAB.MPRT;
  for (std::int32_t m = 1; m <= std::min(MEMTAB.mprt_cards, kMemberRangeRows); ++m) {
    const std::size_t k = at(m);
    const float row[] = {p.first[k], p.last[k], p.step[k], p.type[k], p.index[k], MEMTAB.XMPRT[k]};
    print_block({values_line("    XMPRT :", row, 6)});
  }
}

// The sea states, the frequencies (refused above their limits), the number
// of states and the amplitudes, then the position print of each MPRT card.
// Returns the number of frequencies.
std::int32_t prepare(std::int32_t& IERR) {
  sea_states(IERR);
  // The frequencies are written before NOMG is checked, which the cap in frequencies allows.
  const std::int32_t NOMG = itrunc(frq(1) + 0.1f);
  frequencies(NOMG);
  if (NOMG > kFrequencies) {
    error_lines({"", edit_line("('    *** ERROR *** NUMBER OF FREQUENCIES NOMG=',I8,' IS LARGER THAN',I3)",
                               {NOMG, kFrequencies})},
                IERR);
  }
  // The product is formed in 64 bits and clamped, so a huge count still fits the int32 field and
  // prints in the message.
  const std::int64_t states = static_cast<std::int64_t>(RUNCTL.NSEAST) * NOMG;
  RUNCTL.NSTAT = static_cast<std::int32_t>(std::clamp<std::int64_t>(states, -99999999, 99999999));
  RUNCTL.NSTAT0 = RUNCTL.NSTAT;
  if (RUNCTL.NSTAT > kMostStates) {
    error_lines({"", "    *** ERROR *** NUMBER OF SEASTATES TIMES FREQUENCIES IS TOO LARGE",
                 edit_line("('      NSTAT=',I4,'   NSEAST=',I4,'   NOMG=',I4)", {RUNCTL.NSTAT, RUNCTL.NSEAST, NOMG})},
                IERR);
  }
  amplitudes(NOMG);
  // Positions are computed only when both limits hold, since they are derived from NSTAT and NOMG.
  if (NOMG <= kFrequencies && RUNCTL.NSTAT <= kMostStates)
    for (std::int32_t m = 1; m <= std::min(MEMTAB.mprt_cards, kMemberRangeRows); ++m) print_position(m, NOMG);
  return NOMG;
}

}  // namespace

void SPRF81(std::int32_t& IERR) {
  trace_entering("SPRF81", 3);
  if (debug_level_at_least(4)) print_inputs();
  clear_tables();
  ANCTRL.LINMET = itrunc(INPTAB.SEAFRQ(1, 1) + 0.1f);
  std::int32_t NOMG = 0;
  // For methods other than 1 the spectrum words are not taken. A refused spectrum leaves NOMG 0,
  // so the output print shows no frequencies.
  if (ANCTRL.LINMET != 1 || take_spectrum(IERR)) NOMG = prepare(IERR);
  trace_leaving("SPRF81", 3);
  if (debug_level_at_least(5)) print_outputs(NOMG);
}

}  // namespace torvi
