// The input checks that protect the tables of the later phases. The
// summaries make them in their sections; when a negative phase-10 debug level
// skips the summaries, the input processor runs them here so that no debug
// setting lets a bad value reach a table. The values that the computation
// cannot take are checked here alone, whatever the debug level.
#include <algorithm>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/areas/wave_theory.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/input_summaries.hpp"
#include "analysis/driver/load_summary_sections.hpp"
#include "analysis/driver/summary_forms.hpp"
#include "analysis/driver/summary_structure.hpp"

namespace torvi {

namespace {

// Below this a period gives the frequency-domain preparation no frequency.
constexpr float kSmallPeriod = 1.0E-6f;

std::int32_t sea_rows() { return std::min(INPCNT.sea_cards, kSeaStates); }

// Theories whose wave is made from its period: Airy, Stokes fifth order,
// stream function, cnoidal and NEWWAVE (whose period is the spectrum's peak
// period). A calm sea has none.
bool needs_period(const WaveTheory& w) {
  return w.index == 1 || w.index == 5 || w.index == 6 || w.index == 7 || w.index == 8;
}

// Whether any sea state has a wave or a current: a SEA row that is not a calm
// sea or that names a current table, a frequency-domain sea state, or a
// simulated sea.
bool waves_or_currents() {
  if (MEMTAB.counters.seaf > 0 || MEMTAB.counters.seas > 0) return true;
  for (std::int32_t r = 1; r <= sea_rows(); ++r) {
    if (decode_wave_theory(INPTAB.SEA(r, 1)).index < 9 || truncated(INPTAB.SEA(r, 2)) != 0) return true;
  }
  return false;
}

void check_depths(bool& LOGERR) {
  if (!waves_or_currents()) return;
  const std::int32_t depths = std::min(MEMTAB.counters.NDEPTH, kDepths);
  for (std::int32_t n = 1; n <= depths; ++n) {
    const float depth = DPTHTB.depths[static_cast<std::size_t>(n - 1)];
    if (depth > 0.0f) continue;
    summary_error(LOGERR, edit_line("(' WATER DEPTH NO.',I4,' ON CARD TYPE DPTH IS',F12.3,"
                                    "': A SEASTATE WITH A WAVE OR A CURRENT NEEDS A DEPTH ABOVE 0 ***')",
                                    {n, depth}));
  }
}

void check_wave_periods(bool& LOGERR) {
  for (std::int32_t r = 1; r <= sea_rows(); ++r) {
    const float period = INPTAB.SEA(r, 4);
    if (period > 0.0f || !needs_period(decode_wave_theory(INPTAB.SEA(r, 1)))) continue;
    summary_error(LOGERR, edit_line("(' WAVE PERIOD OF THE',I4,'. CARD TYPE SEA IS',1P,E11.3,"
                                    "': ITS WAVE THEORY NEEDS A PERIOD ABOVE 0 ***')",
                                    {r, period}));
  }
}

// The significant wave height HS and the zero-crossing period TZ of the SPEC
// card when a parametric spectrum (Pierson-Moskowitz or JONSWAP) is made from
// it: by a simulated sea of spectrum type 1 or 2, or by frequency-domain sea
// states linearised statistically. HS 0 is a calm sea; a negative HS would
// be taken as its magnitude, since the ordinates go as its square.
void check_spectrum_values(bool& LOGERR) {
  if (MEMTAB.counters.load_spec <= 0) return;
  const std::int32_t simulated = MEMTAB.counters.seas > 0 ? truncated(INPTAB.SEASIM[2]) : 0;
  const bool statistical = MEMTAB.counters.seaf > 0 && truncated(INPTAB.SEAFRQ(1, 1)) == 1;
  if (simulated != 1 && simulated != 2 && !statistical) return;
  const float hs = INPTAB.SPECTR[0];
  if (hs < 0.0f) {
    summary_error(LOGERR, edit_line("(' SIGNIFICANT WAVE HEIGHT HS OF CARD TYPE SPEC IS',1P,E11.3,"
                                    "': THE WAVE SPECTRUM NEEDS A HEIGHT OF 0 OR MORE ***')",
                                    {hs}));
  }
  const float tz = INPTAB.SPECTR[1];
  if (tz > 0.0f) return;
  summary_error(LOGERR, edit_line("(' WAVE PERIOD TZ OF CARD TYPE SPEC IS',1P,E11.3,"
                                  "': THE WAVE SPECTRUM NEEDS A PERIOD ABOVE 0 ***')",
                                  {tz}));
}

// The periods of a frequency-domain run, as its preparation turns them into
// frequencies: a range whose second period is the shorter gives frequencies
// from the first period's on, otherwise each listed period gives one.
void check_frequency_periods(bool& LOGERR) {
  if (MEMTAB.counters.seaf <= 0) return;
  const auto frq = [](std::int32_t k) { return INPTAB.FRQ[static_cast<std::size_t>(k - 1)]; };
  const std::int32_t NOMG = truncated(frq(1));
  if (NOMG <= 0) {
    summary_error(LOGERR, edit_line("(' CARD TYPE FRQ GIVES NO WAVE PERIODS, NOMG=',I6,"
                                    "': FREQUENCY DOMAIN SEASTATES NEED AT LEAST ONE ***')",
                                    {NOMG}));
    return;
  }
  const auto angular = [](float period) { return period > kSmallPeriod ? 6.2831855f / period : 0.0f; };
  const float message_bound = kSmallPeriod;
  if (angular(frq(3)) - angular(frq(2)) > kSmallPeriod) {
    if (frq(2) > kSmallPeriod) return;
    summary_error(LOGERR, edit_line("(' THE FIRST WAVE PERIOD OF CARD TYPE FRQ IS',1P,E11.3,"
                                    "': PERIODS MUST BE ABOVE',E9.1,' ***')",
                                    {frq(2), message_bound}));
    return;
  }
  for (std::int32_t k = 1; k <= std::min(NOMG, kFrequencies); ++k) {
    const float period = frq(3 + k);
    if (period > kSmallPeriod) continue;
    summary_error(LOGERR, edit_line("(' WAVE PERIOD NO.',I3,' OF CARD TYPE FRQ IS',1P,E11.3,"
                                    "': PERIODS MUST BE ABOVE',E9.1,' ***')",
                                    {k, period, message_bound}));
  }
}

}  // namespace

void check_input_limits(bool& LOGERR) {
  if (ANCTRL.IMODE == 0 && INPCNT.memb_cards > 0) check_member_nodes(LOGERR);
  for (std::int32_t r = 1; r <= std::min(INPCNT.sea_cards, kSeaStates); ++r) {
    check_theory_field(r, LOGERR);
    check_wind_method(r, LOGERR);
  }
}

void check_computable_values(bool& LOGERR) {
  check_depths(LOGERR);
  check_wave_periods(LOGERR);
  check_spectrum_values(LOGERR);
  check_frequency_periods(LOGERR);
}

}  // namespace torvi
