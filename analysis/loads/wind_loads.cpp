/*
 * Computes the wind drag on the dry part of a member and writes it to the loads file. MWINLO
 * resets the member's wind results, picks the wind diameter and calls wind_loads. That evaluates
 * the wind table row at a reference height and at every point of the segmented part. At each
 * point, WINCOF gives the air drag coefficients from the Reynolds number and WINFRC the force per
 * length in member axes, and trapezoid sums build the force and moment. The point intensities,
 * turned to element axes, fill one load array, or three when gust loads are on (WINL23 gives the
 * extra two). WINWRT sets their headers and writes them.
 */
#include "analysis/loads/wind_loads.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/load_cases.hpp"
#include "analysis/loads/loads_file.hpp"
#include "analysis/loads/segments_growth.hpp"
#include "analysis/waves/current_and_wind.hpp"
#include "dhs/control_area.hpp"
#include "numerics/small_matrix.hpp"
#include "numerics/table_interpolation.hpp"
#include "numerics/vectors3.hpp"
#include "platform/conversions.hpp"
#include "platform/units.hpp"
#include "runtime/message_module.hpp"

namespace torvi {

namespace {

using Vec = std::array<float, 3>;
using LoadArray = std::array<float, 104>;

// The most points an element load array holds: 5 header words, then one
// position and three intensities per point.
constexpr std::int32_t kMostPoints = 24;

// The error return of a leaf routine on unit IW, without the page counter.
void leaf_error_return(std::int32_t IW, std::string_view name, std::int32_t flag) {
  io::write_line(IW, std::string(" *** ERROR RETURN FROM ") + std::string(name));
  io::write_line(IW, edit_line("('     ERROR FLAG = ',I5)", {flag}));
}

// CDX (column 2) or CDZ (column 4) of the CDWR table at RE; false when the
// table cannot be interpolated.
bool table_value(std::int32_t NRN, std::int32_t MROW, std::span<const float> CDWR, std::int32_t column, float RE,
                 float& value) {
  // CDWR is stored column by column, MROW words per column, with the Reynolds numbers in column 1.
  // A column that would run past the table comes back empty and fails.
  const auto col = [&](std::int32_t c) {
    const auto start = static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(MROW);
    return start + static_cast<std::size_t>(MROW) <= CDWR.size() ? CDWR.subspan(start, static_cast<std::size_t>(MROW))
                                                                  : std::span<const float>{};
  };
  // A one-row table is a constant, used for any RE.
  if (NRN == 1) {
    if (col(column).empty()) return false;
    value = col(column)[0];
    return true;
  }
  std::int32_t flag = 0;
  TABINT("CONSTANT", "CONSTANT", NRN, col(1), col(column), RE, value, flag);
  return flag >= 0;
}

// The drag coefficient of a smooth cylinder in air at RE; false for a
// negative RE (or not a number).
bool smooth_cylinder(float RE, float& cd) {
  // The ranges join. At RE = 250000 the middle formula gives 7.479878 / 2.5^1.9972 ≈ 1.20, and at
  // 380000 both it and the upper formula give ≈ 0.52. A NaN fails every test and lands in the
  // error branch.
  if (RE >= 0.0f && RE <= 250000.0f) {
    cd = 1.2f;
  } else if (RE > 250000.0f && RE <= 380000.0f) {
    cd = 7.479878f / std::pow(RE / 100000.0f, 1.9972f);
  } else if (RE > 380000.0f) {
    cd = std::pow(RE, 0.2557f) / 51.392f;
  } else {
    return false;
  }
  return true;
}

// The WIND table row of the sea state.
struct WindRow {
  float U0, angle, gust, level, alpha, tau;
  std::int32_t formula;
};

WindRow wind_row(std::int32_t row) {
  const auto w = [row](std::int32_t c) { return DPTHTB.WIND(row, c); };
  // Columns 2 to 7 are used as reals. The formula number in column 8 is rounded to an integer.
  return {w(2), w(3), w(4), w(5), w(6), w(7), nint(w(8))};
}

// The wind velocity at P (height from still water), global axes.
Vec wind_at(const WindRow& r, const Vec& P, std::int32_t& IERR) {
  Vec v{};
  WINKIN(r.formula, KELE.IW, r.U0, r.angle, r.gust, r.level, r.alpha, r.tau, P, v, ANCTRL.G, IERR);
  return v;
}

// What MWINLO keeps over its point loop.
struct WindSums {
  // FMTOT, M1 and M3 are the force and the moments about member x and z at XP1. PREVIOUS is the
  // force per length at the last point, kept for the next trapezoid.
  Vec FMTOT{};
  float M1 = 0.0f, M3 = 0.0f;
  float cdx = 0.0f, cdz = 0.0f;
  Vec previous{};
};

// The intensity arrays are filled only when this holds. The force and moment sums are built in
// every case.
bool loads_written(const LoadPhase& phase) { return phase.LFPASS && MEMTAB.OPTI[4] != 1; }

// Intensities of point ISEG (from 1) into an array of NPTS points.
void put_intensities(LoadArray& q, std::int32_t NPTS, std::int32_t ISEG, const Vec& f) {
  // Layout: 5 header words, NPTS positions, then 3 intensities per point. With NSEG = 4 (NPTS =
  // 5), the positions take words 5 to 9, point 1 takes words 10 to 12 and point 5 takes words 22
  // to 24.
  const auto at = static_cast<std::size_t>(5 + NPTS + 3 * (ISEG - 1));
  q[at] = f[0], q[at + 1] = f[1], q[at + 2] = f[2];
}

void print_inputs(const LoadPhase& phase) {
  const MemberWork& m = phase.member;
  print_block({"    WITH COMMON INPUT PARAMETERS:",
               edit_line("('    XP1: ',3G12.4,' XP2: ',3G12.4,' XLENG=',G12.4)",
                         {m.XP1[0], m.XP1[1], m.XP1[2], m.XP2[0], m.XP2[1], m.XP2[2], m.XLENG}),
               edit_line("('    WINDIA=',G12.4,' ROAIR=',G12.4,' VISAIR=',G12.4)",
                         {phase.loads.WINDIA, ANCTRL.ROAIR, ANCTRL.VISAIR})});
}

void print_vectors(std::string_view first, const Vec& a, std::string_view second, const Vec& b) {
  const std::string format = "('" + std::string(first) + "',3G12.4,'" + std::string(second) + "',3G12.4)";
  print_block({edit_line(format, {a[0], a[1], a[2], b[0], b[1], b[2]})});
}

void print_point_vector(std::int32_t ISEG, std::string_view label, const Vec& v) {
  const std::string format = "('    ISEG=',I4,'" + std::string(label) + "',3G12.4)";
  print_block({edit_line(format, {ISEG, v[0], v[1], v[2]})});
}

// The gust intensities of the point into the second and third arrays.
void gust_intensities(LoadPhase& phase, const WindRow& row, float VREF, const Vec& WIVELG, const Vec& CDW,
                      std::int32_t NPTS, std::int32_t ISEG, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  Vec F2{}, F3{};
  WINL23(phase.member.XP1, phase.member.XP2, row.angle, VREF, WIVELG, ANCTRL.ROAIR, CDW, l.WINDIA, F2, F3, IERR);
  if (IERR < 0) return;
  put_intensities(l.wind_arrays[1], NPTS, ISEG, turned(phase.TRANS, F2));
  put_intensities(l.wind_arrays[2], NPTS, ISEG, turned(phase.TRANS, F3));
}

// One point of the dry part: coefficients, force per length, the
// trapezoid sums and the intensities of the arrays.
void wind_point(LoadPhase& phase, const WindRow& row, float VREF, const Vec& U, float SLENG, std::int32_t ISEG,
                WindSums& s, std::int32_t& IERR) {
  const MemberWork& m = phase.member;
  MemberLoads& l = phase.loads;
  const std::int32_t NSEG = l.NSEG, NPTS = NSEG + 1;
  // Points are equally spaced from XP1 (F = 0) to XP2 (F = 1).
  const float f = static_cast<float>(ISEG - 1) / static_cast<float>(NSEG);
  Vec XYZS{};
  for (std::size_t c = 0; c < 3; ++c) XYZS[c] = m.XP1[c] + f * (m.XP2[c] - m.XP1[c]);
  const bool debug = debug_level_at_least(9);
  if (debug) print_point_vector(ISEG, " XYZS: ", XYZS);
  const Vec WIVELG = wind_at(row, XYZS, IERR);
  if (IERR < 0) return;
  const Vec WIVEL = turned(m.ROTM, WIVELG);
  if (debug) {
    print_block({"    INTERNAL PARAMETERS MWINLO:"});
    print_vectors("    WIVELG: ", WIVELG, " WIVEL: ", WIVEL);
  }
  // RE uses only the x and z velocity components in member axes, the same ones the force uses.
  const float RE = std::sqrt(WIVEL[0] * WIVEL[0] + WIVEL[2] * WIVEL[2]) * l.WINDIA / ANCTRL.VISAIR;
  Vec CDW{};
  WINCOF(m.ICDWN, kMemberRangeRows, CTABS.CDWN.words, CTABS.cdwr_rows, CTABS.CDWR.kRows, KELE.IW, CTABS.CDWR.words, RE,
         CDW, IERR);
  if (IERR < 0) return;
  // Summed over every point, for the averages CDX and CDZ.
  s.cdx += CDW[0], s.cdz += CDW[2];
  Vec FSDR{};
  WINFRC(l.IWGUST, KELE.IW, l.WINDIA, ANCTRL.ROAIR, CDW, WIVEL, U, FSDR, IERR);
  if (IERR < 0) return;
  if (debug) print_point_vector(ISEG, " FSDR: ", FSDR);
  // Each point from the second on closes the segment behind it. The segment force is the mean of
  // its two end intensities times SLENG, acting at the segment middle, (ISEG - 1.5) SLENG from
  // XP1. Example: SLENG = 2 and ISEG = 2 give an arm of 1 and dF = previous + FSDR.
  if (ISEG >= 2) {
    const float h = SLENG / 2.0f;
    const float a = (static_cast<float>(ISEG) - 2.0f + 0.5f) * SLENG;
    Vec dF{};
    for (std::size_t c = 0; c < 3; ++c) dF[c] = (s.previous[c] + FSDR[c]) * h, s.FMTOT[c] += dF[c];
    // A force at distance a along member y gives a moment of a·Fz about x and -a·Fx about z.
    s.M1 += a * dF[2];
    s.M3 -= a * dF[0];
  }
  s.previous = FSDR;
  if (!loads_written(phase)) return;
  // No axial component goes into the arrays.
  FSDR[1] = 0.0f;
  const Vec FINT = turned(m.ROTINV, FSDR);
  if (debug) print_point_vector(ISEG, " FINT: ", FINT);
  put_intensities(l.wind_arrays[0], NPTS, ISEG, turned(phase.TRANS, FINT));
  // The gust arrays use the global wind WIVELG and the reference speed VREF. They are filled only
  // when the mean array is.
  if (l.IWGUST == 1) gust_intensities(phase, row, VREF, WIVELG, CDW, NPTS, ISEG, IERR);
}

// The number of segments of the dry part and the point positions.
void segments(LoadPhase& phase, std::int32_t& IERR) {
  const MemberWork& m = phase.member;
  MemberLoads& l = phase.loads;
  const Vec mid{(m.XP1[0] + m.XP2[0]) * 0.5f, (m.XP1[1] + m.XP2[1]) * 0.5f,
                (m.XP1[2] + m.XP2[2]) * 0.5f + SEADEF.DEPTH};
  GETSEG(MEMTAB.segm_cards, 10, m.IMEMSG, KELE.IW, mid, m.XLENG, ANCTRL.SEG, MEMTAB.SEGM.words, -1.0f, l.NSEG, IERR);
  if (IERR < 0) return;
  // There must be at least one segment and at most 24 points, which is the room of a load array.
  if (l.NSEG < 1 || l.NSEG + 1 > kMostPoints) {
    IERR = -1;
    return;
  }
  const float SLENG = m.XLENG / static_cast<float>(l.NSEG);
  for (std::int32_t i = 1; i <= l.NSEG + 1; ++i)
    l.wind_arrays[0][static_cast<std::size_t>(4 + i)] = m.DIST1 + static_cast<float>(i - 1) * SLENG;
  if (debug_level_at_least(9)) print_block({edit_line("('    NSEG=',I4,' SLENG=',G12.4)", {l.NSEG, SLENG})});
}

// The wind loads of the dry part: the reference wind, the segments, every
// point, the average air drag coefficients and the member's wind force and
// moment about the moment point.
void wind_loads(LoadPhase& phase, std::int32_t& IERR) {
  const MemberWork& m = phase.member;
  MemberLoads& l = phase.loads;
  const WindRow row = wind_row(l.IWIND);
  const auto& xm = ANCTRL.moment_point;
  // The lever from the moment point to XP1, turned to member axes. It carries the moment about XP1
  // over to the moment point.
  const Vec r = turned(m.ROTM, {m.XP1[0] - xm[0], m.XP1[1] - xm[1], m.XP1[2] + SEADEF.DEPTH + WAVDEF.mudplane - xm[2]});
  // The reference wind is taken over the origin at the table's reference level. VREF is its
  // horizontal speed, and U is its direction in member axes for option 1 of WINFRC.
  const Vec reference = wind_at(row, {0.0f, 0.0f, row.level}, IERR);
  if (IERR < 0) return;
  const float VREF = std::sqrt(reference[0] * reference[0] + reference[1] * reference[1]);
  const Vec U = turned(m.ROTM, reference);
  segments(phase, IERR);
  if (IERR < 0) return;
  const float SLENG = m.XLENG / static_cast<float>(l.NSEG);
  const std::int32_t NPTS = l.NSEG + 1;
  WindSums s;
  // The loop stops at the first point that fails.
  for (std::int32_t ISEG = 1; ISEG <= NPTS && IERR >= 0; ++ISEG) wind_point(phase, row, VREF, U, SLENG, ISEG, s, IERR);
  if (IERR < 0) return;
  l.CDX = s.cdx / static_cast<float>(NPTS);
  l.CDZ = s.cdz / static_cast<float>(NPTS);
  if (loads_written(phase)) {
    l.wind_arrays[0][3] = static_cast<float>(NPTS);
    // Word 4 holds XLENG plus the lengths cut at both ends, which is the member's full length.
    l.wind_arrays[0][4] = m.XLENG + m.DIST1 + m.DIST2;
  }
  const Vec& F = s.FMTOT;
  // Moment about the moment point: the moments about XP1 plus r × FMTOT.
  const Vec XMTOT{s.M1 + r[1] * F[2] - r[2] * F[1], r[2] * F[0] - r[0] * F[2], s.M3 - r[1] * F[0] + r[0] * F[1]};
  l.VWLOAD = turned(m.ROTINV, F);
  l.VWMOMT = turned(m.ROTINV, XMTOT);
  if (debug_level_at_least(9)) {
    print_vectors("    FMTOT: ", F, " XMTOT: ", XMTOT);
    print_vectors("    VWLOAD: ", l.VWLOAD, " VWMOMT: ", l.VWMOMT);
  }
}

}  // namespace

void WINCOF(std::int32_t ICDWN, std::int32_t NDIM, std::span<const float> CDWN, std::int32_t NRN, std::int32_t MROW,
            std::int32_t IW, std::span<const float> CDWR, float RE, std::array<float, 3>& CDW, std::int32_t& IERR) {
  IERR = 0;
  CDW = {0.0f, 0.0f, 0.0f};
  bool open_x = true, open_z = true;
  if (NRN >= 1) {
    // With a Reynolds table, both coefficients come from it. Those values stand unless the member
    // table gives its own.
    if (!table_value(NRN, MROW, CDWR, 2, RE, CDW[0]) || !table_value(NRN, MROW, CDWR, 4, RE, CDW[2])) IERR = -1;
    open_x = open_z = false;
  }
  const auto ndim = static_cast<std::size_t>(NDIM);
  // CDWN keeps CDX from word ICDWN and CDZ from word 2·NDIM + ICDWN. A negative entry means no
  // value is given for that direction.
  if (IERR == 0 && ICDWN >= 1 && ICDWN <= NDIM && 2 * ndim + ndim <= CDWN.size()) {
    const float cdx = CDWN[static_cast<std::size_t>(ICDWN - 1)];
    const float cdz = CDWN[2 * ndim + static_cast<std::size_t>(ICDWN - 1)];
    if (cdx >= 0.0f) CDW[0] = cdx, open_x = false;
    if (cdz >= 0.0f) CDW[2] = cdz, open_z = false;
  }
  // A direction that is still open falls back to the smooth-cylinder formula.
  if (IERR == 0 && open_x && !smooth_cylinder(RE, CDW[0])) IERR = -1;
  if (IERR == 0 && open_z && !smooth_cylinder(RE, CDW[2])) IERR = -1;
  if (IERR < 0) leaf_error_return(IW, "WINCOF", IERR);
}

void WINFRC(std::int32_t IOPT, std::int32_t IW, float D, float RHO, const std::array<float, 3>& CDW,
            const std::array<float, 3>& V, const std::array<float, 3>& U, std::array<float, 3>& F, std::int32_t& IERR) {
  IERR = 0;
  // Q is ½ ρ D times the speed across the member. Example: ρ = 1.225, D = 1, V = (10, 0, 0) and
  // CDX = 1.2 give q = 6.125 and Fx = 73.5.
  const float q = RHO * 0.5f * D * std::sqrt(V[0] * V[0] + V[2] * V[2]);
  if (IOPT == 0) {
    F = {CDW[0] * q * V[0], 0.0f, CDW[2] * q * V[2]};
  } else if (IOPT == 1) {
    // Option 1 keeps the local speed in q but takes the direction components from U.
    F = {CDW[0] * q * U[0], 0.0f, CDW[2] * q * U[2]};
  } else {
    IERR = -1;
    leaf_error_return(IW, "WINFRC", IERR);
  }
}

void WINL23(const std::array<float, 3>& P1, const std::array<float, 3>& P2, float ANGLE, float VREF,
            const std::array<float, 3>& VG, float RHO, const std::array<float, 3>& CDW, float D,
            std::array<float, 3>& F2, std::array<float, 3>& F3, std::int32_t& IERR) {
  const Vec d{P2[0] - P1[0], P2[1] - P1[1], P2[2] - P1[2]};
  const float L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // The negated test also rejects a NaN length.
  if (!(L >= 1e-6f)) {
    IERR = -1;
    MSGPUT(" ");
    MSGPUT("Error in subroutine WINL23. Coordinate values");
    MSGADD(1, "give zero length of element.");
    MSGUSE(2);
    return;
  }
  IERR = 0;
  const float e1 = d[0] / L, e2 = d[1] / L, e3 = d[2] / L;
  const float theta = 3.1415927f * ANGLE / 180.0f;
  const float ct = std::cos(theta), st = std::sin(theta);
  // E is the unit axis. H is its component along the horizontal direction ANGLE, and L is the sine
  // of the angle between the axis and that direction.
  const float h = ct * e1 + st * e2;
  const float l = std::sqrt(std::fabs(1.0f - h * h));
  // An axis parallel to that direction gets no gust loads.
  if (l < 1e-6f) {
    F2 = F3 = {0.0f, 0.0f, 0.0f};
    return;
  }
  const std::array<float, 9> A{ct * (1.0f - e1 * e1) - st * e1 * e2,
                               st * (1.0f - e2 * e2) - ct * e1 * e2,
                               -h * e3,
                               -st * (1.0f - e1 * e1) - ct * e1 * e2,
                               st * e1 * e2 + ct * (1.0f - e2 * e2),
                               -(ct * e2 - st * e1) * e3,
                               -e1 * e3,
                               -e2 * e3,
                               e1 * e1 + e2 * e2};
  const std::array<float, 9> B{0.0f,
                               0.0f,
                               0.0f,
                               ((st * st - ct * ct) * e1 * e2 + (e1 * e1 - e2 * e2) * st * ct) / l,
                               l,
                               0.0f,
                               -h * e3 / l,
                               0.0f,
                               l};
  std::array<float, 9> G{};
  MATPRD(A, B, G, 3, 3, 3);
  const float a = 0.5f * VREF * std::sqrt(VG[0] * VG[0] + VG[1] * VG[1]);
  const float Q = 0.5f * RHO * CDW[0] * D;
  // F2 and F3 come from the second and third groups of three words of G, scaled by Q and by a = ½
  // VREF times the horizontal speed of VG.
  for (std::size_t i = 0; i < 3; ++i) F2[i] = Q * (G[3 + i] * a), F3[i] = Q * (G[6 + i] * a);
}

void MWINLO(LoadPhase& phase, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  const MemberWork& m = phase.member;
  IERR = 0;
  trace_entering("MWINLO", 6);
  l.VWLOAD = {}, l.VWMOMT = {};
  l.CDX = l.CDZ = 0.0f;
  // Every output is reset first, so nothing from the previous member remains in them.
  for (LoadArray& q : l.wind_arrays) q.fill(0.0f);
  l.WINDIA = m.DIA;
  // A positive first SPEC value of the member replaces its diameter for wind.
  if (m.ISPEC > 0 && MEMTAB.SPEC_values(m.ISPEC, 1) > 0.0f) l.WINDIA = MEMTAB.SPEC_values(m.ISPEC, 1);
  if (debug_level_at_least(7)) print_inputs(phase);
  // IWIND must name a row of the WIND table.
  if (l.IWIND < 1 || l.IWIND > DPTHTB.WIND.kRows)
    IERR = -1;
  else
    wind_loads(phase, IERR);
  if (IERR < 0) {
    fail_with_error_return(IERR, "MWINLO");
  }
  trace_leaving("MWINLO", 6);
}

void WINWRT(LoadPhase& phase, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  IERR = 0;
  auto& q = l.wind_arrays;
  const float LC = static_cast<float>(load_case_number(phase.type.LCINI, phase.type.ISEL, DPTHTB.IDEPTH, l.ISTAT,
                                                       MEMTAB.counters.NDEPTH, RUNCTL.NSTAT));
  q[0][0] = LC, q[0][1] = static_cast<float>(phase.member.IBELM), q[0][2] = 0.0f;
  // NPTS is read back from header word 3, where it is held as a real, and kept within 0 to 24.
  // With 5 points, USED is 25 words.
  const auto npts = static_cast<std::size_t>(std::clamp(itrunc(q[0][3] + 0.1f), 0, kMostPoints));
  const std::size_t used = 5 + 4 * npts;
  const std::int32_t arrays = l.IWGUST == 1 ? 3 : 1;
  for (std::int32_t k = 1; k < arrays; ++k) {
    auto& g = q[static_cast<std::size_t>(k)];
    // The gust arrays take the next two load case numbers. They copy words 1 to 4 and the
    // positions from the first array.
    g[0] = LC + static_cast<float>(k);
    std::copy(q[0].begin() + 1, q[0].begin() + static_cast<std::ptrdiff_t>(5 + npts), g.begin() + 1);
  }
  // Writing stops after the first array that fails.
  for (std::int32_t k = 0; k < arrays && IERR >= 0; ++k) {
    std::int32_t ierr = 0;
    WBEL84(MEMTAB.OPTI[7], phase.loads_file,
           std::span<const float>(q[static_cast<std::size_t>(k)]).first(used), ierr);
    if (ierr < 0) IERR = -1;
  }
  if (IERR < 0) print_error_return("WINWRT", IERR);
}

}  // namespace torvi
