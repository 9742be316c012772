/*
 * Builds one member's load histories over the simulated sea states, in a grid form and a direct
 * form. all_steps walks every sea state and its steps. Each step is cleared, passed through
 * BINT84, counted in ISTAT and timed, then the form's wave loads run and finish_step stores the
 * loads in the member's history and the total history. The grid form reads the surface from the
 * simulation grid. The direct form sums wave series at the ends once per sea state and at the wet
 * part's midpoint every step, interpolating them in time.
 */
#include "analysis/loads/simulated_sea_loads.hpp"

#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/grid_kinematics.hpp"
#include "analysis/loads/member_sea.hpp"
#include "analysis/loads/morison_integration.hpp"
#include "analysis/loads/submerged_part.hpp"
#include "analysis/loads/surface_cut.hpp"
#include "analysis/waves/direct_series.hpp"
#include "analysis/waves/inverse_fft.hpp"
#include "analysis/waves/wave_point.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

using Vec = std::array<float, 3>;

std::int32_t membex(const LoadPhase& phase) {
  return phase.tables.MEMBEX[static_cast<std::size_t>(phase.member.IBELM - 1)];
}

void whole_member(MemberWork& m) {
  m.XP1 = m.P1, m.XP2 = m.P2;
  m.XLENG = m.P1P2;
  m.DIST1 = m.DIST2 = 0.0f;
}

// The words of the simulated sea state, as the set-up left them.
void sea_state_words(LoadPhase& phase) {
  const TimeSimulation& s = phase.simulation;
  MemberLoads& l = phase.loads;
  WavePoint& w = phase.wave;
  l.NSTEP = s.NSTEP, l.ICTAB = s.ICTAB, l.T0 = s.T0, l.DELTAT = s.DELTAT;
  wave_point::load_sea_state_wave(w, 1);
  w.heading_cos = s.CBETA, w.heading_sin = s.SBETA;
  l.IWIND = 0, l.IWGUST = 0;
  l.VWLOAD = {}, l.VWMOMT = {};
  // This is cleared per sea state, so the member's heading and history slot are set up again in
  // each state.
  l.heading_printed = false;
  // IMDRY is 1 when both ends stand at or above DEPTH + 1.5 H, -1 when both are at or below DEPTH
  // - 1.5 H, and 0 otherwise. With DEPTH 100 and H 10, ends at 120 and 130 give 1, while ends at
  // 80 and 90 give 0.
  const float zc = SEADEF.DEPTH + 1.5f * s.H, zt = SEADEF.DEPTH - 1.5f * s.H;
  const float z1 = phase.member.P1[2], z2 = phase.member.P2[2];
  l.IMDRY = z1 >= zc && z2 >= zc ? 1 : (z1 <= zt && z2 <= zt ? -1 : 0);
  whole_member(phase.member);
}

void clear_step(LoadPhase& phase) {
  MemberLoads& l = phase.loads;
  l.VLOAD = {}, l.VMOMT = {}, l.CDAVG = {}, l.CMAVG = {};
  l.DIAI = l.DIAD = l.ADRAT = l.CTID = l.ROUGHNUM = l.RNCD = l.RNCM = l.KCCD = l.KCCM = 0.0f;
  l.NOTEXP = 0;
  whole_member(phase.member);
}

bool write_ints(std::int32_t file, std::int32_t word, std::span<const std::int32_t> values) {
  std::int32_t ipt = word;
  MAWT02(file, ipt, static_cast<std::int32_t>(values.size()), values);
  return KELE.IERR >= 0;
}

