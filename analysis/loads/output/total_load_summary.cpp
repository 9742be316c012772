/*
 * Prints the total load summary of a pass in the form that ANCTRL.LOADFS picks. LOADFS 1 gives,
 * for each deterministic sea state, the six totals of each step with the signed base shear and
 * overturning moment and their extremes. LOADFS 2 gives the harmonic and constant parts for each
 * heading and period, and LOADFS 3 the totals of each time step read back from the load-history
 * file. The deterministic path walks the step columns of phase.totals with one running index over
 * all sea states. It keeps running extremes for each sea state and hands them back through
 * SeaStateExtremes and the phase columns of RUNCTL.SEAST. Added mass and centre of buoyancy follow
 * when their controls ask for them.
 */
#include "analysis/loads/output/total_load_summary.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/deterministic_loads.hpp"
#include "analysis/waves/dispersion.hpp"
#include "analysis/waves/wave_point.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 180.0f / 3.1415927f;

void lines(std::int32_t n) { LINCNT(n); }

// The wave, heading and stepping words of deterministic sea state ISEA.
std::int32_t sea_state_words(LoadPhase& phase, std::int32_t isea) {
  WavePoint& w = phase.wave;
  MemberLoads& l = phase.loads;
  wave_point::load_sea_state_wave(w, isea);
  const float length = w.waco(waco_column::kLength);
  w.heading_angle = RUNCTL.SEAST(isea, seast_column::kHeading) * kDegToRad;
  w.heading_cos = std::cos(w.heading_angle);
  w.heading_sin = std::sin(w.heading_angle);
  const float c5 = RUNCTL.SEAST(isea, seast_column::kStepStart), c6 = RUNCTL.SEAST(isea, seast_column::kStepIncrement);
  // Step kind 1 gives start and step in degrees of wave phase, 2 in time and 3 in parts of the
  // wave length. For example, kind 1 with period 12, start 0 and step 30 gives T0 = 0 and DELTAT =
  // 12 × 30 / 360 = 1. Any other kind leaves the T0 and DELTAT already in the loads in place.
  switch (nint(RUNCTL.SEAST(isea, seast_column::kStepKind))) {
    case 1: l.T0 = c5 / 360.0f * w.T, l.DELTAT = w.T * c6 / 360.0f; break;
    case 2: l.T0 = c5, l.DELTAT = c6; break;
    case 3: l.T0 = c5 / length * w.T, l.DELTAT = w.T * c6 / length; break;
    default: break;
  }
  l.ISEA = isea;
  // The step count is held as a real and may be signed; the added 0.1 keeps a stored 35.9999 from
  // truncating to 35.
  return itrunc(std::fabs(RUNCTL.SEAST(isea, seast_column::kSteps)) + 0.1f);
}

// Direction of the vector (X, Y) from the heading, degrees.
float direction_deg(float y, float x, float heading) {
  // Angles below zero are moved up by a full turn before the heading is taken off, so the result
  // is still negative when the angle lies below the heading.
  float a = ATANXY(y, x);
  if (a < 0.0f) a += kTwoPi;
  return (a - heading) * kRadToDeg;
}

// One step of a sea state: signed values and directions.
struct StepValues {
  float phase = 0.0f;
  float shear = 0.0f, shear_size = 0.0f, shear_dir = 0.0f;
  float moment = 0.0f, moment_size = 0.0f, moment_dir = 0.0f;
};

// Running extremes of one sea state.
struct Extremes {
  float max_shear = 0.0f, max_moment = 0.0f, min_shear = 0.0f, min_moment = 0.0f;
  float max_shear_phase = 0.0f, max_moment_phase = 0.0f, min_shear_phase = 0.0f, min_moment_phase = 0.0f;

  // On the first step the minimum and both phases start at that step. The maximum is compared on
  // the magnitude SIZE from its start of 0, the minimum on the signed VALUE. Only a strictly
  // larger or smaller value moves a phase, so ties keep the earlier step, and a sea state of zero
  // loads keeps its maximum phase at the first step.
  static void update(float value, float size, float ph, bool first, float& mx, float& mx_phase, float& mn, float& mn_phase) {
    if (first) mn = value, mn_phase = ph, mx_phase = ph;
    if (size > mx) mx = size, mx_phase = ph;
    if (value < mn) mn = value, mn_phase = ph;
  }
  void add(const StepValues& s, bool first) {
    update(s.shear, s.shear_size, s.phase, first, max_shear, max_shear_phase, min_shear, min_shear_phase);
    update(s.moment, s.moment_size, s.phase, first, max_moment, max_moment_phase, min_moment, min_moment_phase);
  }
};

