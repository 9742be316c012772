/*
 * Prints, for a deterministic run, the kinematics at the KPRT points. KPRI84 passes each sea state
 * to sea_state, which prints an optional wind table and then, unless the wave theory word is 9,
 * one table per step. Each step sets TIME on the shared wave words of the phase. point_lines then
 * calls WSUR84, WKIN84 and CKIN84 in turn for the surface, the wave kinematics and the current at
 * each point, and reads the results back from those words. Each block reserves its lines with
 * LINCNT before printing, and the first kinematics failure ends the whole print.
 */
#include "analysis/loads/output/kinematics_print.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/deterministic_loads.hpp"
#include "analysis/loads/output/step_times.hpp"
#include "analysis/waves/current_and_wind.hpp"
#include "analysis/waves/particle_kinematics.hpp"
#include "analysis/waves/surface_elevation.hpp"
#include "analysis/waves/wave_point.hpp"
#include "dhs/control_area.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// Degrees to radians (pi/180), applied to the heading column of SEAST.
constexpr float kDegree = 0.017453292f;

// The KPRT counter is held between 0 and the row count of the table, so a bad counter cannot index
// past it.
std::int32_t point_count() { return std::clamp(MEMTAB.counters.kprt, 0, INPCNT.KPRT.kRows); }

// Lines counted by the caller, as each block of the print reserves its own.
void print_lines(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) print_line(line);
}

std::array<float, 3> kprt_point(std::int32_t p) { return {INPCNT.KPRT(p, 1), INPCNT.KPRT(p, 2), INPCNT.KPRT(p, 3)}; }

void print_title() {
  LINCNT(-100);
  LINCNT(8);
  print_lines({"", "", " W A V E  /  W I N D    K I N E M A T I C S", "", "",
               "    PLUS CURRENT VELCITY AND TOTAL (WAVE+CURRENT) VEOCITY", "",
               "    FOR DRY POINTS, WAVE KINEMATICS AT WATER SURFACE ARE PRINTED", "", ""});
}

// A point at or above still water whose height no earlier point has.
bool wind_point(std::int32_t p) {
  // The third coordinate minus the depth is the height above still water; the negated test also
  // rejects a NaN height.
  if (!(INPCNT.KPRT(p, 3) - SEADEF.DEPTH >= 0.0f)) return false;
  // Only the first point at each height is printed, so the wind table has one line per height.
  for (std::int32_t q = 1; q < p; ++q)
    if (INPCNT.KPRT(q, 3) == INPCNT.KPRT(p, 3)) return false;
  return true;
}

// The wind table of sea state ISEA with wind profile row R. False when the
// wind failed.
bool wind_table(std::int32_t isea, std::int32_t r) {
  // Column 8 of the wind row is passed rounded to the nearest integer, and columns 2 to 7 are
  // passed as they stand.
  const auto w = [r](std::int32_t c) { return DPTHTB.WIND(r, c); };
  bool head = false;
  for (std::int32_t p = 1; p <= point_count(); ++p) {
    if (!wind_point(p)) continue;
    // The head is printed only at the first qualifying point, so a sea state with no point at or
    // above still water prints no wind table at all.
    if (!head) {
      print_lines({"", edit_line("(' SEA-STATE NO',I4,'   WIND PROFILE INDEX    ',I4)", {isea, r}), "",
                   " POINT    Z-COORDINATE            WIND VELOCITY                      ",
                   " NUMBER   RELATIVE TO SWL         VX          VY                     ",
                   " -------  ---------------         ----------  ---------- ", ""});
      LINCNT(8);
      head = true;
    }
    const float height = INPCNT.KPRT(p, 3) - SEADEF.DEPTH;
    std::array<float, 3> vw{};
    std::int32_t flag = 0;
    // The point goes to WINKIN with its height above still water in place of its sea-bed
    // coordinate.
    WINKIN(nint(w(8)), KELE.IW, w(2), w(3), w(4), w(5), w(6), w(7), {INPCNT.KPRT(p, 1), INPCNT.KPRT(p, 2), height},
           vw, ANCTRL.G, flag);
    // A failed wind ends the whole print through sea_state and KPRI84.
    if (flag < 0) return false;
    print_line(edit_line("(3X,I3,1X,1P,E12.3,12X,2E12.3)", {p, height, vw[0], vw[1]}));
    LINCNT(1);
  }
  return true;
}

