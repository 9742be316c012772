/*
 * Evaluates Morison's equation at one integration point of a member and prints that point's values
 * for the special member-load option. MORD84 reads only the phase's wave kinematics, current and
 * coefficients and the sea density. It returns inertia and drag per unit length in member axes,
 * where index 1 is the axial direction. PRML84 writes one numbered line per point to the five
 * units it is given, plus one line on unit 46, and opens each unit on first use. The running line
 * count kept in the phase decides when the headings go out.
 */
#include "analysis/loads/morison_force.hpp"

#include <cmath>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "platform/units.hpp"

namespace torvi {

void MORD84(const LoadPhase& phase, float DSIN, float DSDR, std::array<float, 3>& FSIN, std::array<float, 3>& FSDR,
            std::int32_t& IERR) {
  (void)IERR;
  trace_entering("MORD84", 7);
  const MemberLoads& l = phase.loads;
  const auto& wvel = phase.wave.WVEL;
  const auto& wacc = phase.wave.WACC;
  const float ro = ANCTRL.RO;
  // Inertia factor is ro times the circle area pi/4·DSIN². With ro 1025 and DSIN 1 it is about
  // 805, so FSIN[k] = CM[k]·805·acceleration.
  const float ki = ro * 0.7853982f * DSIN * DSIN;
  for (std::size_t k = 0; k < 3; ++k) FSIN[k] = l.CM[k] * ki * wacc[k];
  const std::array<float, 3> u{wvel[0] + l.CVEL[0], wvel[1] + l.CVEL[1], wvel[2] + l.CVEL[2]};
  // A nonzero option (1) adds the axial component to the speed that scales the normal drag. With u
  // = {1, 2, 0}, un is 1 without the option and about 2.24 with it.
  const float f = MEMTAB.OPTI[0] != 0 ? 1.0f : 0.0f;
  const float un = std::sqrt(u[0] * u[0] + u[2] * u[2] + f * u[1] * u[1]);
  // Normal drag factor is 0.5·ro·DSDR·un. With ro 1025, DSDR 1 and un 1 it is 512.5, so FSDR[0] =
  // CD[0]·512.5·u[0].
  const float kd = 0.5f * ro * DSDR * un;
  FSDR[0] = l.CD[0] * kd * u[0];
  FSDR[2] = l.CD[2] * kd * u[2];
  // Axial drag acts over the perimeter pi·DSDR instead of the diameter, and |u1|·u1 keeps the sign
  // of the axial flow.
  FSDR[1] = l.CD[1] * 3.1415927f * 0.5f * ro * DSDR * std::fabs(u[1]) * u[1];
  trace_leaving("MORD84", 7);
}

namespace {

// Unit for the one-line summary in inch, foot and kip units, beside the five units the caller
// passes.
constexpr std::int32_t kInchUnit = 46;
constexpr std::int32_t kMostLines = 1000000;

// Connects UNIT to its file when nothing is connected to it yet.
void ensure_open(std::int32_t unit) {
  // A unit that is already connected keeps its file. Otherwise it gets a file named UNIT plus its
  // number, opened with status unknown.
  if (io::inquire_unit(unit).opened) return;
  const std::string file = "UNIT" + std::to_string(unit);
  io::open_unit(unit, io::OpenOptions{.file = file, .status = io::OpenStatus::Unknown});
}

void write(std::int32_t unit, const std::string& line) {
  ensure_open(unit);
  io::write_line(unit, line);
}

// The heading of a unit: 7 blanks and two label groups, the shorter second
// groups padded to the width of the others.
std::string heading(const std::string& first, const std::string& second) {
  std::string line = std::string(7, ' ') + first + second;
  // The line is cut to 7 plus twice the first group's length, so the second group is blank-padded
  // or cut to the first group's width.
  line.resize(7 + 2 * first.size(), ' ');
  return line;
}

void write_headings(const std::array<std::int32_t, 5>& U) {
  write(U[0], heading(" Orig.per    App.per     Sup.ele     Indx        El.no      ",
                      " LCP         Sub.leng    X-coord     Y-coord     Z-coord    "));
  write(U[1], heading(" Theta       Phi         Spec.diam   Eff.dI1     Eff.dI3    ", " Eff.dD1     Eff.dD3"));
  write(U[2], heading(" Rough.h     M.grow      KC          VI          VN         ", " UM0"));
  write(U[3], heading(" CM0-1       CM0-3       CDS-1       CDS-3       Rw1        ",
                      " Rw3         CM1         CM2         CD1         CD3        "));
  write(U[4], heading(" WaveV-1     WaveV-3     WaveA-1     WaveA-3     CurV-1     ",
                      " CurV-3      Iner-1      Iner-3      Drag-1      Drag-3     "));
  write(kInchUnit,
        " Sea Stp Member  Diam  THMG    CD     CM  SEG Mudln   vel.1    vel.3    acc.1    acc.3   Forc.1   Forc.3 ");
}

// A blank, the line number (I6) and the values in 1P,E12.5.
std::string numbered(std::int32_t n, std::initializer_list<float> values) {
  std::string line = edit_line("(1X,I6)", {n});
  for (const float v : values) line += edit_line("(1P,E12.5)", {v});
  return line;
}

}  // namespace

void PRML84(LoadPhase& phase, const std::array<std::int32_t, 5>& U, std::int32_t MEMB, const std::array<float, 3>& XYZS,
            float SLENG, float DSIN, float DSDR, const std::array<float, 3>& FSIN, const std::array<float, 3>& FSDR) {
  const MemberLoads& l = phase.loads;
  const WavePoint& w = phase.wave;
  // Headings go out only while the count is still zero, before the first point of the run. After
  // kMostLines the count stops and later lines repeat that number.
  if (phase.special_print_lines == 0) write_headings(U);
  if (phase.special_print_lines < kMostLines) ++phase.special_print_lines;
  const std::int32_t n = phase.special_print_lines;
  const float absolute_period = w.IWAVE >= 1 ? SEADEF.WAVE(w.IWAVE, wave_column::kAbsolutePeriod) : 0.0f;
  // The point values the API functions left (zero until they run).
  const ApiPointValues& api = phase.coefficients.api;
  write(U[0], numbered(n, {absolute_period, w.T, static_cast<float>(phase.type.ISETYP), static_cast<float>(phase.type.ISEL),
                           static_cast<float>(MEMB), static_cast<float>(l.ISEG), SLENG, XYZS[0], XYZS[1], XYZS[2]}));
  write(U[1], numbered(n, {phase.member.THETA, phase.member.PHI, phase.member.DIA, DSIN, DSIN, DSDR, DSDR}));
  write(U[2], numbered(n, {l.HROUGH, l.HMGRW, api.KC, l.VI, l.VN, api.UM0}));
  write(U[3], numbered(n, {api.CM0[0], api.CM0[1], api.CDS[0], api.CDS[1], api.RW[0], api.RW[1], l.CM[0], l.CM[2],
                           l.CD[0], l.CD[2]}));
  write(U[4], numbered(n, {w.WVEL[0], w.WVEL[2], w.WACC[0], w.WACC[2], l.CVEL[0], l.CVEL[2], FSIN[0], FSIN[2], FSDR[0],
                           FSDR[2]}));
  // Only the first velocity column includes the current. Diameter and growth use the inch factor;
  // elevation, velocities and accelerations the foot factor; summed inertia plus drag per length
  // the kip factor.
  write(kInchUnit,
        edit_line("(1X,2I4,I6,F6.1,F6.2,F8.4,F6.2,I3,F7.1,6F9.3)",
                  {l.ISEA, l.ISTEP, MEMB, DSDR * 39.37f, l.HMGRW * 39.37f, l.CD[0], l.CM[0], l.ISEG, XYZS[2] * 3.281f,
                   (w.WVEL[0] + l.CVEL[0]) * 3.281f, w.WVEL[2] * 3.281f, w.WACC[0] * 3.281f, w.WACC[2] * 3.281f,
                   (FSIN[0] + FSDR[0]) * 6.8499e-05f, (FSIN[2] + FSDR[2]) * 6.8499e-05f}));
}

}  // namespace torvi