// Only force columns 0 and 1 and moment columns 3 and 4 of step J are used; the vertical force and
// the torsion take no part.
StepValues step_values(const LoadPhase& phase, std::size_t j, float ph) {
  const auto& t = phase.totals.step_totals;
  const WavePoint& w = phase.wave;
  StepValues s;
  s.phase = ph;
  const float fx = t[0][j], fy = t[1][j], mx = t[3][j], my = t[4][j];
  s.shear_size = std::sqrt(fx * fx + fy * fy);
  // The shear takes the sign of the horizontal force projected on the heading. With heading 0 and
  // forces (−3, 4) the size is 5 and the signed shear −5.
  s.shear = signed_by_projection(w.heading_cos * fx + w.heading_sin * fy, s.shear_size);
  s.shear_dir = direction_deg(fy, fx, w.heading_angle);
  s.moment_size = std::sqrt(mx * mx + my * my);
  // The moment sign comes from cos·MY − sin·MX, the moment about the axis across the heading, so
  // with heading 0 it follows MY alone.
  s.moment = signed_by_projection(w.heading_cos * my - w.heading_sin * mx, s.moment_size);
  s.moment_dir = direction_deg(my, mx, w.heading_angle);
  return s;
}

void print_sea_state_head(std::int32_t isea, const char* column) {
  lines(-9);
  print_line("");
  print_line("");
  print_line(edit_line("('    SEASTATE NO',I4)", {isea}));
  print_line("");
  std::string names = std::string("       STEP    ") + column + "      LX";
  for (const char* n : {"LY", "LZ", "MX", "MY", "MZ"}) names += std::string(13, ' ') + n;
  print_line(names);
  std::string dashes = "       ----    ----- ";
  for (int c = 0; c < 6; ++c) dashes += "     ----------";
  print_line(dashes);
  print_line("");
  // Counts the seven lines printed above.
  lines(7);
}

void print_sign_convention(std::int32_t isea, const std::vector<StepValues>& steps) {
  print_line("");
  print_line("");
  print_line(edit_line("('    SEASTATE NO',I4,A,A,A)", {isea, " (SIGN CONVENTION: ", "+ LOAD IN WAVE DIRECTION, - LOAD OPPOSITE TO WAVE ", "DIRECTION)"}));
  print_line("");
  print_line("       STEP    PHASE      BASE SHEAR FORCE     ANGLE-BETA(deg.)     OVER TURNING MOMENT     ANGLE-BETA(deg.)");
  print_line("       ----    -----      ----------------     ----------------     -------------------     ----------------");
  print_line("");
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const StepValues& s = steps[k];
    lines(1);
    print_line(edit_line("('      ',I5,3X,F6.1,5X,1P,E11.4,10X,0P,F6.1,15X,1P,E11.4,13X,0P,F6.1)",
                         {static_cast<std::int32_t>(k + 1), s.phase, s.shear, s.shear_dir, s.moment, s.moment_dir}));
  }
}

void print_extreme_block(const char* which, float shear, float shear_at, float moment, float moment_at, const char* at,
                         const char* at_format = "F6.1") {
  lines(3);
  const std::string tail = std::string(",'") + at + "',0P," + at_format + ")";
  const std::string f1 = std::string("('       ") + which + " BASE SHEAR         =',1P,E11.4" + tail;
  const std::string f2 = std::string("('       ") + which + " OVERTURNING MOMENT =',1P,E11.4" + tail;
  print_line("");
  print_line(edit_line(f1, {shear, shear_at}));
  print_line("");
  print_line(edit_line(f2, {moment, moment_at}));
}

void same_phase_warnings(const Extremes& e) {
  if (std::fabs(e.max_shear_phase - e.min_shear_phase) < 1e-6f) {
    lines(3);
    print_line("");
    print_line(" *** WARNING: MAXIMUM AND MINIMUM BASE SHEAR FORCE ARE FOUND AT THE SAME PHASE ANGLE.");
    print_line("              PLEASE PLOT BASE SHEAR FORCE AND FIND THE RIGHT MAXIMUM (IN WAVE DIRECTION).*** ");
    print_line("");
  }
  if (std::fabs(e.max_moment_phase - e.min_moment_phase) < 1e-6f) {
    lines(3);
    print_line("");
    print_line(" *** WARNING: MAXIMUM AND MINIMUM OVER TURNING MOMENT ARE FOUND AT THE SAME PHASE ANGLE.");
    print_line("              PLEASE PLOT OVER TURNING MOMENT AND FIND THE RIGHT MAXIMUM (IN WAVE DIRECTION).***");
    print_line("");
  }
}