// First selection of the member in the sea state: its heading line and its
// place in the member histories (0 when the area is full).
std::int32_t history_setup(LoadPhase& phase) {
  TimeSimulation& s = phase.simulation;
  LINCNT(-10);
  print_line("");
  print_line(edit_line("('    MEMBER        NO',I8,'  SEA-STATE NO',I4)", {membex(phase), phase.loads.ISEA}));
  LINCNT(2);
  // NUMMEM grows on every call, even past MAXMEM; the member then gets slot 0 and no history.
  ++s.NUMMEM;
  if (s.NUMMEM > s.MAXMEM) {
    LINCNT(4);
    print_line("");
    print_line(std::string(7, ' ') + "*** WARNING *** NO MORE SPACE FOR SAVING OF MEMBER LOAD HISTORY: ");
    print_line(edit_line("(20X,'NUMMEM =',I4,'  MAXMEM =',I4)", {s.NUMMEM, s.MAXMEM}));
    print_line("");
    return 0;
  }
  LINCNT(3);
  print_line("");
  print_line(std::string(7, ' ') + "SAVING OF MEMBER LOAD HISTORY FOR THIS MEMBER");
  print_line("");
  std::array<std::int32_t, kHistoryHeadWords> head{};
  // The area head holds MAXMEM and the count so far. Each member block then has a head of ISETYP,
  // ISEL and the member number, followed by three force words per step.
  head[0] = s.MAXMEM, head[1] = s.NUMMEM;
  write_ints(s.history_file, s.member_history_base, head);
  head = {};
  head[0] = phase.type.ISETYP, head[1] = phase.type.ISEL, head[2] = membex(phase);
  write_ints(s.history_file, s.member_history_base + kHistoryHeadWords + (s.NUMMEM - 1) * (3 * s.NSTEP + kHistoryHeadWords),
             head);
  return s.NUMMEM;
}

// The member print of a simulated sea: every step of a member that an MPRT
// card selects goes into its load history.
void member_history(LoadPhase& phase, std::int32_t& slot) {
  if (MEMTAB.mprt_cards < 1 || !phase.PRPASS) return;
  MemberLoads& l = phase.loads;
  const TimeSimulation& s = phase.simulation;
  for (std::int32_t& p : phase.member.IMPRT) {
    if (p == 0) continue;
    p = l.ISTAT;
    if (!l.heading_printed) slot = history_setup(phase);
    l.heading_printed = true;
    // ISTAT counts steps from entry across sea states, so only steps with ISTAT up to NSTEP are
    // stored.
    if (slot < 1 || l.ISTAT > s.NSTEP) continue;
    std::int32_t ipt = s.member_history_base + kHistoryHeadWords + (slot - 1) * (3 * s.NSTEP + kHistoryHeadWords) +
                       kHistoryHeadWords + 3 * (l.ISTAT - 1);
    MAWS02(s.history_file, ipt, 3, l.VLOAD);
  }
}

// Adds the member's loads of the step into the total load history. False on
// a failed transfer or a step beyond the area.
bool add_to_total_history(LoadPhase& phase) {
  const TimeSimulation& s = phase.simulation;
  const MemberLoads& l = phase.loads;
  // The total area holds six words per step, forces then moments; step 3 starts at
  // total_history_base + 12.
  if (l.ISTAT < 1 || l.ISTAT > s.NSTEP || s.total_history_base < 1) return false;
  std::array<float, 6> t{};
  const std::int32_t word = s.total_history_base + 6 * (l.ISTAT - 1);
  std::int32_t ipt = word;
  // Each step's six words are read, added to and written back, so every member's loads of a step
  // sum into the same words.
  MARS02(s.history_file, ipt, 6, t);
  if (KELE.IERR < 0) return false;
  for (std::size_t c = 0; c < 3; ++c) t[c] += l.VLOAD[c], t[c + 3] += l.VMOMT[c];
  ipt = word;
  MAWS02(s.history_file, ipt, 6, t);
  return KELE.IERR >= 0;
}

// The end of a step: history, totals. IERR -1 on a failed total.
void finish_step(LoadPhase& phase, std::int32_t& slot, std::int32_t& IERR) {
  member_history(phase, slot);
  if (!add_to_total_history(phase)) IERR = -1;
}

void report(std::int32_t& IERR) {
  if (IERR < 0) print_error_return("DETL84", IERR);
}

void trace_inputs(const LoadPhase& phase) {
  const WordView<float> w = RUNCTL.SEASTS();
  // The load-simulation words 1 to 10, one G12.4 field each.
  std::string words(4, ' ');
  for (std::int32_t k = 1; k <= seasts_word::kLoadWords; ++k) words += edit_line("(G12.4)", {w(k)});
  print_block({"    WITH COMMON INPUT PARAMETERS:", edit_line("('    IBELM=',I6)", {phase.member.IBELM}), "    SEASTS:",
               words});
}

// ---- The grid form.