// The wave of sea state ISEA, loaded when its row differs from the last.
void load_wave(WavePoint& w, std::int32_t isea) {
  // The reload is skipped when the row held is already that of this sea state, for example when
  // successive sea states share a wave row.
  if (wave_point::sea_state_row(isea) != w.IWAVE) wave_point::load_sea_state_wave(w, isea);
}

// The stepping, heading and factor words of a wave sea state.
void step_words(LoadPhase& phase, std::int32_t isea) {
  WavePoint& w = phase.wave;
  MemberLoads& l = phase.loads;
  // Adding 0.1 before truncating turns a stored 2.9999 into 3.
  l.IWFLG = itrunc(RUNCTL.SEAST(isea, seast_column::kTheoryOption) + 0.1f);
  w.IAIRY = l.IWFLG;
  // For a step mode other than 1 to 3, T0 and DELTAT keep the values of the previous sea state.
  deterministic_step_times(isea, w.T, w.waco(waco_column::kLength), l.T0, l.DELTAT);
  // The sign of the step count is dropped.
  l.NSTEP = itrunc(std::fabs(RUNCTL.SEAST(isea, seast_column::kSteps)) + 0.1f);
  w.heading_angle = RUNCTL.SEAST(isea, seast_column::kHeading) * kDegree;
  w.heading_cos = std::cos(w.heading_angle);
  w.heading_sin = std::sin(w.heading_angle);
  w.kinematics_factor = RUNCTL.SEAST(isea, seast_column::kKinematicsFactor);
  w.current_blockage = RUNCTL.SEAST(isea, seast_column::kCurrentBlockage);
  // With wave theory word 1, stretching follows the theory option: 0 for option 3, otherwise -1.
  // Other theories take it from the stretching column, giving 0 when that rounds to 0.
  if (w.IWTHE == 1)
    l.ICSTR = l.IWFLG == 3 ? 0 : -1;
  else
    l.ICSTR = nint(RUNCTL.SEAST(isea, seast_column::kCurrentStretching)) == 0 ? 0 : -1;
  if (!debug_level_at_least(8)) return;
  print_lines({"    INTERNAL PARAMETERS KPRI84:",
               edit_line("('    ISEA=',I4,' IW=',I3,' IWTHE=',I2,' IWFLG=',I2,' H=',G10.4,' T=',G10.4)",
                         {isea, w.IWAVE, w.IWTHE, l.IWFLG, w.H, w.T}),
               edit_line("('    T0=',G10.4,' DELTAT=',G10.4,' NSTEP=',I4,' CBETA=',G10.4,' SBETA=',G10.4)",
                         {l.T0, l.DELTAT, l.NSTEP, w.heading_cos, w.heading_sin})});
  LINCNT(3);
}

void print_step_head(const LoadPhase& phase, std::int32_t isea, float ph) {
  const std::int32_t n = point_count();
  // Reserves 8 head lines plus one line per point, or three per point when a current table adds
  // the CURRENT and TOTAL lines.
  LINCNT(phase.loads.ICTAB > 0 ? 3 * n + 8 : n + 8);
  print_lines({"", edit_line("(' SEA-STATE NO',I4,'   STEP NO',I4,'   PHASE',F8.2)", {isea, phase.loads.ISTEP, ph}), "",
               " POINT    COORDINATES                         SURFACE     VELOCITIES                          "
               "ACCELERATIONS                      ",
               " NUMBER   XP          YP          ZP          ELEVATION   VX          VY          VZ         "
               " AX          AY          AZ         ",
               " -------  ----------  ----------  ----------  ----------  ----------  ----------  ---------- "
               " ----------  ----------  ---------- ",
               ""});
}