// Steps of deterministic sea state ISEA from the running step index J on.
void deterministic_sea_state(LoadPhase& phase, std::int32_t isea, std::int32_t& j, SeaStateExtremes& out) {
  print_sea_state_head(isea, "PHASE");
  const std::int32_t nstep = sea_state_words(phase, isea);
  // When the sea state has a wind with method 1, each step is followed by two more step columns in
  // the totals, which the running index skips over.
  const bool gust = nint(RUNCTL.SEAST(isea, seast_column::kWindIndex)) > 0 && nint(RUNCTL.SEAST(isea, seast_column::kWindMethod)) == 1;
  const auto& t = phase.totals.step_totals;
  std::vector<StepValues> steps;
  Extremes e;
  for (std::int32_t k = 1; k <= nstep; ++k) {
    phase.wave.TIME = static_cast<float>(k - 1) * phase.loads.DELTAT + phase.loads.T0;
    lines(1);
    ++j;
    const float ph = step_phase(phase.wave.IWTHE, phase.wave.TIME, phase.wave.T);
    const auto i = static_cast<std::size_t>(j - 1);
    // Steps beyond the stored totals print zeros and add a step of zero loads at its phase to the
    // extremes.
    const bool in_range = i < t[0].size();
    print_line(edit_line("('      ',I5,3X,F6.1,1X,6(4X,1P,E11.4))",
                         {k, ph, in_range ? t[0][i] : 0.0f, in_range ? t[1][i] : 0.0f, in_range ? t[2][i] : 0.0f,
                          in_range ? t[3][i] : 0.0f, in_range ? t[4][i] : 0.0f, in_range ? t[5][i] : 0.0f}));
    steps.push_back(in_range ? step_values(phase, i, ph) : StepValues{ph});
    e.add(steps.back(), k == 1);
    if (gust) j += 2;
  }
  const float d = RUNCTL.SEAST(isea, seast_column::kExtremePhaseCode);
  // The extreme-phase code picks the output. Up to 3 prints the maxima only, and above 3 up to 6
  // also prints the signed table, the minima and the warnings. Above 6 no extreme block is
  // printed, though the extremes are still stored.
  const bool minima = d > 3.0f && d <= 6.0f;
  if (minima) print_sign_convention(isea, steps);
  const auto s = static_cast<std::size_t>(isea - 1);
  out.max_shear[s] = e.max_shear, out.max_moment[s] = e.max_moment;
  out.min_shear[s] = e.min_shear, out.min_moment[s] = e.min_moment;
  // The phases of the extremes go back into the sea state's own columns of SEAST.
  RUNCTL.SEAST(isea, seast_column::kMaxShearPhase) = e.max_shear_phase;
  RUNCTL.SEAST(isea, seast_column::kMaxMomentPhase) = e.max_moment_phase;
  RUNCTL.SEAST(isea, seast_column::kMinShearPhase) = e.min_shear_phase;
  RUNCTL.SEAST(isea, seast_column::kMinMomentPhase) = e.min_moment_phase;
  if (d <= 6.0f) print_extreme_block("MAXIMUM", e.max_shear, e.max_shear_phase, e.max_moment, e.max_moment_phase, "  AT PHASE = ");
  if (!minima) return;
  print_extreme_block("MINIMUM", e.min_shear, e.min_shear_phase, e.min_moment, e.min_moment_phase, "  AT PHASE = ");
  same_phase_warnings(e);
}

void print_extremes_table(const char* which) {
  lines(-10);
  print_line("");
  print_line("");
  print_line("    SUMMARY OF " + std::string(which) + " BASE SHEAR AND OVERTURNING MOMENT:");
  print_line("");
  print_line("       SEASTATE     " + std::string(which) + "        " + which);
  print_line("       NO.          BASE SHEAR     OVERTURNING MOMENT");
  print_line("       --------     ----------     ------------------");
  print_line("");
  lines(8);
}