void grid_wave_loads(LoadPhase& phase, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  if (l.IMDRY == 1) return;
  // Only a member that may cross the surface is cut against the grid surface at the step's time; a
  // member below the troughs goes straight to the loads.
  if (l.IMDRY == 0) {
    const SurfaceAt surface = [&phase](const Vec& P, float& ZW, std::int32_t& ierr) {
      SURFEL(phase.simulation.grid, phase.simulation.lookup, phase.wave.TIME, P, ZW, ierr);
    };
    SURINT(phase, surface, l.NOTEXP, IERR);
  }
  static const GridSea kGridSea;
  if (IERR >= 0 && l.NOTEXP == 0) MLOA84(phase, kGridSea, IERR);
}

// ---- The form of the sea made at the member's points.

// The series length, frequency step and directions of the simulation.
struct DirectSeries {
  std::int32_t p = 0, N = 0, NFREQ = 0, NELDIR = 1;
  float SIMLEN = 0.0f, dw = 0.0f;
  std::vector<float> directions;
  std::vector<float> time;  // N + 1 rows
  std::array<std::vector<float>, 4> series;  // end 1, end 2, midpoint, trial point
  std::unique_ptr<InverseRealFft> fft;       // the one transform of the series' length
};

// The component table must be spaced by the frequency step of the rows, or
// the loads would read the waves on a wrong time axis.
bool table_matches(const DirectComponents& t, float dw) {
  // Only the second frequency is checked: it must equal dw within a relative 1e-4.
  return t.NC >= 2 && t.omega.size() >= 2 && std::fabs(t.omega[1] - dw) <= 1e-4f * dw;
}

bool prepare(DirectSeries& d, const DirectComponents& table) {
  const WordView<float> g = SEADEF.WAVGEN();
  const float timestep = g(22);
  // WAVGEN word 15 is the power p and word 22 the time step. With p 10 and a step of 0.5, N is
  // 1024, SIMLEN 512 and NFREQ 513. A p outside 2 to 30, or a step not above zero, fails.
  d.p = itrunc(g(15) + 0.1f);
  d.N = d.p >= 2 && d.p <= 30 ? std::int32_t{1} << d.p : 0;
  if (d.N == 0 || !(timestep > 0.0f)) return false;
  d.SIMLEN = static_cast<float>(d.N) * timestep;
  d.NFREQ = d.N / 2 + 1;
  d.dw = direct_frequency_step(d.N, timestep);
  if (!table_matches(table, d.dw)) {
    print_block({"", " *** THE WAVE COMPONENTS DO NOT MATCH THE TIME STEP OF THE SIMULATION"});
    return false;
  }
  // Word 4 equal to 1 gives one direction; any other value gives five, from -90 to +90 degrees in
  // 45-degree steps.
  d.NELDIR = itrunc(g(4) + 0.1f) == 1 ? 1 : 5;
  d.directions = d.NELDIR == 1 ? std::vector<float>{0.0f}
                               : std::vector<float>{-1.5707964f, -0.7853982f, 0.0f, 0.7853982f, 1.5707964f};
  const auto rows = static_cast<std::size_t>(d.N) + 1;
  std::int32_t ierr = 0;
  d.fft = std::make_unique<InverseRealFft>(d.p, ierr);
  if (ierr != 0) return false;
  try {
    d.time.resize(rows);
    // Each series holds seven quantities of N + 1 rows, stored quantity by quantity; quantity 0 is
    // the surface elevation.
    for (auto& s : d.series) s.assign(7 * rows, 0.0f);
  } catch (const std::bad_alloc&) {
    print_allocation_error(1);
    return false;
  }
  for (std::size_t i = 0; i < rows; ++i) d.time[i] = static_cast<float>(i) * d.SIMLEN / static_cast<float>(d.N);
  return true;
}

// The series at the global point P into SERIES.
bool series_at(const LoadPhase& phase, DirectSeries& d, const Vec& P, std::vector<float>& series) {
  const auto& r = phase.simulation.lookup.GRDROT;
  const float x = r[0] * P[0] + r[2] * P[1], y = r[1] * P[0] + r[3] * P[1];
  float z = P[2] - SEADEF.DEPTH;
  std::int32_t ierr = 0;
  WSIM84(*d.fft, phase.simulation.components, SEADEF.DEPTH, x, y, z, d.NELDIR, d.directions, d.NFREQ, d.p, d.N, d.dw, series,
         ierr);
  return ierr >= 0;
}

