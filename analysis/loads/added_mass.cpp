/*
 * Computes a member's added mass and drag coefficient per length, and its submerged volume for the
 * buoyancy totals. AMAS84 sets up a calm-sea cut of the whole member and calls BINT84. It cuts a
 * member that crosses the SEADEF.DEPTH level at still water, then hands the part to MMAS84. MMAS84
 * evaluates the two ends and the midpoint of XP1-XP2 through GETMGR and CHYD84, adds weighted
 * results to the phase totals, prints a table line and may write BEMASS1/BEDRAG1 records. COBUOY
 * repeats the still-water cut and adds volume and first moments to the buoyancy totals.
 */
#include "analysis/loads/added_mass.hpp"

#include <array>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/coefficients.hpp"
#include "analysis/loads/output_file.hpp"
#include "analysis/loads/segments_growth.hpp"
#include "analysis/loads/submerged_part.hpp"
#include "dhs/control_area.hpp"
#include "runtime/print_pages.hpp"
#include "toolkit/sequential_records.hpp"

namespace torvi {

namespace {

constexpr std::int32_t kCalmSea = 9;
constexpr float kPi = 3.1415927f;
// pi/4, so that kQuarterPi * d * d is the area of a circle of diameter d.
constexpr float kQuarterPi = 0.7853982f;

float element_value(const std::vector<float>& v, std::int32_t ibelm) { return v[static_cast<std::size_t>(ibelm - 1)]; }

// The whole member as the part to cut, in a calm sea.
void calm_whole_member(LoadPhase& phase) {
  MemberWork& m = phase.member;
  phase.wave.IWTHE = kCalmSea;
  m.XP1 = m.P1, m.XP2 = m.P2;
  m.XLENG = m.P1P2;
  // Zero distances mean the cut part is the whole member, so point positions run from 0 to 1.
  m.DIST1 = m.DIST2 = 0.0f;
}

// A still-water cut of XP1-XP2 (the wave height 0 for the call).
void still_water_cut(LoadPhase& phase, std::int32_t& NOTEXP, std::int32_t& IERR) {
  const float h = phase.wave.H;
  // H is put back after the call, including when WINT84 reports an error.
  phase.wave.H = 0.0f;
  WINT84(phase, NOTEXP, IERR);
  phase.wave.H = h;
}

struct Point {
  float mass = 0.0f;       // mass per length
  float drag = 0.0f;       // drag coefficient per length
  float hydro = 0.0f;      // hydrodynamic added mass per length
  float growth = 0.0f;     // growth mass per length
  float internal = 0.0f;   // internal water per length
  float dsin = 0.0f, dsdr = 0.0f, cm = 0.0f;
  std::array<float, 3> cd{}, cmv{};
};

// The normal coefficients of a point: directions 1 and 3 averaged, then CM
// set to 2 under OPTI(2) or raised to at least 1.
void bound_coefficients(MemberLoads& l) {
  // Directions 1 and 3 are averaged: for example, CM 1.8 and 2.2 both become 2.0. Direction 2 is
  // left unchanged.
  if (l.CM[0] != l.CM[2]) l.CM[0] = l.CM[2] = (l.CM[0] + l.CM[2]) / 2.0f;
  if (l.CD[0] != l.CD[2]) l.CD[0] = l.CD[2] = (l.CD[0] + l.CD[2]) / 2.0f;
  // A forced CM of 2, or a floor of 1, keeps cm - 1 in evaluate_point from going negative.
  if (MEMTAB.OPTI[1] != 0) {
    l.CM[0] = l.CM[2] = 2.0f;
  } else if (l.CM[0] < 1.0f) {
    l.CM[0] = l.CM[2] = 1.0f;
  }
}

bool internal_water(const LoadPhase& phase, float d) {
  // Internal water counts only for a flooded member with a non-negative diameter, and never for
  // IMASS 1 or for IMASS 0 with IDAMP 1.
  return phase.member.IFLOO != 0 && phase.IMASS != 1 && !(phase.IMASS == 0 && phase.IDAMP == 1) && d >= 0.0f;
}

void evaluate_point(LoadPhase& phase, const std::array<float, 3>& p, float f, float ai, Point& pt, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  const float d = element_value(phase.tables.DIAM, phase.member.IBELM);
  // Zeroed first, so that without marine growth cards the growth term is 0.
  l.HMGRW = l.HROUGH = l.GRWFAC = 0.0f;
  l.INFLG = 0;
  l.XYZS = p;
  if (MEMTAB.mgrw_cards > 0)
    GETMGR(MEMTAB.mgrw_cards, 100, phase.member.IMEMGR, KELE.IW, p[2], 0.0f, MEMTAB.MGRW.words, l.INFLG, l.HMGRW,
           l.HROUGH, l.GRWFAC, IERR);
  if (IERR < 0) return;
  bool lcd = false, lcm = false;
  CHYD84(phase, p, lcd, lcm, pt.dsin, pt.dsdr, IERR);
  if (IERR < 0) return;
  bound_coefficients(l);
  const float ro = ANCTRL.RO;
  pt.cm = l.CM[0];
  pt.cd = l.CD;
  pt.cmv = l.CM;
  // pi * t * (d + t) is the area of a ring of thickness t around diameter d. With d = 1, t = 0.1
  // and GRWFAC 0 it gives 0.3456 * ro. The factor f drops it for negative diameters.
  pt.growth = ro * (kPi * (1.0f + l.GRWFAC) * l.HMGRW * (d + l.HMGRW) * f);
  pt.internal = ro * ai;
  pt.hydro = (pt.cm - 1.0f) * ro * kQuarterPi * pt.dsin * pt.dsin;
  // Equal to growth + internal + hydro.
  pt.mass = ro * (kPi * (1.0f + l.GRWFAC) * l.HMGRW * (d + l.HMGRW) * f + ai + (pt.cm - 1.0f) * kQuarterPi * pt.dsin * pt.dsin);
  pt.drag = ro * pt.dsdr / 2.0f * l.CD[0];
}

void add_totals(LoadPhase& phase, const Point& pt, float w) {
  const auto& r = phase.member.ROTM;
  auto& mass = phase.totals.added_mass;
  for (std::size_t u = 0; u < 3; ++u) {
    // Weights global axis u by the squares of the first and third entries of its ROTM column. mass
    // holds hydrodynamic in 0-2, growth in 3-5, internal water in 6-8 and their sum in 9-11.
    const float k = r[u * 3] * r[u * 3] + r[u * 3 + 2] * r[u * 3 + 2];
    const float c1 = pt.hydro * w * k, c2 = pt.growth * w * k, c3 = pt.internal * w * k;
    mass[u] += c1;
    mass[u + 3] += c2;
    mass[u + 6] += c3;
    mass[u + 9] += c1 + c2 + c3;
    phase.totals.drag[u] += pt.drag * w * k;
  }
}

void print_table_line(LoadPhase& phase, float dsin, float cm) {
  // Prints only in a print pass; the heading is printed once per phase through added_mass_heading.
  if (!phase.PRPASS || (phase.IMASS == 0 && phase.IDAMP == 1)) return;
  if (!phase.added_mass_heading) {
    print_block({"", " ADDED MASS CALCULATIONS:", "", "", "       MEMBER        INTERNAL WATER     DIAMETER      CM", "",
                 "       ------        --------------     --------      -----", ""});
    phase.added_mass_heading = true;
  }
  const bool without = phase.member.IFLOO == 0 || phase.IMASS == 1;
  print_block({edit_line("(3X,I10,8X,A,4X,G10.3,2X,F8.3)",
                         {phase.tables.MEMBEX[static_cast<std::size_t>(phase.member.IBELM - 1)],
                          without ? "WITHOUT       " : "INCLUDING     ", dsin, cm})});
}

void write_record(const LoadPhase& phase, const char* name, const std::array<float, 3>& positions,
                  const std::array<float, 3>& values, std::int32_t& IERR) {
  // Record layout: 0, member, 0, the point count 3, three positions, then 0, v, v for each point:
  // 16 words.
  std::vector<float> q{0.0f, static_cast<float>(phase.member.IBELM), 0.0f, 3.0f};
  q.insert(q.end(), positions.begin(), positions.end());
  for (const float v : values) q.insert(q.end(), {0.0f, v, v});
  std::int32_t nline = 0, ios = 0;
  const OutputFile& loads = phase.loads_file;
  KAFWRC(loads.unit, loads.formatted, name, q, static_cast<std::int32_t>(q.size()), {}, nline, ios);
  if (ios == 0) return;
  report_write_failure(loads.unit, ios);
  print_block({"", " *** ERROR WRITING TO LOADS INTERFACE FILE : ", "",
               edit_line("('     FORTRAN STATUS : IOSTAT =',I10)", {ios})});
  // -2 marks a write failure; MMAS84 keeps it distinct from -1.
  IERR = -2;
}

}  // namespace

void AMAS84(LoadPhase& phase, std::int32_t& IERR) {
  IERR = 0;
  trace_entering("AMAS84", 4);
  if (debug_level_at_least(5)) print_block({edit_line("('    IBELM=',I4)", {phase.member.IBELM})});
  phase.loads.ISTAT = 0;
  calm_whole_member(phase);
  std::int32_t notexp = 0;
  BINT84(phase, IERR);
  const MemberWork& m = phase.member;
  const float depth = SEADEF.DEPTH;
  // -1 means both ends are at or below DEPTH, 1 means both are at or above it, and 0 means the
  // member crosses it. With DEPTH 0, ends at z -10 and 5 give 0.
  const std::int32_t side = (m.P1[2] <= depth && m.P2[2] <= depth) ? -1 : (m.P1[2] >= depth && m.P2[2] >= depth) ? 1 : 0;
  if (side == 0) still_water_cut(phase, notexp, IERR);
  // A member wholly at or above DEPTH gets no MMAS84. So does a cut for which WINT84 sets NOTEXP.
  if (side != 1 && notexp == 0 && IERR >= 0) MMAS84(phase, IERR);
  if (IERR < 0) {
    fail_with_error_return(IERR, "AMAS84");
  }
  trace_leaving("AMAS84", 4);
}

void MMAS84(LoadPhase& phase, std::int32_t& IERR) {
  IERR = 0;
  trace_entering("MMAS84", 5);
  const MemberWork& m = phase.member;
  const float sleng = m.XLENG / 2.0f;
  const float d = element_value(phase.tables.DIAM, m.IBELM);
  const float a = element_value(phase.tables.ASECT, m.IBELM);
  const float f = d >= 0.0f ? 1.0f : 0.0f;
  // The internal water area is the outer circle minus the steel area.
  const float ai = internal_water(phase, d) ? kQuarterPi * d * d - a : 0.0f;
  std::array<Point, 3> points{};
  std::array<float, 3> positions{};
  for (std::int32_t k = 1; k <= 3 && IERR >= 0; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    const float t = static_cast<float>(k - 1) / 2.0f;
    const std::array<float, 3> p{m.XP1[0] + t * (m.XP2[0] - m.XP1[0]), m.XP1[1] + t * (m.XP2[1] - m.XP1[1]),
                                 m.XP1[2] + t * (m.XP2[2] - m.XP1[2])};
    // Fraction along the whole member. With XLENG 10, DIST1 2 and DIST2 3, point 2 lies at (2 + 5)
    // / 15 = 0.467.
    positions[i] = (m.DIST1 + static_cast<float>(k - 1) * sleng) / (m.XLENG + m.DIST1 + m.DIST2);
    phase.loads.ISEG = k;
    evaluate_point(phase, p, f, ai, points[i], IERR);
    // Trapezoid weights sleng/2, sleng and sleng/2 sum to XLENG; for XLENG 10 they are 2.5, 5 and
    // 2.5.
    if (IERR >= 0) add_totals(phase, points[i], k == 2 ? sleng : sleng * 0.5f);
  }
  if (IERR >= 0) {
    MemberLoads& l = phase.loads;
    l.CDAVG = {}, l.CMAVG = {}, l.DIAI = l.DIAD = 0.0f;
    for (const Point& pt : points) {
      for (std::size_t c = 0; c < 3; ++c) l.CDAVG[c] += pt.cd[c] / 3.0f, l.CMAVG[c] += pt.cmv[c] / 3.0f;
      l.DIAI += pt.dsin / 3.0f, l.DIAD += pt.dsdr / 3.0f;
    }
    print_table_line(phase, l.DIAI, l.CMAVG[0]);
    if (ANCTRL.ILFSAV > 0 && phase.LFPASS) {
      if (phase.IMASS != 0) write_record(phase, "BEMASS1", positions, {points[0].mass, points[1].mass, points[2].mass}, IERR);
      if (IERR >= 0 && phase.IDAMP >= 1)
        write_record(phase, "BEDRAG1", positions, {points[0].drag, points[1].drag, points[2].drag}, IERR);
    }
  }
  if (IERR < 0) {
    // Any failure other than a write failure is reported as -1.
    if (IERR != -2) IERR = -1;
    print_error_return("MMAS84", IERR);
  }
  trace_leaving("MMAS84", 5);
}

void COBUOY(LoadPhase& phase, float DIAM, float ASECT, std::int32_t& IERR) {
  IERR = 0;
  calm_whole_member(phase);
  std::int32_t notexp = 0;
  BINT84(phase, IERR);
  if (IERR >= 0) still_water_cut(phase, notexp, IERR);
  if (IERR < 0) {
    fail_with_error_return(IERR, "COBUOY");
    return;
  }
  if (notexp == 1) return;
  const MemberWork& m = phase.member;
  float area = 0.0f;
  // The outer circle is used when the member is not flooded and DIAM is non-negative. Otherwise
  // ASECT is used when OPTI(7) is 0, and else the area is 0.
  if (m.IFLOO != 1 && DIAM >= 0.0f)
    area = kQuarterPi * DIAM * DIAM;
  else if (MEMTAB.OPTI[6] == 0)
    area = ASECT;
  const float v = m.XLENG * element_value(phase.tables.CPERM, m.IBELM) * area;
  auto& b = phase.totals.buoyancy;
  b[0] += v;
  b[1] += v * ((m.XP1[0] + m.XP2[0]) / 2.0f);
  b[2] += v * ((m.XP1[1] + m.XP2[1]) / 2.0f);
  // First moments about the cut's midpoint, with z shifted by the mudplane value.
  b[3] += v * ((m.XP1[2] + m.XP2[2]) / 2.0f + WAVDEF.mudplane);
}

}  // namespace torvi
