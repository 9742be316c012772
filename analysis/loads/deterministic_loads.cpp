/*
 * Computes the deterministic wave and wind loads on one member for every sea state and load step.
 * DETL84 resets the load-case counter and either hands over to the grid simulation (LOADFS 3) or
 * runs all_sea_states. For each sea state the wave is loaded, its steps, heading and option words
 * are set from the SEAST row, and the wind is integrated once. Each step resets the member,
 * derives time and phase, integrates the wave loads, adds the wind, writes the member print and
 * adds the loads to the totals of load case ISTAT. Processing stops at the first negative IERR.
 */
#include "analysis/loads/deterministic_loads.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/morison_integration.hpp"
#include "analysis/loads/simulated_sea_loads.hpp"
#include "analysis/loads/submerged_part.hpp"
#include "analysis/loads/wind_loads.hpp"
#include "analysis/waves/wave_point.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// Degrees to radians and radians to degrees.
constexpr float kDegree = 0.017453292f;
constexpr float kRadian = 57.2957763671875f;

std::int32_t membex(const LoadPhase& phase) {
  return phase.tables.MEMBEX[static_cast<std::size_t>(phase.member.IBELM - 1)];
}

// The wave of sea state ISEA, loaded only when its row differs from the last.
void load_wave(LoadPhase& phase, std::int32_t isea) {
  // The reload is skipped when the sea state uses the row already loaded.
  if (wave_point::sea_state_row(isea) != phase.wave.IWAVE) wave_point::load_sea_state_wave(phase.wave, isea);
}

// The band of always dry (1) or always wet (-1) members of the wave.
std::int32_t dry_wet_band(const MemberWork& m, std::int32_t iwave) {
  // Tank waves always give 0, so the member is cut at the surface each step. Heights are from the
  // sea bed: with DEPTH 100, crest 8 and trough 6, ends at 110 and 120 give 1, at 50 and 90 give
  // -1, at 90 and 105 give 0.
  if (WAVDEF.ITANK != 0) return 0;
  const float zc = SEADEF.DEPTH + SEADEF.WCREST[static_cast<std::size_t>(iwave - 1)];
  const float zt = SEADEF.DEPTH - SEADEF.WTROUG[static_cast<std::size_t>(iwave - 1)];
  const float z1 = m.P1[2], z2 = m.P2[2];
  if (z1 >= zc && z2 >= zc) return 1;
  if (z1 <= zt && z2 <= zt) return -1;
  return 0;
}

// Start, increment and count of the steps by the step mode of column 4.
void step_words(LoadPhase& phase, std::int32_t isea) {
  MemberLoads& l = phase.loads;
  const float t = phase.wave.T;
  const float c5 = RUNCTL.SEAST(isea, seast_column::kStepStart), c6 = RUNCTL.SEAST(isea, seast_column::kStepIncrement);
  switch (itrunc(RUNCTL.SEAST(isea, seast_column::kStepKind))) {
    // Kind 1 counts in degrees of the period (T 12 and start 90 give T0 3), kind 2 in seconds,
    // kind 3 in fractions of the wave length; any other kind leaves T0 and DELTAT from the
    // previous sea state.
    case 1: l.T0 = c5 / 360.0f * t, l.DELTAT = c6 / 360.0f * t; break;
    case 2: l.T0 = c5, l.DELTAT = c6; break;
    case 3: {
      const float length = SEADEF.WACO(phase.wave.IWAVE, waco_column::kLength);
      l.T0 = c5 / length * t, l.DELTAT = c6 / length * t;
      break;
    }
    default: break;
  }
  // A negative count still counts by its magnitude, and the 0.1 keeps a value stored just below a
  // whole number from truncating down.
  l.NSTEP = itrunc(std::fabs(RUNCTL.SEAST(isea, seast_column::kSteps)) + 0.1f);
}