// The lines of point P at the current step. False when a kinematics routine
// failed.
bool point_lines(LoadPhase& phase, std::int32_t p) {
  WavePoint& w = phase.wave;
  std::array<float, 3> P = kprt_point(p);
  const float z = P[2];
  float e = 0.0f;
  std::int32_t flag = 0;
  // e is the surface elevation at the point, on the same axis as its sea-bed coordinate.
  WSUR84(w, P, e, flag);
  if (flag < 0) return false;
  // A point above the surface is dry. Its kinematics are taken at the surface by moving P to e,
  // and its line then prints SURFACE in place of the coordinate.
  const bool wet = z <= e;
  if (!wet) P[2] = e;
  WKIN84(w, P, flag);
  if (flag < 0) return false;
  std::array<float, 3> u{};
  const std::int32_t ictab = phase.loads.ICTAB;
  if (ictab > 0) {
    // The current routine gets the surface relative to still water, that is e minus the depth.
    CKIN84(w, e - SEADEF.DEPTH, P, ictab, phase.loads.ICSTR, u, flag);
    if (flag < 0) return false;
  }
  // The velocities and accelerations are read back from the wave words that WKIN84 filled.
  const auto& v = w.WVEL;
  const auto& a = w.WACC;
  if (wet)
    print_line(edit_line("(3X,I3,1X,1P,3E12.3,7E12.3)", {p, P[0], P[1], z, e, v[0], v[1], v[2], a[0], a[1], a[2]}));
  else
    print_line(edit_line("(3X,I3,1X,1P,2E12.3,'    SURFACE ',7E12.3)", {p, P[0], P[1], e, v[0], v[1], v[2], a[0], a[1], a[2]}));
  if (ictab <= 0) return true;
  print_line(edit_line("(3X,3X,1X,1P,3(12X),'    CURRENT ',3E12.3)", {u[0], u[1], u[2]}));
  // The total is wave plus current velocity, component by component.
  print_line(edit_line("(3X,3X,1X,1P,3(12X),'    TOTAL   ',3E12.3)", {v[0] + u[0], v[1] + u[1], v[2] + u[2]}));
  return true;
}

// Every step of wave sea state ISEA. False when a kinematics routine failed.
bool wave_tables(LoadPhase& phase, std::int32_t isea) {
  step_words(phase, isea);
  WavePoint& w = phase.wave;
  MemberLoads& l = phase.loads;
  for (std::int32_t k = 1; k <= l.NSTEP; ++k) {
    l.ISTEP = k;
    // For example, T0 2.0 and DELTAT 0.5 give TIME 3.0 at step 3.
    w.TIME = static_cast<float>(k - 1) * l.DELTAT + l.T0;
    // The phase in the head comes from step_phase, using the theory word, the step time and the
    // period.
    print_step_head(phase, isea, step_phase(w.IWTHE, w.TIME, w.T));
    for (std::int32_t p = 1; p <= point_count(); ++p)
      if (!point_lines(phase, p)) return false;
  }
  return true;
}

bool sea_state(LoadPhase& phase, std::int32_t isea) {
  // ISEA, ICTAB and IWIND stay on the phase as set for the last sea state.
  phase.loads.ISEA = isea;
  load_wave(phase.wave, isea);
  phase.loads.ICTAB = itrunc(RUNCTL.SEAST(isea, seast_column::kCurrentTable) + 0.1f);
  const std::int32_t r = itrunc(RUNCTL.SEAST(isea, seast_column::kWindIndex) + 0.1f);
  phase.loads.IWIND = r;
  if (r > 0 && !wind_table(isea, r)) return false;
  // Theory word 9 prints only the wind table for the sea state.
  if (phase.wave.IWTHE == 9) return true;
  return wave_tables(phase, isea);
}

}  // namespace

void KPRI84(LoadPhase& phase, std::int32_t& IERR) {
  // The wave row is set to 0 before any sea state is loaded.
  wave_point::set_row(phase.wave, 0);
  trace_entering("KPRI84", 5);
  if (debug_level_at_least(6)) {
    print_line("    WITH COMMON INPUT PARAMETERS:");
    LINCNT(2);
  }
  // LOADFS 1 is the deterministic run; without KPRT points only the trace lines are printed.
  if (ANCTRL.LOADFS == 1 && point_count() > 0) {
    print_title();
    phase.wave.ROTM = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (std::int32_t isea = 1; isea <= RUNCTL.NSEAST; ++isea) {
      // The first failing sea state stops the loop, and the error return takes the place of the
      // leaving trace.
      if (sea_state(phase, isea)) continue;
      fail_with_error_return(IERR, "KPRI84");
      return;
    }
  }
  trace_leaving("KPRI84", 5);
}

}  // namespace torvi