void deterministic_summary(LoadPhase& phase, SeaStateExtremes& out) {
  // One running step index serves all sea states, since their step columns follow one another in
  // the totals. A first sea state of 10 steps leaves J at 10, or at 30 when its wind uses method
  // 1.
  std::int32_t j = 0;
  for (std::int32_t isea = 1; isea <= RUNCTL.NSEAST; ++isea) deterministic_sea_state(phase, isea, j, out);
  print_extremes_table("MAXIMUM");
  for (std::int32_t isea = 1; isea <= RUNCTL.NSEAST; ++isea) {
    const auto s = static_cast<std::size_t>(isea - 1);
    lines(1);
    print_line(edit_line("('      ',I5,8X,1P,E11.4,4X,1P,E11.4)", {isea, out.max_shear[s], out.max_moment[s]}));
  }
  lines(-10);
  // The minimum table is printed only when some sea state has a code above 3 up to 6, and it lists
  // only those sea states.
  bool any = false;
  for (std::int32_t isea = 1; isea <= RUNCTL.NSEAST; ++isea) {
    const float code = RUNCTL.SEAST(isea, seast_column::kExtremePhaseCode);
    any = any || (code > 3.0f && code <= 6.0f);
  }
  if (!any) return;
  print_extremes_table("MINIMUM");
  for (std::int32_t isea = 1; isea <= RUNCTL.NSEAST; ++isea) {
    const float d = RUNCTL.SEAST(isea, seast_column::kExtremePhaseCode);
    if (d <= 3.0f || d > 6.0f) continue;
    const auto s = static_cast<std::size_t>(isea - 1);
    lines(1);
    print_line(edit_line("('      ',I5,8X,1P,E11.4,4X,1P,E11.4)", {isea, out.min_shear[s], out.min_moment[s]}));
  }
}

// Time domain: the steps of the simulation read back from the load history.
// False when a read failed.
bool time_domain_summary(const LoadPhase& phase) {
  const MemberLoads& l = phase.loads;
  for (std::int32_t isea = 1; isea <= RUNCTL.NSEAST; ++isea) {
    print_sea_state_head(isea, "TIME ");
    float max_shear = 0.0f, max_moment = 0.0f, shear_at = 0.0f, moment_at = 0.0f;
    std::array<float, 6> f{};
    for (std::int32_t k = 1; k <= l.NSTEP; ++k) {
      const float time = static_cast<float>(k - 1) * l.DELTAT + l.T0;
      lines(1);
      // Six words are read per step from the total-history base; with base 1, step 3 reads words
      // 13 to 18.
      std::int32_t ipt = phase.simulation.total_history_base + 6 * (k - 1);
      MARS02(phase.simulation.history_file, ipt, 6, f);
      // A failed read ends the summary at once, leaving the block of this sea state unfinished.
      if (KELE.IERR < 0) return false;
      print_line(edit_line("('      ',I5,2X,F7.1,1X,6(4X,1P,E11.4))", {k, time, f[0], f[1], f[2], f[3], f[4], f[5]}));
      const float shear = std::sqrt(f[0] * f[0] + f[1] * f[1]);
      const float moment = std::sqrt(f[3] * f[3] + f[4] * f[4]);
      // Time-domain maxima are plain magnitudes with no sign. Ties keep the first time, and the
      // time stays 0 when all loads are zero.
      if (shear > max_shear) max_shear = shear, shear_at = time;
      if (moment > max_moment) max_moment = moment, moment_at = time;
    }
    print_extreme_block("MAXIMUM", max_shear, shear_at, max_moment, moment_at, "  AT TIME = ", "F7.1");
  }
  return true;
}

// Frequency domain: per heading and period the harmonic (transfer function)
// and constant parts of the total forces and moments. The periods of a
// heading are its frequency count (column 7 of its row).
void frequency_domain_summary(const LoadPhase& phase) {
  const auto& t = phase.totals;
  // M counts period pairs over all headings, so the transfers of heading 2 follow those of heading
  // 1; the loop stops at PassTotals::kPairs.
  std::size_t m = 0;
  for (std::int32_t i = 1; i <= RUNCTL.NSEAST; ++i) {
    lines(-16);
    print_line("");
    print_line("");
    print_line(edit_line("('    HEADING NO.',I2,'   BETA=',F5.1)", {i, RUNCTL.SEAST(i, seast_column::kHeading)}));
    lines(5);
    // The count is clamped to 0 .. kFrequencies, so a negative or oversized entry cannot run past
    // the frequency tables.
    const std::int32_t periods = std::clamp(nint(RUNCTL.SEAST(i, seast_column::kSteps)), 0, kFrequencies);
    for (std::int32_t l = 1; l <= periods && m < PassTotals::kPairs; ++l, ++m) {
      // Frequencies are taken from WAVFRQ starting at index 3, while wave numbers start at index
      // 0. Period and wave length are each 2π over these, so omega 0.5236 gives T = 12.00.
      const float omega = SIMCTL.WAVFRQ[static_cast<std::size_t>(l + 2)];
      const float k = SEADEF.WAVNUM[static_cast<std::size_t>(l - 1)];
      lines(11);
      print_line("");
      print_line(edit_line("('       PERIOD NO.',I2,'   T=',F5.2,'   OMEGA=',F6.4,'   WAVE LENGTH =',F12.3)",
                           {l, kTwoPi / omega, omega, kTwoPi / k}));
      print_line("");
      print_line("              HARMONIC FORCE      CONSTANT FORCE      HARMONIC MOMENT      CONSTANT MOMENT");
      print_line("");
      const std::string cols = std::string(5, ' ') + "REAL" + std::string(8, ' ') + "IMAG" + std::string(20, ' ');
      print_line(std::string(8, ' ') + cols + cols);
      const char* rows[] = {"       X", "       Y", "       Z"};
      for (std::size_t c = 0; c < 3; ++c) {
        // Rows X, Y and Z pair force column C with moment column C + 3; the constant parts come
        // from the same pair index of the step totals.
        const std::complex<float> f = t.transfer[c][m], mo = t.transfer[c + 3][m];
        print_line(rows[c] + edit_line("(2(1P,E12.4),1P,E14.4,3X,2(1P,E12.4),1P,E14.4)",
                                       {f.real(), f.imag(), t.step_totals[c][m], mo.real(), mo.imag(),
                                        t.step_totals[c + 3][m]}));
      }
    }
  }
}