void heading_words(LoadPhase& phase, std::int32_t isea) {
  MemberLoads& l = phase.loads;
  const float beta = RUNCTL.SEAST(isea, seast_column::kHeading) * kDegree;
  phase.wave.heading_angle = beta;
  phase.wave.heading_cos = std::cos(beta);
  phase.wave.heading_sin = std::sin(beta);
  const MemberWork& m = phase.member;
  // Option 0 depends on THETA alone, option 1 also on the heading against PHI; other options leave
  // WAKANG as it was.
  if (ANCTRL.api_wake_option == 0) l.WAKANG = 90.0f - std::fabs(m.THETA * kRadian);
  if (ANCTRL.api_wake_option == 1) l.WAKANG = std::fabs(std::asin(std::cos(beta - m.PHI) * std::cos(m.THETA))) * kRadian;
}

// The wave words of a deterministic sea state: its wave row, dry/wet band,
// theory option, current table, steps, heading, kinematics factor, current
// blockage, current stretching and wave-buoyancy flag.
void sea_state_words(LoadPhase& phase, std::int32_t isea) {
  MemberLoads& l = phase.loads;
  WavePoint& w = phase.wave;
  load_wave(phase, isea);
  l.IMDRY = dry_wet_band(phase.member, w.IWAVE);
  l.IWFLG = itrunc(RUNCTL.SEAST(isea, seast_column::kTheoryOption) + 0.1f);
  w.IAIRY = l.IWFLG;
  l.ICTAB = itrunc(RUNCTL.SEAST(isea, seast_column::kCurrentTable) + 0.1f);
  step_words(phase, isea);
  heading_words(phase, isea);
  // Reset so the member print heading appears once per sea state.
  l.heading_printed = false;
  w.kinematics_factor = RUNCTL.SEAST(isea, seast_column::kKinematicsFactor);
  w.current_blockage = RUNCTL.SEAST(isea, seast_column::kCurrentBlockage);
  // For IWTHE 1 the stretching follows the theory option (none for IWFLG 3); otherwise any
  // stretching value that rounds to nonzero gives -1.
  if (w.IWTHE == 1)
    l.ICSTR = l.IWFLG == 3 ? 0 : -1;
  else
    l.ICSTR = nint(RUNCTL.SEAST(isea, seast_column::kCurrentStretching)) != 0 ? -1 : 0;
  l.IWBUOY = itrunc(RUNCTL.SEAST(isea, seast_column::kWaveBuoyancyFlag) + 0.1f);
}

void whole_member(LoadPhase& phase) {
  MemberWork& m = phase.member;
  // The wind setup shifts the heights of XP1 and XP2, so each step starts again from the whole
  // member.
  m.XP1 = m.P1, m.XP2 = m.P2;
  m.XLENG = m.P1P2;
  m.DIST1 = m.DIST2 = 0.0f;
}

// The wind of the sea state, on the part of the member above the still
// water level. A sea state without buoyancy and
// wave forces (IWBUOY 2) gets no wind but keeps the load-case stride of its
// wind method, so that its steps keep the numbers the load cases count.
void wind_setup(LoadPhase& phase, std::int32_t isea, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  MemberWork& m = phase.member;
  l.VWLOAD = {}, l.VWMOMT = {};
  whole_member(phase);
  l.IWIND = 0, l.IWGUST = 0;
  // A positive wind index that rounds to 0 gives no wind, and neither does a member with both ends
  // at or below still water.
  if (RUNCTL.SEAST(isea, seast_column::kWindIndex) <= 0.0f) return;
  const std::int32_t row = nint(RUNCTL.SEAST(isea, seast_column::kWindIndex));
  l.IWGUST = nint(RUNCTL.SEAST(isea, seast_column::kWindMethod));
  if (l.IWBUOY == 2) return;
  if (row < 1 || !(m.P1[2] > SEADEF.DEPTH || m.P2[2] > SEADEF.DEPTH)) return;
  l.IWIND = row;
  // Heights become relative to still water before BINT84 and MWINLO integrate the wind part.
  m.XP1[2] = m.P1[2] - SEADEF.DEPTH;
  m.XP2[2] = m.P2[2] - SEADEF.DEPTH;
  BINT84(phase, IERR);
  if (IERR >= 0) MWINLO(phase, IERR);
}

