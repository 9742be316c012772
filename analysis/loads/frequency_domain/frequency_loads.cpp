/*
 * Computes the frequency-domain loads of a member's wet part for the current heading and
 * frequency. MLOF84 runs member_loads, which finds buoyancy from the still-water submergence and
 * splits the member into NSEG segments. At each of the NSEG + 1 points it finds the growth weight,
 * kinematics, current, coefficients and the linearised Morison force per unit length in member
 * axes; on large cylinders, a MacCamy-Fuchs inertia replaces the Morison inertia. The point values
 * are averaged into the coefficient words and may be written as BELOAD1 records. They are then
 * integrated by trapezoids into the complex harmonic load and moment and the constant current,
 * buoyancy and growth loads, all turned to global axes. Points, Sums and the LoadPhase words carry
 * data between these steps in that order.
 */
#include "analysis/loads/frequency_domain/frequency_loads.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/coefficients.hpp"
#include "analysis/loads/diffraction/large_cylinder.hpp"
#include "analysis/loads/frequency_domain/drag_linearisation.hpp"
#include "analysis/loads/frequency_domain/velocity_transfer.hpp"
#include "analysis/loads/load_cases.hpp"
#include "analysis/loads/loads_file.hpp"
#include "analysis/loads/segments_growth.hpp"
#include "dhs/control_area.hpp"
#include "numerics/vectors3.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

using Vec = std::array<float, 3>;

constexpr std::int32_t kMostPoints = MemberSegments::kMostPoints;
constexpr float kTwoPi = 6.2831855f;

float element_value(const std::vector<float>& v, std::int32_t ibelm) { return v[static_cast<std::size_t>(ibelm - 1)]; }

// The diameter of the element's section (the member diameter in batch mode).
float section_diameter(const LoadPhase& phase) {
  const MemberWork& m = phase.member;
  return ANCTRL.IMODE >= 1 ? element_value(phase.tables.DIAM, m.IBELM) : m.DIA;
}

// What the point loop leaves for the integration.
struct Points : MemberSegments {
  // Per-point intensities in member axes, indexed 0 to NSEG: the real and imaginary harmonic force
  // and the steady current drag. growth holds the vertical growth weight per unit length.
  std::array<Vec, kMostPoints> real{}, imag{}, steady{};
  std::array<float, kMostPoints> growth{};
  // r1 is the first cut end relative to the moment point, in member axes; the buoyancy and
  // integrated moments are taken about the moment point through it.
  Vec r1{};
  Vec BUOYF{}, XMTB{};
};

// Buoyancy of the part below the still water level, as a force and its
// moment in member axes; no end loads go to the nodes.
void buoyancy(const LoadPhase& phase, Points& s) {
  const MemberWork& m = phase.member;
  const float d = SEADEF.DEPTH, ro = ANCTRL.RO, g = ANCTRL.G;
  // Submergence of each cut end below still water. The wet length is the whole member, nothing, or
  // hm/|sin THETA| from the deeper end; for example, hm 3 at THETA 30° gives 6. When cos THETA is
  // near 0 the member is vertical and hm itself is used, which avoids dividing by the tangent.
  const float h1 = d - m.XP1[2], h2 = d - m.XP2[2];
  float lb = 0.0f;
  if (h1 >= 0.0f && h2 >= 0.0f) {
    lb = m.XLENG;
  } else if (!(h1 <= 0.0f && h2 <= 0.0f)) {
    const float hm = std::max(h1, h2);
    const float c = std::cos(m.THETA);
    lb = std::fabs(c) < 1e-6f ? hm : std::sqrt(hm * hm + (hm / std::tan(m.THETA)) * (hm / std::tan(m.THETA)));
  }
  const float dia = section_diameter(phase);
  float area = 0.0f;
  // Area is 0 for kNotBeamDiameter. Flooded members or a negative diameter take the section-area
  // table, or 0 when OPTI[6] is set or in batch mode. Otherwise the area is the solid disc πD²/4.
  if (dia == kNotBeamDiameter) {
    area = 0.0f;
  } else if (m.IFLOO == 1 || dia < 0.0f) {
    area = MEMTAB.OPTI[6] != 0 || ANCTRL.IMODE < 1 ? 0.0f : element_value(phase.tables.ASECT, m.IBELM);
  } else {
    area = 0.7853982f * dia * dia;
  }
  const float kappa = ANCTRL.IMODE >= 1 ? element_value(phase.tables.CPERM, m.IBELM) : 1.0f;
  const float f = ro * g * area * kappa * lb;
  // The buoyant force acts along global +z, and the third column of ROTM gives its member-axis
  // components.
  s.BUOYF = {f * matrix_entry(m.ROTM, 1, 3), f * matrix_entry(m.ROTM, 2, 3), f * matrix_entry(m.ROTM, 3, 3)};
  // The force is applied at r1 plus half of XLENG along the member y axis.
  s.XMTB = cross({s.r1[0], s.r1[1] + m.XLENG / 2.0f, s.r1[2]}, s.BUOYF);
  if (debug_level_at_least(9))
    print_block({edit_line("('    MLOF84: BUOYF: ',3G12.4,' LB=',G12.4,' HSPRES: ',2G12.4)",
                           {s.BUOYF[0], s.BUOYF[1], s.BUOYF[2], lb, h1 > 0.0f ? ro * g * h1 : 0.0f,
                            h2 > 0.0f ? ro * g * h2 : 0.0f})});
}