// The interval k (2 .. N + 1) with t(k-1) <= TIME < t(k); the series repeat
// with the simulated length, so a time outside it is read one period back
// or on. The end of the grid belongs to the last interval.
std::int32_t find_interval(const DirectSeries& d, float& TIME) {
  // A time outside 0 to SIMLEN is folded into it: with SIMLEN 512, 600 becomes 88 and -10 becomes
  // 502. The caller's TIME changes too, and the records are read at the folded time.
  if (TIME < 0.0f || TIME > d.SIMLEN) TIME -= std::floor(TIME / d.SIMLEN) * d.SIMLEN;
  for (std::int32_t i = 2; i <= d.N + 1; ++i)
    if (d.time[static_cast<std::size_t>(i - 2)] <= TIME && TIME < d.time[static_cast<std::size_t>(i - 1)]) return i;
  return d.N + 1;
}

PointRecord record_at(const DirectSeries& d, const std::vector<float>& s, std::int32_t k, float TIME) {
  const auto rows = static_cast<std::size_t>(d.N) + 1;
  const auto a = static_cast<std::size_t>(k - 2), b = static_cast<std::size_t>(k - 1);
  // Interpolation is linear between rows k - 2 and k - 1: with times 1.0 and 1.5 and TIME 1.2, f
  // is 0.4.
  const float f = (TIME - d.time[a]) / (d.time[b] - d.time[a]);
  PointRecord r{};
  for (std::size_t j = 0; j < 7; ++j) {
    const float s0 = s[j * rows + a], s1 = s[j * rows + b];
    r[j] = std::fabs(s1 - s0) < 1e-6f ? s0 : s0 + f * (s1 - s0);
  }
  r[0] += SEADEF.DEPTH;
  return r;
}

// The surface cut of the step and the record of a cut end. IERR -1 or -2.
void direct_cut(LoadPhase& phase, DirectSeries& d, std::int32_t k, float time, PointRecordSea& sea, std::int32_t& IERR) {
  const MemberWork& m = phase.member;
  PointRecord last{};
  // Each surface query sums the series at the trial point into series[3] and keeps its record in
  // LAST, so LAST belongs to the last point asked.
  const SurfaceAt surface = [&](const Vec& P, float& ZW, std::int32_t& ierr) {
    if (!series_at(phase, d, P, d.series[3])) {
      ierr = -1;
      return;
    }
    last = record_at(d, d.series[3], k, time);
    ZW = last[0];
  };
  float diff = 0.0f;
  Vec crossing{};
  std::int32_t notexp = 0, flag = 0;
  // Which end is wet is decided from the ends before cut_at_surface runs.
  const bool end2_wet = sea.E2[0] > m.XP2[2];
  cut_at_surface(phase, sea.E1[0], sea.E2[0], surface, notexp, flag, diff, crossing);
  if (flag < 0) {
    IERR = flag;
    return;
  }
  // With no wave height, the surface is read once more at the crossing so that LAST holds the
  // crossing's record.
  if (phase.wave.H <= 0.0f) {
    float zw = 0.0f;
    std::int32_t ierr = 0;
    surface(crossing, zw, ierr);
    if (ierr < 0) {
      IERR = -1;
      return;
    }
  }
  // Case 2 (end 2 wet) moved end 1, case 1 end 2.
  (end2_wet ? sea.E1 : sea.E2) = last;
}