void clear_step(LoadPhase& phase) {
  MemberLoads& l = phase.loads;
  l.VLOAD = {}, l.VMOMT = {}, l.CDAVG = {}, l.CMAVG = {};
  // CTID returns to 0 each step, so a FUNC source from the diameter table prints with layout 2.
  l.DIAI = l.DIAD = l.ADRAT = l.CTID = l.ROUGHNUM = l.RNCD = l.RNCM = l.KCCD = l.KCCM = 0.0f;
  l.NOTEXP = 0;
  whole_member(phase);
}

// The wave loads of the load step: none for a member above the crest; a
// member between crest and trough cut at the wave surface (nothing more when
// it lies wholly above it); then the Morison integration of the wet part.
void wave_loads(LoadPhase& phase, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  if (l.IMDRY == 1) return;
  // Always-wet members (-1) skip the surface cut; a nonzero NOTEXP means the cut left nothing wet.
  if (l.IMDRY == 0) WINT84(phase, l.NOTEXP, IERR);
  if (IERR >= 0 && l.NOTEXP == 0) MLOA84(phase, IERR);
}

std::string_view source_word(const LoadPhase& phase) { return trim_text(text_view(phase.loads.source)); }

// The table layout of the source: 1 CD1..CM3, 2 CDN CDL CMN A/D, 3 with
// Reynolds numbers, 4 with KC numbers, 0 none.
std::int32_t table_layout(const LoadPhase& phase) {
  const std::string_view word = source_word(phase);
  if (word == "CDIR" || word == "FEM") return 1;
  // API, COEF, SPEC and a blank word all take layout 2; a FUNC table code above 2 prints no step
  // lines.
  if (word != "FUNC") return 2;
  const std::int32_t ctid = itrunc(phase.loads.CTID + 0.1f);
  if (ctid < 1) return 2;
  if (ctid == 1) return 3;
  if (ctid == 2) return 4;
  return 0;
}

void print_member_heading(const LoadPhase& phase, std::int32_t layout) {
  const MemberLoads& l = phase.loads;
  LINCNT(-10);
  print_line("");
  print_line(edit_line("('    MEMBER        NO',I8,'  SEA-STATE NO',I4)", {membex(phase), l.ISEA}));
  LINCNT(2);
  if (l.IWIND > 0)
    print_block({"", edit_line("(7X,'AIR DRAG COEFFICIENTS:  CDX=',F7.3,15X,'CDZ=',F7.3,5X,'WIND DIAMETER: ',1P,E10.3)",
                               {l.CDX, l.CDZ, l.WINDIA})});
  // Layout 0 still prints the member line and any air drag line.
  if (layout == 0) return;
  static constexpr std::array<const char*, 4> kTails{
      "CD1  CD2  CD3  CM1  CM2  CM3", "CDN  CDL  CMN  A/D", "CDN  CDL  CMN   ROUGHNUM    RNCD      RNCM",
      "CDN  CDL  CMN   ROUGHNUM    KCCD      KCCM"};
  print_line("");
  print_line(std::string(7, ' ') + "STEP NO    PHASE      FX          FY          FZ       DIAI      DIAD     " +
             kTails[static_cast<std::size_t>(layout - 1)]);
  print_line("");
  LINCNT(3);
}