void print_no_current(float z) {
  print_block({"", edit_line("('     NO CURRENT AVAILABLE AT THIS ELEVATION, XYZS(3)=',G10.4)", {z}), "",
               "     THE CURRENT PROFILE MUST BE DEFINED IN THE RANGE:", "     *  FROM (OR BELOW) THE MUDPLANE LEVEL ",
               "     *  TO (OR ABOVE) THE HIGHEST WAVE CREST ELEVATION", ""});
}

// The current of table ICTAB at height z (global axes); false when no
// interval of the table holds z.
bool current_at(const LoadPhase& phase, std::int32_t table, float z, Vec& CVELG) {
  // At most 20 levels are read. The first and last intervals are widened by 1e-5 of the depth, so
  // points just outside the table ends still match, with slight extrapolation. Inside interval j
  // the fraction is linear; for example, levels 0, 50, 100 and z 75 give j 2 and a fraction of
  // 0.5.
  const std::int32_t n = std::min(CURPRF.levels[static_cast<std::size_t>(table - 1)], 20);
  const float t = 1e-5f * SEADEF.DEPTH;
  const auto Z = [table](std::int32_t j) { return CURPRF.profile(table, j, 1); };
  for (std::int32_t j = 1; j <= n - 1; ++j) {
    const float lo = j == 1 ? Z(1) - t : Z(j), hi = j == n - 1 ? Z(n) + t : Z(j + 1);
    if (!(lo <= z && z <= hi)) continue;
    const float f = (z - Z(j)) / (Z(j + 1) - Z(j));
    const auto value = [&](std::int32_t c) {
      return CURPRF.profile(table, j, c) + f * (CURPRF.profile(table, j + 1, c) - CURPRF.profile(table, j, c));
    };
    // A positive mode means column 5 holds a speed along the wave heading; otherwise columns 2 to
    // 4 are global components.
    if (CURPRF.modes[static_cast<std::size_t>(table - 1)] > 0.0f) {
      const float v = value(5);
      CVELG = {v * phase.wave.heading_cos, v * phase.wave.heading_sin, 0.0f};
    } else {
      CVELG = {value(2), value(3), value(4)};
    }
    return true;
  }
  return false;
}