void added_mass_table(const LoadPhase& phase) {
  lines(20);
  print_line("");
  print_line("");
  print_line(" T O T A L     A D D E D    M A S S :");
  print_line("");
  print_line("   ( DECOMPOSED IN X, Y AND Z COMPONENTS )");
  print_line("");
  print_line("");
  print_line("   COMP  ADDED MASS     CONTRIBUTION   CONTRIBUTION   TOTAL ");
  print_line("         USING EXTERN.  FROM MASS      FROM MASS      ADDED ");
  print_line("         DIAMETER INC.  OF MARINE      OF INTERNAL    MASS  ");
  print_line("         MARINE GROWTH  GROWTH         WATER                ");
  print_line("   ----  -------------  -------------  -------------  ------------");
  print_line("");
  const auto& m = phase.totals.added_mass;  // direction + 3 x column
  // Row Y (U = 1) takes words 1, 4, 7 and 10.
  const char* rows[] = {"   X  ", "   Y  ", "   Z  "};
  for (std::size_t u = 0; u < 3; ++u)
    print_line(rows[u] + edit_line("(1P,4(E13.4,2X))", {m[u], m[u + 3], m[u + 6], m[u + 9]}));
}

void buoyancy_centre(const LoadPhase& phase) {
  lines(4);
  print_line("");
  print_line("");
  print_line(" C E N T R E   O F   B U O Y A N C Y :");
  const auto& b = phase.totals.buoyancy;
  print_line("");
  // Word 0 divides the other three words. The negated test also turns away a zero, negative or NaN
  // divisor and prints a note instead.
  if (!(b[0] > 0.0f)) {
    print_line("   NO PART OF THE STRUCTURE BETWEEN MUDLINE AND SWL CONTRIBUTES TO BUOYANCY");
    return;
  }
  print_line(edit_line("('   X=',1P,E11.4,'   Y=',1P,E11.4,'   Z=',1P,E11.4)", {b[1] / b[0], b[2] / b[0], b[3] / b[0]}));
}

}  // namespace

float signed_by_projection(float p, float magnitude) {
  // P/|P| is ±1, so P = −3 with magnitude 5 gives −5; the zero test avoids 0/0.
  if (p == 0.0f) return 0.0f;
  return p / std::fabs(p) * magnitude;
}

void SUML84(LoadPhase& phase, SeaStateExtremes& extremes, std::int32_t& IERR) {
  lines(100);
  trace_entering("SUML84", 3);
  // The title is printed only for the three known summary kinds.
  if (ANCTRL.LOADFS == 1 || ANCTRL.LOADFS == 2 || ANCTRL.LOADFS == 3) {
    print_line("");
    print_line(" T O T A L   L O A D   S U M M A R Y :");
    lines(2);
  }
  if (ANCTRL.LOADFS == 1) deterministic_summary(phase, extremes);
  if (ANCTRL.LOADFS == 2) frequency_domain_summary(phase);
  // A failed history read reports the error return and leaves at once, skipping the added mass,
  // the buoyancy and the leaving trace.
  if (ANCTRL.LOADFS == 3 && !time_domain_summary(phase)) {
    fail_with_error_return(IERR, "SUML84");
    return;
  }
  if (ANCTRL.IMASS > 0) added_mass_table(phase);
  if (ANCTRL.LOADFS > 0) buoyancy_centre(phase);
  trace_leaving("SUML84", 3);
  // IERR is not set on this path, so only a negative value brought in on entry is reported here.
  if (IERR < 0) print_error_return("SUML84", IERR);
}

}  // namespace torvi