void print_member_line(const LoadPhase& phase, std::int32_t layout, float phase_deg) {
  const MemberLoads& l = phase.loads;
  const auto& f = l.VLOAD;
  const auto& cd = l.CDAVG;
  const auto& cm = l.CMAVG;
  std::string line;
  switch (layout) {
    case 1:
      line = edit_line("(8X,I4,5X,F6.1,3(1P,E12.4),2(1P,E10.4),6(0P,F5.2))",
                       {l.ISTEP, phase_deg, f[0], f[1], f[2], l.DIAI, l.DIAD, cd[0], cd[1], cd[2], cm[0], cm[1], cm[2]});
      break;
    case 2:
      line = edit_line("(8X,I4,5X,F6.1,3(1P,E12.4),2(1P,E10.3),3(0P,F5.2))",
                       {l.ISTEP, phase_deg, f[0], f[1], f[2], l.DIAI, l.DIAD, cd[0], cd[1], cm[0]});
      if (l.ADRAT > 0.0f) line += edit_line("(1P,E10.3)", {l.ADRAT});
      break;
    case 3:
      line = edit_line("(8X,I4,5X,F6.1,3(1P,E12.4),2(1P,E10.3),3(0P,F5.2),F10.5,2(1P,E10.2))",
                       {l.ISTEP, phase_deg, f[0], f[1], f[2], l.DIAI, l.DIAD, cd[0], cd[1], cm[0], l.ROUGHNUM, l.RNCD,
                        l.RNCM});
      break;
    case 4:
      line = edit_line("(8X,I4,5X,F6.1,3(1P,E12.4),2(1P,E10.4),3(0P,F5.2),F10.5,2G10.2)",
                       {l.ISTEP, phase_deg, f[0], f[1], f[2], l.DIAI, l.DIAD, cd[0], cd[1], cm[0], l.ROUGHNUM, l.KCCD,
                        l.KCCM});
      break;
    default: return;
  }
  print_line(line);
  LINCNT(1);
}

bool selects(const LoadPhase& phase, std::int32_t p) {
  const MemberLoads& l = phase.loads;
  // With NSTAT 10 and NSEAST 3, all is 14: p 5 picks load case 5, 12 sea state 2, 14 every step
  // and 17 step 3; p 0 picks nothing.
  const std::int32_t all = RUNCTL.NSTAT + RUNCTL.NSEAST + 1;
  return p != 0 && (p == l.ISTAT || p == RUNCTL.NSTAT + l.ISEA || p == all || p == all + l.ISTEP);
}

// The member print of the load step: one line for each MPRT selection that
// names this state, sea state, all states or this step, under a heading
// printed once for the member and sea state.
void member_print(LoadPhase& phase, float phase_deg) {
  if (MEMTAB.mprt_cards < 1 || !phase.PRPASS) return;
  const std::int32_t layout = table_layout(phase);
  // Each matching selection prints a line, so two selections matching the same step print it
  // twice.
  for (const std::int32_t p : phase.member.IMPRT) {
    if (!selects(phase, p)) continue;
    if (!phase.loads.heading_printed) print_member_heading(phase, layout);
    phase.loads.heading_printed = true;
    print_member_line(phase, layout, phase_deg);
  }
}

void add_step_totals(LoadPhase& phase) {
  const MemberLoads& l = phase.loads;
  auto& t = phase.totals.step_totals;
  const auto i = static_cast<std::size_t>(l.ISTAT - 1);
  // A load case before the first or beyond the totals arrays is not added.
  if (l.ISTAT < 1 || i >= t[0].size()) return;
  for (std::size_t c = 0; c < 3; ++c) t[c][i] += l.VLOAD[c], t[c + 3][i] += l.VMOMT[c];
}

void one_step(LoadPhase& phase, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  clear_step(phase);
  BINT84(phase, IERR);
  // ISTAT advances before the loads, so a member's first step is load case 1.
  ++l.ISTAT;
  // With T0 3, DELTAT 1.5 and ISTEP 3 the time is 6.
  phase.wave.TIME = static_cast<float>(l.ISTEP - 1) * l.DELTAT + l.T0;
  const float phase_deg = step_phase(phase.wave.IWTHE, phase.wave.TIME, phase.wave.T);
  wave_loads(phase, IERR);
  if (IERR < 0) return;
  if (l.IWIND > 0) {
    // The wind computed once for the sea state is added to every step.
    for (std::size_t c = 0; c < 3; ++c) l.VLOAD[c] += l.VWLOAD[c], l.VMOMT[c] += l.VWMOMT[c];
    if (phase.LFPASS && MEMTAB.OPTI[4] != 1) WINWRT(phase, IERR);
    if (IERR < 0) return;
  }
  member_print(phase, phase_deg);
  add_step_totals(phase);
  // The gust method skips two more load-case numbers after each step.
  if (l.IWGUST == 1) l.ISTAT += 2;
}