// MacCamy-Fuchs inertia of a point of a large cylinder, replacing the
// Morison inertia in out.
void large_cylinder(LoadPhase& phase, std::int32_t b, float DSIN, LinearisedForces& out, std::int32_t& IERR) {
  const MemberWork& m = phase.member;
  const FrequencyWords& f = phase.frequency;
  // The inclination check runs once per member, at the first point of the first step.
  if (phase.loads.ISTAT == 1 && b == 1) {
    check_large_cylinder_inclination(phase.type.ISETYP, phase.type.ISEL,
                                     phase.tables.MEMBEX[static_cast<std::size_t>(m.IBELM - 1)], m.THETA, IERR);
    if (IERR < 0) return;
  }
  const float k = f.WAVENO, d = SEADEF.DEPTH;
  // In deep water, where kd exceeds 10π, the depth is replaced by 10π/k, which is five
  // wavelengths; for example, k 0.1 and d 400 give kd 40 and dc ≈ 314. Points deeper than dc below
  // the surface keep zero force.
  const float dc = k * d > 31.4159279f ? 10.0f * 3.14159265f / k : d;
  const Vec& p = phase.loads.XYZS;
  const float zf = p[2] - d;
  float fr = 0.0f, fi = 0.0f;
  if (zf >= -dc) {
    // OPTI[3] values above 1 are passed to WACYLS as a switch. With 2, the result is also replaced
    // by its modulus, placed in the imaginary part.
    const std::int32_t sw = MEMTAB.OPTI[3] > 1 ? MEMTAB.OPTI[3] : 0;
    WACYLS(phase.large_cylinder, 1, 1.0f, kTwoPi / f.OMEGA, dc, DSIN, -dc, 0.0f, zf, 0.0f, ANCTRL.RO, ANCTRL.G, sw, fr, fi);
  }
  if (MEMTAB.OPTI[3] == 2) fi = std::sqrt(fr * fr + fi * fi), fr = 0.0f;
  // Multiplying by e^(−i·phi), with phi = k(x cosβ + y sinβ), shifts the phase to the point's plan
  // position. The force points along the heading in the horizontal plane and is then turned to
  // member axes.
  const float phi = k * (p[0] * phase.wave.heading_cos + p[1] * phase.wave.heading_sin);
  const float cf = std::cos(phi), sf = std::sin(phi);
  const float re = fr * cf + fi * sf, im = fi * cf - fr * sf;
  const float cb = phase.wave.heading_cos, sb = phase.wave.heading_sin;
  out.HRFI = turned(m.ROTM, {re * cb, re * sb, 0.0f});
  out.HIFI = turned(m.ROTM, {im * cb, im * sb, 0.0f});
}

// Running sums of CD, CM and the two diameters over the points, for set_averages.
struct Sums {
  Vec cd{}, cm{};
  float dsin = 0.0f, dsdr = 0.0f;
};