void direct_wave_loads(LoadPhase& phase, DirectSeries& d, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  MemberWork& m = phase.member;
  float time = phase.wave.TIME;
  std::int32_t& k = phase.simulation.interval;
  k = find_interval(d, time);
  PointRecordSea sea;
  sea.GRDINV = phase.simulation.lookup.GRDINV;
  // The end records come from the series summed at the sea-state start; only the folded time and
  // its interval change per step.
  sea.E1 = record_at(d, d.series[0], k, time);
  sea.E2 = record_at(d, d.series[1], k, time);
  if (debug_level_at_least(9) && l.IMDRY == 0)
    print_block({"    INTERNAL PARAMETERS DETL84:", edit_line("('    ZWP1=',G12.4,' ZWP2=',G12.4)", {sea.E1[0], sea.E2[0]})});
  if (l.IMDRY == 1) return;
  const float z1 = m.XP1[2], z2 = m.XP2[2];
  if (z1 >= sea.E1[0] && z2 >= sea.E2[0]) return;
  if (sea.E1[0] < z1 || sea.E2[0] < z2) direct_cut(phase, d, k, time, sea, IERR);
  if (IERR < 0) return;
  // This is the midpoint of the part left after any cut, so its series is summed again every step.
  const Vec mid{(m.XP1[0] + m.XP2[0]) * 0.5f, (m.XP1[1] + m.XP2[1]) * 0.5f, (m.XP1[2] + m.XP2[2]) * 0.5f};
  if (!series_at(phase, d, mid, d.series[2])) {
    IERR = -1;
    return;
  }
  sea.M = record_at(d, d.series[2], k, time);
  MLOA84(phase, sea, IERR);
}

// The steps of all sea states with the wave loads of FORM.
template <class WaveLoads>
void all_steps(LoadPhase& phase, std::int32_t& IERR, const WaveLoads& wave_loads, const auto& sea_state_start) {
  MemberLoads& l = phase.loads;
  std::int32_t slot = 0;
  // Both loops also end once IERR turns negative, so a failed start or total stops the remaining
  // steps.
  for (l.ISEA = 1; l.ISEA <= RUNCTL.NSEAST && IERR >= 0; ++l.ISEA) {
    sea_state_words(phase);
    sea_state_start(IERR);
    for (l.ISTEP = 1; l.ISTEP <= l.NSTEP && IERR >= 0; ++l.ISTEP) {
      clear_step(phase);
      BINT84(phase, IERR);
      ++l.ISTAT;
      // With T0 0 and DELTAT 0.25, step 5 is at time 1.0.
      phase.wave.TIME = static_cast<float>(l.ISTEP - 1) * l.DELTAT + l.T0;
      wave_loads(IERR);
      // A failed wave load returns at once, with no history or total for the step.
      if (IERR < 0) return;
      finish_step(phase, slot, IERR);
    }
  }
}

void enter(LoadPhase& phase) {
  trace_entering("DETL84", 5);
  if (debug_level_at_least(6)) trace_inputs(phase);
  // ISTAT is reset only here, so it runs on across sea states.
  phase.loads.ISTAT = 0;
  wave_point::set_row(phase.wave, 1);
  phase.wave.ROTM = phase.member.ROTM;
}

void leave(const LoadPhase& phase, std::int32_t& IERR) {
  report(IERR);
  if (debug_level_at_least(7))
    print_block({"    WITH COMMON OUTPUT PARAMETERS:", edit_line("('    ISEA=',I4,' ISTAT=',I6,' ISTEP=',I6)",
                                                               {phase.loads.ISEA, phase.loads.ISTAT, phase.loads.ISTEP})});
  trace_leaving("DETL84", 5);
}

}  // namespace

void DETL84_grid_simulation(LoadPhase& phase, std::int32_t& IERR) {
  IERR = 0;
  enter(phase);
  all_steps(phase, IERR, [&](std::int32_t& ierr) { grid_wave_loads(phase, ierr); }, [](std::int32_t&) {});
  if (IERR < 0) IERR = -1;
  leave(phase, IERR);
}

void DETL84_direct_simulation(LoadPhase& phase, std::int32_t& IERR) {
  IERR = 0;
  enter(phase);
  DirectSeries d;
  // A failed preparation skips all steps.
  if (!prepare(d, phase.simulation.components)) IERR = -1;
  const auto start = [&](std::int32_t& ierr) {
    // At each sea-state start, BINT84 runs before the end series are summed at XP1 and XP2.
    BINT84(phase, ierr);
    const MemberWork& m = phase.member;
    if (!series_at(phase, d, m.XP1, d.series[0]) || !series_at(phase, d, m.XP2, d.series[1])) ierr = -1;
  };
  if (IERR >= 0) all_steps(phase, IERR, [&](std::int32_t& ierr) { direct_wave_loads(phase, d, ierr); }, start);
  // A -2 from the surface cut is kept; any other failure becomes -1.
  if (IERR < 0 && IERR != -2) IERR = -1;
  leave(phase, IERR);
}

}  // namespace torvi