void print_inputs(const LoadPhase& phase) {
  print_block({"    WITH COMMON INPUT PARAMETERS:", edit_line("('    IBELM=',I6)", {phase.member.IBELM}), "    SEAST:"});
  for (std::int32_t isea = 1; isea <= RUNCTL.NSEAST; ++isea) {
    // Columns 1 to 9 of the row, one G12.4 field each.
    std::string line(4, ' ');
    for (std::int32_t c = 1; c <= seast_column::kWaveBuoyancyFlag; ++c)
      line += edit_line("(G12.4)", {RUNCTL.SEAST(isea, c)});
    print_block({line});
  }
}

void print_sea_state(const LoadPhase& phase) {
  const MemberLoads& l = phase.loads;
  const WavePoint& w = phase.wave;
  print_block({"    INTERNAL PARAMETERS DETL84:",
               edit_line("('    ISEA=',I4,' IW=',I4,' IWTHE=',I4,' H=',G12.4,' T=',G12.4,' IWFLG=',I4,' IWBUOY=',I4,"
                         "' ICTAB=',I4)",
                         {l.ISEA, w.IWAVE, w.IWTHE, w.H, w.T, l.IWFLG, l.IWBUOY, l.ICTAB}),
               edit_line("('    T0=',G12.4,' DELTAT=',G12.4,' NSTEP=',I6,' CBETA=',G12.4,' SBETA=',G12.4,' IMDRY=',I4)",
                         {l.T0, l.DELTAT, l.NSTEP, w.heading_cos, w.heading_sin, l.IMDRY})});
}

void all_sea_states(LoadPhase& phase, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  for (l.ISEA = 1; l.ISEA <= RUNCTL.NSEAST && IERR >= 0; ++l.ISEA) {
    sea_state_words(phase, l.ISEA);
    if (debug_level_at_least(8)) print_sea_state(phase);
    wind_setup(phase, l.ISEA, IERR);
    // ISTEP starts at 1 for each sea state; a failed step ends the loop before the debug line.
    for (l.ISTEP = 1; l.ISTEP <= l.NSTEP && IERR >= 0; ++l.ISTEP) one_step(phase, IERR);
    if (IERR < 0) return;
    if (debug_level_at_least(7))
      print_block({"    WITH COMMON OUTPUT PARAMETERS:",
                   edit_line("('    ISEA=',I4,' ISTAT=',I6,' ISTEP=',I6)", {l.ISEA, l.ISTAT, l.ISTEP})});
  }
}

}  // namespace

float step_phase(std::int32_t IWTHE, float TIME, float T) {
  // IWTHE 9 always gives phase 0; otherwise TIME 15 and T 10 give 540, reduced to 180.
  const float turns = IWTHE == 9 ? 0.0f : TIME / T * 360.0f;
  return std::fmod(turns, 360.0f);
}

void DETL84(LoadPhase& phase, std::int32_t& IERR) {
  IERR = 0;
  trace_entering("DETL84", 5);
  if (debug_level_at_least(6)) print_inputs(phase);
  // Load-case numbering starts afresh for each call.
  phase.loads.ISTAT = 0;
  wave_point::set_row(phase.wave, 0);
  phase.wave.ROTM = phase.member.ROTM;
  // The grid simulation returns its IERR without the error return of the deterministic path.
  if (ANCTRL.LOADFS == 3) {
    trace_leaving("DETL84", 5);
    return DETL84_grid_simulation(phase, IERR);
  }
  all_sea_states(phase, IERR);
  if (IERR < 0) {
    fail_with_error_return(IERR, "DETL84");
  }
  trace_leaving("DETL84", 5);
}

}  // namespace torvi