// The loads of point b: marine growth, wave and current kinematics,
// coefficients and the linearised Morison force, or the large-cylinder
// inertia in its place.
void one_point(LoadPhase& phase, Points& s, std::int32_t b, Sums& sums, std::int32_t& IERR) {
  const MemberWork& m = phase.member;
  MemberLoads& l = phase.loads;
  FrequencyWords& f = phase.frequency;
  const auto i = static_cast<std::size_t>(b - 1);
  l.ISEG = b;
  // Points run from XP1 at b 1 to XP2 at b NSEG + 1 in equal steps; for example, with NSEG 4,
  // point 3 lies halfway.
  const float frac = static_cast<float>(b - 1) / static_cast<float>(s.NSEG);
  for (std::size_t c = 0; c < 3; ++c) l.XYZS[c] = m.XP1[c] + frac * (m.XP2[c] - m.XP1[c]);
  s.growth[i] = 0.0f;
  if (MEMTAB.mgrw_cards > 0) {
    GETMGR(MEMTAB.mgrw_cards, 100, m.IMEMGR, KELE.IW, l.XYZS[2], 0.0f, MEMTAB.MGRW.words, l.INFLG, l.HMGRW, l.HROUGH,
           l.GRWFAC, IERR);
    if (IERR < 0) return;
    const float dia = section_diameter(phase);
    // The growth weight per unit length is −ρ·g·GRWFAC·π·t(D + t), where π·t(D + t) is the area of
    // a ring of thickness t on diameter D. The minus sign makes it act downward, and negative
    // diameters get no growth weight.
    if (dia >= 0.0f) s.growth[i] = -(ANCTRL.RO * 3.1415927f * ANCTRL.G * l.GRWFAC) * (dia + l.HMGRW) * l.HMGRW;
  }
  // A zero amplitude skips the kinematics and leaves zero wave velocity and acceleration.
  if (f.AMP > 0.0f) {
    WVAF84(phase, l.XYZS, IERR);
  } else {
    f.CWVEL = {}, f.CWACC = {};
  }
  Vec cvelg{};
  // The current is read only when ICTAB > 0; a height outside the table's levels stops the member
  // with IERR -2, which MLOF84 keeps.
  if (l.ICTAB > 0 && !current_at(phase, l.ICTAB, l.XYZS[2], cvelg)) {
    print_no_current(l.XYZS[2]);
    IERR = -2;
    return;
  }
  l.CVEL = turned(m.ROTM, cvelg);
  bool lcd = false, lcm = false;
  float dsin = 0.0f, dsdr = 0.0f;
  CHYD84(phase, l.XYZS, lcd, lcm, dsin, dsdr, IERR);
  if (IERR < 0) return;
  for (std::size_t c = 0; c < 3; ++c) sums.cd[c] += l.CD[c], sums.cm[c] += l.CM[c];
  sums.dsin += dsin, sums.dsdr += dsdr;
  LinearisedForces out;
  MORF84(phase, l.XYZS, dsin, dsdr, out, IERR);
  if (IERR < 0) return;
  // With large cylinders switched on in OPTI[3] and a normal inertia coefficient below 1e-6, the
  // MacCamy-Fuchs inertia replaces the inertia from MORF84.
  if (MEMTAB.OPTI[3] != 0 && l.CM[0] < 1e-6f) large_cylinder(phase, b, dsin, out, IERR);
  if (IERR < 0) return;
  for (std::size_t c = 0; c < 3; ++c) {
    s.real[i][c] = out.HRFD[c] + out.HRFI[c];
    s.imag[i][c] = out.HIFD[c] + out.HIFI[c];
    // The steady intensity is the drag factor times the current component of the same member axis.
    s.steady[i][c] = out.HCFD[c] * l.CVEL[c];
  }
  if (debug_level_at_least(9))
    print_block({edit_line("('    MLOF84: ISEG=',I4,' XYZS: ',3G12.4,' CVELG: ',3G12.4,' DSIN=',G12.4,' DSDR=',G12.4)",
                           {b, l.XYZS[0], l.XYZS[1], l.XYZS[2], cvelg[0], cvelg[1], cvelg[2], dsin, dsdr})});
}

// Means over the NSEG + 1 points; ROUGHNUM, RNCD, RNCM, KCCD and KCCM are divided by the same
// count.
void set_averages(MemberLoads& l, const Sums& sums, std::int32_t points) {
  const auto n = static_cast<float>(points);
  for (std::size_t c = 0; c < 3; ++c) l.CDAVG[c] = sums.cd[c] / n, l.CMAVG[c] = sums.cm[c] / n;
  l.DIAI = sums.dsin / n;
  l.DIAD = sums.dsdr / n;
  l.ROUGHNUM /= n, l.RNCD /= n, l.RNCM /= n, l.KCCD /= n, l.KCCM /= n;
}

std::int32_t load_case(const LoadPhase& phase) {
  return load_case_number(phase.type.LCINI, phase.type.ISEL, DPTHTB.IDEPTH, phase.loads.ISTAT,
                          MEMTAB.counters.NDEPTH, RUNCTL.NSTAT);
}

