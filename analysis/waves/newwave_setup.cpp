/*
 * Connects the NEWW input to the depth's NEWWAVE evaluator. EVAI83 checks the wave row and the
 * presence of NEWW input, builds a set-up call from the NEWW words and the row's height and
 * period, runs EVAKIN with IOPT 1 on wave_run.newwave, and writes its length, crest and period
 * into SEADEF. newwave_at builds point calls that rely on that set-up state, so EVAI83 must
 * succeed first.
 */
#include "analysis/waves/newwave_setup.hpp"

#include <algorithm>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/wave_run.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

constexpr float kTwoPi = 6.2831855f;

// NEWW words are numbered from 1.
float neww(std::int32_t k) { return DPTHTB.NEWW[static_cast<std::size_t>(k - 1)]; }

// Entries of the user spectrum lists, at most what the lists hold.
std::size_t user_table_size() {
  // Word 0 of OMEG holds the entry count and the entries start at index 1, so the count is clamped
  // to the stored size. A size of 51 with a count of 60 gives 50.
  const std::int32_t n = nint(DPTHTB.OMEG[0]);
  const auto stored = static_cast<std::int32_t>(DPTHTB.OMEG.size()) - 1;
  return static_cast<std::size_t>(std::clamp(n, 0, stored));
}

// The evaluator's set-up call, from copies of the NEWW words: the stretching
// depth DS A and the other words written back by the evaluator never reach
// the input record.
NewWaveCall setup_call(float A, float Tp) {
  NewWaveCall c;
  c.IDUMP = debug_level_at_least(8) ? 1 : 0;
  c.NWSPEC = nint(neww(1));
  c.NWDISP = nint(neww(2));
  c.GAMMA = neww(3);
  // Degrees to radians: 90 becomes pi/2.
  c.SALPHA = neww(6) * kTwoPi / 360.0f;
  c.US = neww(7);
  // Doppler-shifted wave numbers are requested only with a nonzero current.
  c.IDOP = c.US != 0.0f ? 1 : 0;
  // The stretching depth is a multiple of the crest: a factor of 0.5 with A = 10 gives DS = 5.
  c.DS = neww(4) * A;
  c.DELTA = neww(5);
  c.NF = 100;
  if (c.NWSPEC == 3) {
    const std::size_t n = user_table_size();
    c.XTAB = std::span<const float>(DPTHTB.OMEG).subspan(1, n);
    c.YTAB = std::span<const float>(DPTHTB.DENS).subspan(1, n);
    // The table frequencies are in rad/s; the grid limits are in Hz.
    c.FMIN = n > 0 ? c.XTAB.front() / kTwoPi : 0.0f;
    c.FMAX = n > 0 ? c.XTAB.back() / kTwoPi : 0.0f;
  } else {
    // Tp = 10 s gives a grid from 0.035 to 0.35 Hz.
    c.FMIN = 0.35f / Tp;
    c.FMAX = 3.5f / Tp;
  }
  c.GRAV = ANCTRL.G;
  c.ACREST = A;
  c.TP = Tp;
  c.DEPTH = SEADEF.DEPTH;
  return c;
}

void print_failure(std::int32_t IERR) {
  LINCNT(-6);
  print_error_return("EVAI83", IERR);
  // The cases match the codes returned by set_up below.
  switch (IERR) {
    case -1: print_block({"     ERROR CALCULATING WAVE PARAMETERS"}); break;
    case -2: print_block({"     ONLY ONE WAVE MAY BE SPECIFIED WHEN THIS WAVE THEORY IS USED"}); break;
    default:
      print_block({"     THE CARD TYPE NEWWAVE MUST BE GIVEN IN THE INPUT DECK WHEN THE NEWWAVE THEORY IS USED"});
      break;
  }
}

std::int32_t set_up(std::int32_t IWAVE) {
  if (IWAVE >= 2) return -2;
  if (MEMTAB.counters.neww <= 0) return -3;
  const float A = SEADEF.WAVE(IWAVE, wave_column::kHeight);
  NewWaveCall call = setup_call(A, SEADEF.WAVE(IWAVE, wave_column::kPeriod));
  NewWaveResult out;
  std::int32_t status = 0;
  EVAKIN(wave_run.newwave, 1, call, out, status);
  // status starts at 0 and EVAKIN leaves it unchanged on success, so any change counts as a
  // failure.
  if (status != 0) return -1;
  SEADEF.WACO(IWAVE, waco_column::kLength) = out.L;
  SEADEF.WACO(IWAVE, waco_column::kNewWaveZero2) = 0.0f;
  SEADEF.WACO(IWAVE, waco_column::kNewWaveZero3) = 0.0f;
  // The set-up call leaves XIN, TIN, OFFSET and NWPHAS at 0, so its evaluation sits at the focus
  // and ETAN is the crest A.
  SEADEF.WACO(IWAVE, waco_column::kNewWaveCrest) = out.ETAN;
  SEADEF.WACO(IWAVE, waco_column::kNewWaveZero5) = 0.0f;
  const auto i = static_cast<std::size_t>(IWAVE - 1);
  SEADEF.WCREST[i] = out.ETAN;
  SEADEF.WTROUG[i] = out.ETAN;
  // Overwritten only after the peak period has been read for the call.
  SEADEF.WAVE(IWAVE, wave_column::kPeriod) = out.TZ;
  return 0;
}

}  // namespace

void EVAI83(std::int32_t IWAVE, std::int32_t& IERR) {
  trace_entering("EVAI83", 4);
  if (debug_level_at_least(5)) print_block({edit_line("('    IWAVE=',I5)", {IWAVE})});
  const std::int32_t flag = set_up(IWAVE);
  if (flag < 0) {
    IERR = flag;
    print_failure(IERR);
    return;
  }
  if (debug_level_at_least(6)) print_block({edit_line("('    IERR=',I5)", {IERR})});
  trace_leaving("EVAI83", 4);
}

NewWaveResult newwave_at(std::int32_t IOPT, const WavePoint& point, const std::array<float, 3>& P,
                         std::int32_t& IERR) {
  // Spectrum, grid and stretching words are left at their defaults; evaluate overwrites NF, DELTA,
  // DS and NWDISP from the state.
  NewWaveCall c;
  c.IDUMP = debug_level_at_least(10) ? 1 : 0;
  c.GRAV = ANCTRL.G;
  c.ACREST = point.H;
  c.DEPTH = SEADEF.DEPTH;
  c.NWPHAS = neww(8) * kTwoPi / 360.0f;
  c.OFFSET = neww(11);
  // Horizontal position projected onto the heading direction.
  c.XIN = P[0] * point.heading_cos + P[1] * point.heading_sin;
  c.TIN = point.TIME;
  // P[2] = DEPTH gives ZJ = 0, the still-water level.
  c.ZJ = P[2] - SEADEF.DEPTH;
  c.XTAB = std::span<const float>(DPTHTB.OMEG).subspan(1, user_table_size());
  c.YTAB = std::span<const float>(DPTHTB.DENS).subspan(1, user_table_size());
  NewWaveResult out;
  EVAKIN(wave_run.newwave, IOPT, c, out, IERR);
  return out;
}

}  // namespace torvi
