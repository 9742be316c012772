/*
 * SSFN83 sets up a stream-function wave and the two point evaluators read it back. It takes H, T,
 * depth and order, rejects an order outside 1..kMaxStreamOrder and a wave above the breaking
 * estimate, then starts the fit from the linear wave length stretched by steepness.
 * fit_stream_wave resets the start values and reruns STREAM for as long as STREAM asks for a
 * restart. On success the solution goes into the wave's WACO row, and the crest and trough come
 * from row 1 of the phase tables set to theta 0 and pi. The evaluators rebuild a block from that
 * row, set row 1 to the point's phase and solve for the surface there.
 */
#include "analysis/waves/stream_function_wave.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/wave_theory.hpp"
#include "analysis/common/print_forms.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
// Tolerance on the dimensionless height H/(g T^2). A wave above the breaking value by more than
// this is rejected; one within it on either side is still fitted.
constexpr float kBreakMargin = 0.00031070373f;

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i - 1); }

// The order of wave IWAVE: the theory option of the first sea state that uses
// the wave; failing one, the order in the wave's own theory field.
std::int32_t order_of(std::int32_t IWAVE) {
  // Sea states are scanned in order up to the smaller of NSEAST and the table size. The first one
  // whose wave row names IWAVE supplies the order, so later sea states with the same wave are not
  // consulted.
  for (std::int32_t r = 1; r <= std::min(RUNCTL.NSEAST, kSeaStates); ++r)
    if (itrunc_nudged(RUNCTL.SEAST(r, seast_column::kWaveRow), 0.1f) == IWAVE)
      return itrunc_nudged(RUNCTL.SEAST(r, seast_column::kTheoryOption), 0.1f);
  return decode_wave_theory(SEADEF.WAVE(IWAVE, wave_column::kTheory)).stream_order;
}

// The start values: L and the linear first coefficient, the rest 0.
void start_values(StreamFunctionBlock& block, float start_length) {
  block.SFCOEF.fill(0.0f);
  const float L = start_length;
  block.coef(1) = L;
  // The linear amplitude term, with the sinh taken at the crest height D + H/2; the higher a_n and
  // Q start at zero from the fill.
  block.coef(2) = -L * block.H / (2.0f * block.T * std::sinh(kTwoPi * (block.H / 2.0f + block.D) / L));
}

// The surface elevation at the phase of row 1 of the tables, from START.
float surface_at_row_one(const StreamFunctionBlock& block, float start) {
  float eta = start;
  float herr = 0.0f;
  // IOPT 2 with NP 1 solves only row 1 and leaves HERR untouched, so the local herr is never read.
  FSCALC(block, 2, herr, 1, block.H, std::span<float>(&eta, 1));
  return eta;
}

// Row 1 of the tables for the crest (SIGN 1) or the trough (SIGN -1).
void set_extreme_phase(StreamFunctionBlock& block, float sign) {
  float c = 1.0f;
  for (std::int32_t n = 1; n <= block.SFORDR; ++n) {
    // SIGN 1 gives cos(n*0) = 1 for every n; SIGN -1 gives cos(n*pi) = -1, 1, -1, ... for n = 1,
    // 2, 3. The sine is zero at both phases.
    c *= sign;
    block.SFCOS(1, n) = c;
    block.SFSIN(1, n) = 0.0f;
  }
}

void store_wave(std::int32_t IWAVE, const StreamFunctionBlock& block) {
  // The whole row is cleared first, so every column not written below reads as zero.
  for (std::int32_t c = 1; c <= kWacoColumns; ++c) SEADEF.WACO(IWAVE, c) = 0.0f;
  SEADEF.WACO(IWAVE, waco_column::kLength) = block.coef(1);
  SEADEF.WACO(IWAVE, waco_column::kStreamTerms) = static_cast<float>(block.SFNTRM);
  for (std::int32_t i = 1; i <= kStreamValues; ++i) SEADEF.WACO(IWAVE, waco_column::stream_solution(i)) = block.coef(i);
}

void report_failure(std::int32_t IERR, float H, float Hb) {
  print_error_return("SSFN83", IERR);
  // Only the breaking case prints the height detail; -1 and -3 get the error return alone here.
  if (IERR != -2) return;
  print_block({edit_line("('     WAVE HT OF ',F6.2,' EXCEEDS')", {H}),
               edit_line("('     BREAKING HEIGHT OF APPROXIMATELY ',F8.2)", {Hb}),
               "     CHECK YOUR INPUT PARAMETERS"});
}

// The data block of the wave of POINT, loaded from its WACO row.
void load_wave(const WavePoint& point, StreamFunctionBlock& block) {
  // The order is clamped to 0..kMaxStreamOrder, so a bad term count read from the row cannot index
  // past the phase tables.
  block.SFNTRM = itrunc_nudged(point.waco(waco_column::kStreamTerms), 0.1f);
  block.SFORDR = std::clamp(block.SFNTRM - 1, 0, kMaxStreamOrder);
  for (std::int32_t k = 1; k <= kStreamValues; ++k) block.coef(k) = point.waco(waco_column::stream_solution(k));
  block.g = ANCTRL.G;
  block.pi = kPi;
  block.H = point.H;
  block.T = point.T;
  block.D = SEADEF.DEPTH;
}

// Loads the wave, fills row 1 of the tables for the phase of P and returns the
// elevation of the surface there.
float load_and_find_surface(const WavePoint& point, const std::array<float, 3>& P,
                            StreamFunctionBlock& block) {
  load_wave(point, block);
  const float L = point.waco(waco_column::kLength);
  const float x = P[0] * point.heading_cos + P[1] * point.heading_sin;
  // theta = K (x - c t), with x the position along the heading. A point at x = 0 at TIME 0 lies
  // under the crest.
  const float theta = (kTwoPi / L) * (x - (L / point.T) * point.TIME);
  block.set_phase(1, theta);
  return surface_at_row_one(block, (point.H / 2.0f) * std::cos(theta));
}

}  // namespace