// The complex BELOAD1 records of the member: the harmonic load only, in
// superelement axes.
void write_line_loads(const LoadPhase& phase, const Points& s, std::int32_t& IERR) {
  const MemberWork& m = phase.member;
  const auto npts = static_cast<std::size_t>(s.NSEG + 1);
  // The record holds the load case, the element, 1, the point count and the loaded length XLENG +
  // DIST1 + DIST2. Then come the point positions, all real parts and all imaginary parts, each
  // turned to global by ROTINV and then to superelement axes by TRANS. Steady and buoyancy loads
  // are not written.
  std::vector<float> q{static_cast<float>(load_case(phase)), static_cast<float>(m.IBELM), 1.0f,
                       static_cast<float>(npts), m.XLENG + m.DIST1 + m.DIST2};
  q.insert(q.end(), s.position.begin(), s.position.begin() + static_cast<std::ptrdiff_t>(npts));
  for (const auto* part : {&s.real, &s.imag})
    for (std::size_t b = 0; b < npts; ++b) {
      const Vec w = turned(phase.TRANS, turned(m.ROTINV, (*part)[b]));
      q.insert(q.end(), w.begin(), w.end());
    }
  std::int32_t ierr = 0;
  WBEL84(MEMTAB.OPTI[7], phase.loads_file, q, ierr);
  // A write failure sets IERR -3, which MLOF84 keeps.
  if (ierr < 0) {
    print_block({"", " *** ERROR WRITING TO LOADS INTERFACE FILE : ", "",
                 edit_line("('     FORTRAN STATUS : IOSTAT =',I10)", {ierr})});
    IERR = -3;
  }
}

// Trapezoid total and moment about the moment point (member axes) of one
// intensity array.
void integrate(const Points& s, const std::array<Vec, kMostPoints>& v, Vec& F, Vec& M) {
  F = {};
  float mx = 0.0f, mz = 0.0f;
  for (std::int32_t seg = 1; seg <= s.NSEG; ++seg) {
    const auto a = static_cast<std::size_t>(seg - 1), b = static_cast<std::size_t>(seg);
    // Each segment's trapezoid force acts at its midpoint y = (seg − 0.5)·SLENG on the member y
    // axis, so its moment (0,y,0)×fs is (y·fs_z, 0, −y·fs_x). r1×F then moves the moment to the
    // moment point. For example, NSEG 2, SLENG 1 and a unit z intensity give F_z 2 and mx 0.5 +
    // 1.5 = 2.
    const float y = (static_cast<float>(seg) - 0.5f) * s.SLENG;
    Vec fs{};
    for (std::size_t c = 0; c < 3; ++c) fs[c] = (v[a][c] + v[b][c]) * 0.5f * s.SLENG, F[c] += fs[c];
    mx += fs[2] * y;
    mz -= fs[0] * y;
  }
  const Vec arm = cross(s.r1, F);
  M = {mx + arm[0], arm[1], mz + arm[2]};
}

void totals(LoadPhase& phase, const Points& s) {
  const MemberWork& m = phase.member;
  FrequencyWords& f = phase.frequency;
  Vec fr{}, mr{}, fi{}, mi{}, fc{}, mc{};
  integrate(s, s.real, fr, mr);
  integrate(s, s.imag, fi, mi);
  integrate(s, s.steady, fc, mc);
  // ROTINV turns member axes to global, and the real and imaginary harmonic parts are paired into
  // the complex CWLOAD and CWMOMT.
  const Vec lr = turned(m.ROTINV, fr), li = turned(m.ROTINV, fi);
  const Vec tr = turned(m.ROTINV, mr), ti = turned(m.ROTINV, mi);
  for (std::size_t c = 0; c < 3; ++c) {
    f.CWLOAD[c] = {lr[c], li[c]};
    f.CWMOMT[c] = {tr[c], ti[c]};
  }
  f.VCLOAD = turned(m.ROTINV, fc), f.VCMOMT = turned(m.ROTINV, mc);
  f.VBLOAD = turned(m.ROTINV, s.BUOYF), f.VBMOMT = turned(m.ROTINV, s.XMTB);
  const auto& xm = ANCTRL.moment_point;
  float wt = 0.0f, gmx = 0.0f, gmy = 0.0f;
  // The growth weight is integrated by trapezoids in global axes. A vertical force w at (x, y) has
  // the moment ((y − ym)·w, −(x − xm)·w, 0) about the moment point, taken at segment midpoints
  // between the cut ends.
  for (std::int32_t seg = 1; seg <= s.NSEG; ++seg) {
    const auto a = static_cast<std::size_t>(seg - 1), b = static_cast<std::size_t>(seg);
    const float frac = (static_cast<float>(seg) - 0.5f) / static_cast<float>(s.NSEG);
    const float ws = (s.growth[a] + s.growth[b]) * 0.5f * s.SLENG;
    wt += ws;
    gmx += (m.XP1[1] + frac * (m.XP2[1] - m.XP1[1]) - xm[1]) * ws;
    gmy -= (m.XP1[0] + frac * (m.XP2[0] - m.XP1[0]) - xm[0]) * ws;
  }
  f.VGLOAD = {0.0f, 0.0f, wt}, f.VGMOMT = {gmx, gmy, 0.0f};
  if (debug_level_at_least(9))
    print_block({edit_line("('    MLOF84: CWLOAD: ',6G12.4)", {lr[0], li[0], lr[1], li[1], lr[2], li[2]}),
                 edit_line("('    MLOF84: VCLOAD: ',3G12.4,' VBLOAD: ',3G12.4)",
                           {f.VCLOAD[0], f.VCLOAD[1], f.VCLOAD[2], f.VBLOAD[0], f.VBLOAD[1], f.VBLOAD[2]})});
}