bool fit_stream_wave(StreamFunctionBlock& block, float start_length) {
  std::array<float, kStreamCollocation> theta{};
  // The 37 collocation phases run from 0 to pi in steps of pi/36 (5 degrees), from crest to trough
  // of half a wave.
  for (std::int32_t j = 1; j <= kStreamCollocation; ++j)
    theta[at(j)] = static_cast<float>((j - 1) * 3.141592653589793 / 36.0);
  for (;;) {
    // Every attempt restarts from the start values, since a diverged attempt leaves its
    // coefficients in the block. The damping lowered by STREAM stays in the block.
    start_values(block, start_length);
    std::int32_t restart = 0;
    std::int32_t fail = 0;
    STREAM(block, block.H, kStreamCollocation, theta, restart, fail);
    if (fail == 1) return false;
    if (restart == 0) return true;
  }
}

void SSFN83(std::int32_t IWAVE, std::int32_t& IERR) {
  IERR = 0;
  trace_entering("SSFN83", 4);
  if (debug_level_at_least(5)) print_block({edit_line("('    IWAVE=',I5)", {IWAVE})});
  const float H = SEADEF.WAVE(IWAVE, wave_column::kHeight);
  const float T = SEADEF.WAVE(IWAVE, wave_column::kPeriod);
  const float d = SEADEF.DEPTH;
  const float g = ANCTRL.G;
  const std::int32_t N = order_of(IWAVE);
  if (N < 1 || N > kMaxStreamOrder) {
    fail_with_error_return(IERR, "SSFN83");
    print_block({edit_line("('     ORDER',I6,' OF THE STREAM FUNCTION WAVE IS NOT FROM 1 TO',I3)",
                           {N, kMaxStreamOrder})});
    return;
  }
  const float gT2 = g * T * T;
  const float hn = H / gT2;
  const float dn = d / gT2;
  // In deep water tanh tends to 1 and Hbn to 0.873/32.185, about 0.02712. For T = 10 s and g =
  // 9.81, gT^2 = 981 and Hb is about 26.6 m, so H = 30 m (hn about 0.0306) is rejected.
  const float Hbn = (0.873f / 32.185f) * std::tanh(28.757298f * dn);
  const float Hb = gT2 * Hbn;
  if (hn - kBreakMargin > Hbn) {
    IERR = -2;
    report_failure(IERR, H, Hb);
    return;
  }
  if (std::fabs(hn - Hbn) <= kBreakMargin && !debug_level_at_least(0))
    print_block({" SSFN83: INPUT WAVE PARAMETERS WITHIN ACCURACY OF BREAK INDEX"});

  StreamFunctionBlock block;
  block.SFITMX = 20;
  block.SFCTST = 1;
  const float ratio = hn / Hbn;
  // Damping is 0.3 for order 18 and above (N + 1 > 18), for small dn, or for a wave steep relative
  // to breaking; it is 0.5 otherwise.
  block.SFDAMP = (N + 1 > 18 || dn < 0.002330278f || ratio > 0.02330278f) ? 0.3f : 0.5f;
  block.SFORDR = N;
  block.SFNTRM = N + 1;
  block.g = g;
  block.pi = kPi;
  block.H = H;
  block.T = T;
  block.D = d;
  std::int32_t status = 0;
  const float linear_length = SFWLEN(T, d, g, status);
  if (status < 0) {
    IERR = -3;
    report_failure(IERR, H, Hb);
    print_block({edit_line("('     NO LINEAR WAVE LENGTH FOR PERIOD',G12.4,' IN DEPTH',G12.4)", {T, d})});
    return;
  }
  // The start length grows with steepness: a ratio of 0.5 gives 1 + 0.2*0.25 = 1.05 times the
  // linear length.
  if (!fit_stream_wave(block, linear_length * (1.0f + 0.2f * ratio * ratio))) {
    IERR = -1;
    report_failure(IERR, H, Hb);
    return;
  }
  store_wave(IWAVE, block);
  // Crest and trough are found after storing, from the fitted block, by overwriting row 1 of the
  // phase tables.
  set_extreme_phase(block, 1.0f);
  SEADEF.WCREST[at(IWAVE)] = surface_at_row_one(block, H / 2.0f);
  set_extreme_phase(block, -1.0f);
  // The trough elevation is negative, so it is stored negated as a depth below still water.
  SEADEF.WTROUG[at(IWAVE)] = -surface_at_row_one(block, -H / 2.0f);
  if (debug_level_at_least(6)) print_block({edit_line("('    IERR=',I5)", {IERR})});
  trace_leaving("SSFN83", 4);
}

float stream_function_elevation(const WavePoint& point, const std::array<float, 3>& P) {
  StreamFunctionBlock block;
  return load_and_find_surface(point, P, block);
}

void stream_function_kinematics(const WavePoint& point, const std::array<float, 3>& P,
                                std::array<float, 3>& V, std::array<float, 3>& A, float& ZS) {
  StreamFunctionBlock block;
  ZS = SEADEF.DEPTH + load_and_find_surface(point, P, block);
  std::array<float, 4> kin{};
  // Z is clamped to the surface, so a point above it gets surface values. The horizontal results
  // lie along the heading and are split into x and y by its cosine and sine.
  SFNKIN(block, point.waco(waco_column::kLength), std::min(P[2], ZS), kin);
  V = {kin[0] * point.heading_cos, kin[0] * point.heading_sin, kin[1]};
  A = {kin[2] * point.heading_cos, kin[2] * point.heading_sin, kin[3]};
}

}  // namespace torvi