void member_loads(LoadPhase& phase, std::int32_t& IERR) {
  MemberWork& m = phase.member;
  MemberLoads& l = phase.loads;
  FrequencyWords& f = phase.frequency;
  // Clears the kinematics, the harmonic totals and the growth and current words, so nothing from
  // the previous pair survives an early return.
  f.CWVEL = {}, f.CWACC = {}, f.CWLOAD = {}, f.CWMOMT = {};
  l.CVEL = {}, l.HMGRW = 0.0f, l.HROUGH = 0.0f, l.INFLG = 0, l.GRWFAC = 0.0f;
  Points s;
  const auto& xm = ANCTRL.moment_point;
  // The mudplane level is added to the z offset before the offset is turned to member axes.
  s.r1 = turned(m.ROTM, {m.XP1[0] - xm[0], m.XP1[1] - xm[1], m.XP1[2] - xm[2] + WAVDEF.mudplane});
  buoyancy(phase, s);
  // segment_member receives the wavelength 2π/k, or -1 when no wave number is set.
  segment_member(m, f.WAVENO > 0.0f ? kTwoPi / f.WAVENO : -1.0f, s, IERR);
  if (IERR < 0) return;
  l.NSEG = s.NSEG;
  if (debug_level_at_least(9)) print_block({edit_line("('    MLOF84: NSEG=',I4,' SLENG=',G12.4)", {s.NSEG, s.SLENG})});
  Sums sums;
  // NSEG segments give NSEG + 1 points, and the loop stops at the first error.
  for (std::int32_t b = 1; b <= s.NSEG + 1 && IERR >= 0; ++b) one_point(phase, s, b, sums, IERR);
  if (IERR < 0) return;
  set_averages(l, sums, s.NSEG + 1);
  // Line loads are written only on a loads-file pass, and before the totals.
  if (phase.LFPASS) write_line_loads(phase, s, IERR);
  if (IERR < 0) return;
  totals(phase, s);
}

}  // namespace

void MLOF84(LoadPhase& phase, std::int32_t& IERR) {
  IERR = 0;
  trace_entering("MLOF84", 6);
  const MemberWork& m = phase.member;
  if (debug_level_at_least(7))
    print_block({edit_line("('    XP1: ',3G12.4,' XP2: ',3G12.4)", {m.XP1[0], m.XP1[1], m.XP1[2], m.XP2[0], m.XP2[1], m.XP2[2]}),
                 edit_line("('    XLENG=',G12.4,' DIA=',G12.4,' RO=',G12.4,' G=',G12.4)",
                           {m.XLENG, m.DIA, ANCTRL.RO, ANCTRL.G})});
  member_loads(phase, IERR);
  // IERR -4 returns without a print. -2 and -3 are kept, and every other failure becomes -1; all
  // three of those are printed as an error return.
  if (IERR < 0 && IERR != -4) {
    if (IERR != -2 && IERR != -3) IERR = -1;
    print_error_return("MLOF84", IERR);
  }
  trace_leaving("MLOF84", 6);
}

}  // namespace torvi
