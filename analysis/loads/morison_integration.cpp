/*
 * Integrates the hydrodynamic load of one member over one step. integrate measures the
 * end-pressure area and, above 1e-6, adds buoyancy and end pressures. It then cuts the wetted part
 * into segments, evaluates kinematics, coefficients and Morison forces at each point, and sums
 * them by the trapezoid rule. The MemberSea passed in supplies the surface and kinematics at ends
 * and points. phase.loads and phase.wave are overwritten point by point and finally hold the
 * averages and the totals VLOAD and VMOMT.
 */
#include "analysis/loads/morison_integration.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/coefficients.hpp"
#include "analysis/loads/load_cases.hpp"
#include "analysis/loads/loads_file.hpp"
#include "analysis/loads/member_sea.hpp"
#include "analysis/loads/morison_force.hpp"
#include "analysis/loads/nodal_loads.hpp"
#include "analysis/loads/output_file.hpp"
#include "analysis/loads/segments_growth.hpp"
#include "analysis/waves/current_and_wind.hpp"
#include "analysis/waves/newwave.hpp"
#include "analysis/waves/particle_kinematics.hpp"
#include "analysis/waves/surface_elevation.hpp"
#include "analysis/waves/wave_run.hpp"
#include "dhs/control_area.hpp"
#include "numerics/vectors3.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"
#include "toolkit/sequential_records.hpp"

namespace torvi {

namespace {

using Vec = std::array<float, 3>;

constexpr std::int32_t kMostPoints = MemberSegments::kMostPoints;

// What the integration keeps between its steps. The point arrays are not
// cleared: the point loop sets entries 0 to NSEG of FINT and WMGRW, and the
// positions are set, before anything reads them.
struct Integration : MemberSegments {
  float area = 0.0f;  // end-pressure area
  // BUOYI is buoyancy per length in member axes with no axial part. BUOYF is its total over the
  // member, with the net end-pressure force as its axial part. XMTB is BUOYF's moment about the
  // moment point.
  Vec BUOYI{}, BUOYF{}, XMTB{};
  std::array<Vec, kMostPoints> FINT;
  std::array<float, kMostPoints> WMGRW;
  Vec r1{};  // end 1 from the moment point, member axes
};

// Tables are indexed by the 1-based element number IBELM, hence the minus one.
std::int32_t membex(const LoadPhase& phase) {
  return phase.tables.MEMBEX[static_cast<std::size_t>(phase.member.IBELM - 1)];
}

float element_value(const std::vector<float>& v, std::int32_t ibelm) { return v[static_cast<std::size_t>(ibelm - 1)]; }

// The area the end pressures act on.
float end_area(const LoadPhase& phase, std::int32_t iwbuoy) {
  const MemberWork& m = phase.member;
  // Mode below 1 uses the member's own diameter: no end area when flooded or when IWBUOY is 1,
  // otherwise the full circle, so diameter 2 gives 3.1416.
  if (ANCTRL.IMODE < 1) return m.IFLOO == 1 || iwbuoy == 1 ? 0.0f : 0.7853982f * m.DIA * m.DIA;
  const float d = element_value(phase.tables.DIAM, m.IBELM);
  if (d == kNotBeamDiameter) return 0.0f;
  // A flooded member, IWBUOY 1 or a negative table diameter falls back to the element's section
  // area, unless option (7) or IWBUOY 1 makes it zero.
  if (m.IFLOO == 1 || iwbuoy == 1 || d < 0.0f)
    return MEMTAB.OPTI[6] != 0 || iwbuoy == 1 ? 0.0f : element_value(phase.tables.ASECT, m.IBELM);
  return 0.7853982f * d * d;
}

std::int32_t load_case_index(const LoadPhase& phase, std::int32_t LCINI) {
  return load_case_number(LCINI, phase.type.ISEL, DPTHTB.IDEPTH, phase.loads.ISTAT, MEMTAB.counters.NDEPTH,
                          RUNCTL.NSTAT);
}

// The end load F (member axes) at end END into the nodal load accumulator.
void end_load(LoadPhase& phase, std::int32_t end, const Vec& F, std::int32_t& IERR) {
  const MemberWork& m = phase.member;
  // The load goes from member axes back through ROTINV and then TRANS, the same pair used for the
  // line loads and kinematics.
  const Vec f = turned(phase.TRANS, turned(m.ROTINV, F));
  std::array<float, 6> values{f[0], f[1], f[2], 0.0f, 0.0f, 0.0f};
  const Vec& p = end == 1 ? m.P1 : m.P2;
  const Vec& n = end == 1 ? m.N1 : m.N2;
  // Only with six degrees of freedom is the moment about the node added, using the offset from the
  // node N to the member end P turned by TRANS.
  if (phase.type.NDOF == 6) {
    const Vec e = turned(phase.TRANS, {p[0] - n[0], p[1] - n[1], p[2] - n[2]});
    Vec moment{};
    CROSSP(e, f, moment);
    values[3] = moment[0], values[4] = moment[1], values[5] = moment[2];
  }
  const auto& nodes = end == 1 ? phase.tables.INOD1 : phase.tables.INOD2;
  const std::int32_t node = nodes[static_cast<std::size_t>(m.IBELM - 1)];
  // The case comes from LCINI 1 here, while the loads-file head uses phase.type.LCINI. Only the
  // first NDOF values are sent.
  NODELO(load_case_index(phase, 1), node, phase.type.NLC, phase.type.NNOD, 0, phase.type.NDOF,
         std::span<const float>(values).first(static_cast<std::size_t>(phase.type.NDOF)), phase.IFLOAD,
         phase.kept_node_records, IERR);
}

// Buoyancy and end pressures of the part below the wave surface.
void buoyancy(LoadPhase& phase, const MemberSea& sea, Integration& s, std::int32_t& IERR) {
  const MemberWork& m = phase.member;
  float zw1 = 0.0f, zw2 = 0.0f;
  sea.end_surface(phase, 1, m.XP1, zw1, IERR);
  if (IERR >= 0) sea.end_surface(phase, 2, m.XP2, zw2, IERR);
  if (IERR < 0) return;
  const float z1 = m.XP1[2], z2 = m.XP2[2];
  float h1 = zw1 - z1, h2 = zw2 - z2;
  // Unless option (6) is set, both ends share one surface level. It is the lower end surface when
  // either end is within tolerance of its surface or above it, otherwise the higher.
  if (MEMTAB.OPTI[5] == 0) {
    const float e = sea.end_tolerance();
    const float zc = (zw1 - z1 < e || zw2 - z2 < e) ? std::min(zw1, zw2) : std::max(zw1, zw2);
    h1 = zc - z1, h2 = zc - z2;
  }
  const float ro = ANCTRL.RO, g = ANCTRL.G;
  // An end above the surface gets zero pressure. With ro 1025 and g 9.81, heads 10 and 5 give
  // 100552.5 and 50276.25.
  const std::array<float, 2> hspres{std::max(h1, 0.0f) * ro * g, std::max(h2, 0.0f) * ro * g};
  const float k = element_value(phase.tables.CPERM, m.IBELM);
  const float a = s.area;
  // Per-length buoyancy is ro·g·area·CPERM scaled by entries (1,3) and (3,3) of ROTM for the two
  // normal axes. Its axial part comes from the end pressures instead.
  s.BUOYI = {a * ro * g * k * matrix_entry(m.ROTM, 1, 3), 0.0f, a * ro * g * k * matrix_entry(m.ROTM, 3, 3)};
  // With the pressures above, area 1 and CPERM 1, the axial total is 50276.25, pointing from end 1
  // toward end 2.
  s.BUOYF = {s.BUOYI[0] * m.XLENG, (hspres[0] - hspres[1]) * a * k, s.BUOYI[2] * m.XLENG};
  if (debug_level_at_least(9))
    print_block({edit_line("('    BUOYI: ',3G12.4,' BUOYF: ',3G12.4,' HSPRES: ',2G12.4)",
                           {s.BUOYI[0], s.BUOYI[1], s.BUOYI[2], s.BUOYF[0], s.BUOYF[1], s.BUOYF[2], hspres[0], hspres[1]})});
  if (phase.LFPASS) {
    // On the loads-file pass each end pressure also goes to that end's node: +axial at end 1,
    // -axial at end 2.
    end_load(phase, 1, {0.0f, a * hspres[0] * k, 0.0f}, IERR);
    if (IERR >= 0) end_load(phase, 2, {0.0f, -a * hspres[1] * k, 0.0f}, IERR);
    if (IERR < 0) return;
  }
  // BUOYF acts at mid-length, which is r1 plus half the length along the axis.
  const Vec r{s.r1[0], s.r1[1] + m.XLENG / 2.0f, s.r1[2]};
  CROSSP(r, s.BUOYF, s.XMTB);
}

// The refusal of a point outside the current table, with the member, sea
// state and step where it happened.
void print_no_current(const LoadPhase& phase, float z) {
  LINCNT(8);
  print_line(edit_line("(' *** NO CURRENT AVAILABLE AT THIS ELEVATION, Z= ',G16.8)", {z}));
  print_line("     THE CURRENT PROFILE MUST BE DEFINED IN THE RANGE:");
  print_line("     - FROM (OR BELOW) THE MUDPLANE LEVEL ");
  print_line(phase.loads.ICSTR == -1 ? "     - TO (OR ABOVE) THE HIGHEST WAVE CREST ELEVATION"
                                     : "     - TO (OR ABOVE) MEAN WATER LEVEL");
  print_line(edit_line("('     MEMBER NO',I8,'   SEA-STATE NO',I4,'   STEP NO',I4)",
                       {membex(phase), phase.loads.ISEA, phase.loads.ISTEP}));
}

// Surface, kinematics and current at P: ZW, phase.wave.WVEL/WACC and the
// global current CVELG. IERR -1 (a routine failed) or -2 (no current).
void point_kinematics(LoadPhase& phase, const MemberSea& sea, std::int32_t b, std::int32_t nseg, const Vec& P,
                      float& ZW, Vec& CVELG, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  sea.point(phase, b, nseg, P, ZW, IERR);
  if (IERR < 0) return;
  CVELG = {};
  if (l.ICTAB < 1) return;
  // Every point of the wetted part is in the water, but the cut at the
  // surface accepts a crossing within its tolerance on either side, so the
  // top point may lie a little above the surface ZW. Stretched, such a point
  // would map above the still water level, outside a table that ends there:
  // such a point takes the stretched current of the surface below it.
  // At or below ZW the stretched height is at most the depth, also in float.
  Vec at = P;
  if (l.ICSTR == 0) at[2] = std::min(P[2], ZW);
  std::int32_t ierr = 0;
  CKIN84(phase.wave, ZW - SEADEF.DEPTH, at, l.ICTAB, l.ICSTR, CVELG, ierr);
  if (ierr < 0) {
    print_no_current(phase, P[2]);
    IERR = -2;
  }
}

// Sums of the point coefficients for the member averages.
struct Sums {
  Vec cd{}, cm{};
  float dsin = 0.0f, dsdr = 0.0f, ad = 0.0f;
};

void print_ad_heading() {
  print_block({"", edit_line("(10X,'           MEMBER   POINT NO.  A/D TYPE  A/D ratio',2X,'   CD',5X,'CM')", {})});
}

// CD and CM of a NEWWAVE point by its A/D ratio, where no card fixes them;
// the ratio is printed by option and added to the member's sum.
void ad_dependency(LoadPhase& phase, std::int32_t b, bool LCD, bool LCM, float DSDR, const Vec& CVELG, Sums& sums,
                   std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  // Roughness below 1e-10 counts as smooth (type 1); anything else counts as rough.
  const std::int32_t type = l.HROUGH < 1e-10f ? 1 : 2;
  const float speed = l.ICTAB < 1 ? 0.0f : std::sqrt(CVELG[0] * CVELG[0] + CVELG[1] * CVELG[1]);
  float cd = 0.0f, cm = 0.0f, ad = 0.0f;
  std::int32_t status = 0;
  FCOF84(wave_run.newwave.kinbuf, type, l.XYZS[2] - SEADEF.DEPTH, DSDR, speed, phase.wave.H, cd, cm, ad, status);
  if (status < 0) {
    IERR = -1;
    return;
  }
  // A coefficient fixed by a card keeps its value. Otherwise both normal entries take FCOF84's
  // result, and the axial entry is left as it was.
  if (!LCD) l.CD[0] = l.CD[2] = cd;
  if (!LCM) l.CM[0] = l.CM[2] = cm;
  if (itrunc(DPTHTB.NEWW[9]) > 0) {
    if (b == 1) print_ad_heading();
    const std::string cdt = LCD ? "Fixed" : edit_line("(F5.3)", {cd});
    const std::string cmt = LCM ? "Fixed" : edit_line("(F5.3)", {cm});
    print_block({edit_line("(19X,I6,4X,I6,5X,A8,4X,F7.3,5X,A5,2X,A5)",
                           {membex(phase), b, type == 1 ? "  Smooth" : "  Rough ", ad, cdt, cmt})});
  }
  sums.ad += ad;
}

// The point loop: the force per length FINT and the growth weight per
// length WMGRW of every point.
void point_loop(LoadPhase& phase, const MemberSea& sea, Integration& s, Sums& sums, std::int32_t& IERR) {
  MemberWork& m = phase.member;
  MemberLoads& l = phase.loads;
  const bool growth = MEMTAB.mgrw_cards > 0;
  // A/D dependency needs both the NEWW[8] flag and wave theory IWTHE 8.
  const bool ad_dep = itrunc(DPTHTB.NEWW[8]) > 0 && phase.wave.IWTHE == 8;
  const float d = ANCTRL.IMODE >= 1 ? element_value(phase.tables.DIAM, m.IBELM) : m.DIA;
  for (std::int32_t b = 1; b <= s.NSEG + 1 && IERR >= 0; ++b) {
    const auto i = static_cast<std::size_t>(b - 1);
    l.ISEG = b;
    // Points are spaced evenly from XP1 (b 1) to XP2 (b NSEG+1). NSEG 4 gives fractions 0, 0.25,
    // 0.5, 0.75 and 1.
    const float f = static_cast<float>(b - 1) / static_cast<float>(s.NSEG);
    for (std::size_t c = 0; c < 3; ++c) l.XYZS[c] = m.XP1[c] + f * (m.XP2[c] - m.XP1[c]);
    float dz = 0.0f;
    if (ad_dep) dz = b == 1 ? 1e-4f : (b == s.NSEG + 1 ? -1e-4f : 0.0f);
    s.WMGRW[i] = 0.0f;
    if (growth) {
      GETMGR(MEMTAB.mgrw_cards, 100, m.IMEMGR, KELE.IW, l.XYZS[2], dz, MEMTAB.MGRW.words, l.INFLG, l.HMGRW, l.HROUGH,
             l.GRWFAC, IERR);
      if (IERR < 0) return;
      // Growth weight per length is ro·GRWFAC·g times the ring area pi·h·(d+h), negative as a
      // downward load. With d 1 and h 0.05 the area is about 0.165. A negative diameter leaves the
      // weight zero.
      if (d >= 0.0f) s.WMGRW[i] = -(ANCTRL.RO * 3.1415927f * ANCTRL.G * l.GRWFAC) * (d + l.HMGRW) * l.HMGRW;
    }
    float zw = 0.0f;
    Vec cvelg{};
    point_kinematics(phase, sea, b, s.NSEG, l.XYZS, zw, cvelg, IERR);
    if (IERR < 0) return;
    l.LCREST = zw - SEADEF.DEPTH >= 0.0f;
    l.VI = l.ICTAB < 1 ? 0.0f : phase.wave.heading_cos * cvelg[0] + phase.wave.heading_sin * cvelg[1];
    l.VN = l.ICTAB < 1 ? 0.0f : std::fabs(phase.wave.heading_cos * cvelg[1] - cvelg[0] * phase.wave.heading_sin);
    // The current is kept in member axes so MORD84 can add it directly to the wave velocity.
    l.CVEL = turned(m.ROTM, cvelg);
    bool lcd = false, lcm = false;
    float dsin = 0.0f, dsdr = 0.0f;
    CHYD84(phase, l.XYZS, lcd, lcm, dsin, dsdr, IERR);
    if (IERR >= 0 && ad_dep && (!lcd || !lcm)) ad_dependency(phase, b, lcd, lcm, dsdr, cvelg, sums, IERR);
    if (IERR < 0) return;
    // Coefficients and diameters are summed at every point, including where IWBUOY 2 skips the
    // forces, so the averages divide by all NSEG+1 points.
    for (std::size_t c = 0; c < 3; ++c) sums.cd[c] += l.CD[c], sums.cm[c] += l.CM[c];
    sums.dsin += dsin, sums.dsdr += dsdr;
    Vec fsin{}, fsdr{};
    // IWBUOY 2 skips Morison's equation, leaving zero force at the point.
    if (l.IWBUOY != 2) {
      MORD84(phase, dsin, dsdr, fsin, fsdr, IERR);
      if (MEMTAB.OPTI[8] > 0) PRML84(phase, {41, 42, 43, 44, 45}, membex(phase), l.XYZS, s.SLENG, dsin, dsdr, fsin, fsdr);
    }
    for (std::size_t c = 0; c < 3; ++c) s.FINT[i][c] = fsin[c] + fsdr[c];
    if (debug_level_at_least(9))
      print_block({edit_line("('    ISEG=',I4,' XYZS: ',3G12.4,' FINT: ',3G12.4)",
                             {b, l.XYZS[0], l.XYZS[1], l.XYZS[2], s.FINT[i][0], s.FINT[i][1], s.FINT[i][2]})});
  }
}

void set_averages(MemberLoads& l, const Sums& sums, std::int32_t points) {
  const auto n = static_cast<float>(points);
  // ROUGHNUM, RNCD, RNCM, KCCD and KCCM are divided in place by the same point count.
  for (std::size_t c = 0; c < 3; ++c) l.CDAVG[c] = sums.cd[c] / n, l.CMAVG[c] = sums.cm[c] / n;
  l.DIAI = sums.dsin / n;
  l.DIAD = sums.dsdr / n;
  l.ADRAT = sums.ad / n;
  l.ROUGHNUM /= n, l.RNCD /= n, l.RNCM /= n, l.KCCD /= n, l.KCCM /= n;
}

// An element load array of one member and step, kept on the stack: at most
// the head, the point positions and 7 words per point, padded to a multiple
// of four.
class LoadArray {
 public:
  void push(float v) { words_[size_++] = v; }
  void push(std::span<const float> v) {
    std::copy(v.begin(), v.end(), words_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += v.size();
  }
  void pad_to_four() {
    while (size_ % 4 != 0) words_[size_++] = 0.0f;
  }
  std::span<float> words() { return std::span<float>(words_).first(size_); }

 private:
  // Room for five head words, one position and seven values per point, plus three words of
  // padding.
  std::array<float, 5 + kMostPoints * 8 + 3> words_;
  std::size_t size_ = 0;
};

// The head of an element load array: load case, element, real loads, points,
// element length and the point positions.
void record_head(const LoadPhase& phase, const Integration& s, LoadArray& q) {
  const MemberWork& m = phase.member;
  const auto npts = static_cast<std::size_t>(s.NSEG + 1);
  q.push(static_cast<float>(load_case_index(phase, phase.type.LCINI)));
  q.push(static_cast<float>(m.IBELM));
  q.push(0.0f);
  q.push(static_cast<float>(npts));
  // The element length adds DIST1 and DIST2 to the member length XLENG.
  q.push(m.XLENG + m.DIST1 + m.DIST2);
  q.push(std::span<const float>(s.position).first(npts));
}

void print_write_error(std::int32_t status) {
  print_block({"", " *** ERROR WRITING TO LOADS INTERFACE FILE : ", "",
               edit_line("('     FORTRAN STATUS : IOSTAT =',I10)", {status})});
}

void write_line_loads(const LoadPhase& phase, const Integration& s, std::int32_t& IERR) {
  const MemberWork& m = phase.member;
  LoadArray q;
  record_head(phase, s, q);
  // Only normal components go into the line loads; the axial entries are zeroed before turning
  // back.
  const Vec buoy = turned(m.ROTINV, {s.BUOYI[0], 0.0f, s.BUOYI[2]});
  for (std::int32_t b = 0; b <= s.NSEG; ++b) {
    const auto i = static_cast<std::size_t>(b);
    const Vec fint = turned(m.ROTINV, {s.FINT[i][0], 0.0f, s.FINT[i][2]});
    // The growth weight is added to the third component after ROTINV and before TRANS.
    const Vec v{fint[0] + buoy[0], fint[1] + buoy[1], fint[2] + buoy[2] + s.WMGRW[i]};
    const Vec w = turned(phase.TRANS, v);
    q.push(w);
  }
  std::int32_t ierr = 0;
  WBEL84(MEMTAB.OPTI[7], phase.loads_file, q.words(), ierr);
  if (ierr < 0) {
    print_write_error(ierr);
    IERR = -3;
  }
}

void write_kinematics(LoadPhase& phase, const MemberSea& sea, const Integration& s, std::int32_t& IERR) {
  const MemberWork& m = phase.member;
  LoadArray q;
  record_head(phase, s, q);
  for (std::int32_t b = 0; b <= s.NSEG && IERR >= 0; ++b) {
    const float f = static_cast<float>(b) / static_cast<float>(s.NSEG);
    Vec p{};
    for (std::size_t c = 0; c < 3; ++c) p[c] = m.XP1[c] + f * (m.XP2[c] - m.XP1[c]);
    float zw = 0.0f;
    Vec cvelg{};
    // Kinematics are cleared before each point so no values carry over from the previous point.
    phase.wave.WVEL = {}, phase.wave.WACC = {};
    point_kinematics(phase, sea, b + 1, s.NSEG, p, zw, cvelg, IERR);
    const Vec wv = turned(phase.TRANS, turned(m.ROTINV, phase.wave.WVEL));
    const Vec cv = turned(phase.TRANS, cvelg);
    const Vec wa = turned(phase.TRANS, turned(m.ROTINV, phase.wave.WACC));
    // Each point gives seven words: surface, wave-plus-current velocity and wave acceleration, all
    // turned by TRANS.
    q.push(std::array<float, 7>{zw, wv[0] + cv[0], wv[1] + cv[1], wv[2] + cv[2], wa[0], wa[1], wa[2]});
  }
  if (IERR < 0) return;
  q.pad_to_four();
  std::int32_t nline = 0, ios = 0;
  const OutputFile& loads = phase.loads_file;
  // The count is five head words plus eight per point. NSEG 4 gives 45 words, while the padded
  // array holds 48.
  KAFWRC(loads.unit, loads.formatted, "BEWAKIN", q.words(), 8 * (s.NSEG + 1) + 5, {}, nline, ios);
  if (ios != 0) {
    report_write_failure(loads.unit, ios);
    print_write_error(ios);
    IERR = -3;
  }
}

void write_records(LoadPhase& phase, const MemberSea& sea, const Integration& s, std::int32_t& IERR) {
  // Option (5): 0 writes line loads only, 1 writes kinematics only, and any other value writes
  // both.
  const std::int32_t option = MEMTAB.OPTI[4];
  if (option != 1) write_line_loads(phase, s, IERR);
  if (IERR >= 0 && option != 0) write_kinematics(phase, sea, s, IERR);
}

// Trapezoid totals of force, moment and growth weight over the segments,
// with the buoyancy added: the member's force and moment in global axes.
void totals(LoadPhase& phase, const Integration& s) {
  const MemberWork& m = phase.member;
  MemberLoads& l = phase.loads;
  const auto& xm = ANCTRL.moment_point;
  Vec fmtot{};
  float mx = 0.0f, mz = 0.0f, wt = 0.0f, gmx = 0.0f, gmy = 0.0f;
  // Each segment's force is the mean of its end-point forces times SLENG, acting at mid-segment y.
  // With NSEG 2 and SLENG 3, y is 1.5 and 4.5.
  for (std::int32_t seg = 1; seg <= s.NSEG; ++seg) {
    const auto a = static_cast<std::size_t>(seg - 1), b = static_cast<std::size_t>(seg);
    const float y = (static_cast<float>(seg) - 0.5f) * s.SLENG;
    const float f = (static_cast<float>(seg) - 0.5f) / static_cast<float>(s.NSEG);
    Vec fs{};
    for (std::size_t c = 0; c < 3; ++c) fs[c] = (s.FINT[a][c] + s.FINT[b][c]) * 0.5f * s.SLENG, fmtot[c] += fs[c];
    // A force at (0, y, 0) has moment (y·fz, 0, -y·fx) about end 1; the axial force has no arm.
    mx += fs[2] * y;
    mz -= fs[0] * y;
    const float ws = (s.WMGRW[a] + s.WMGRW[b]) * 0.5f * s.SLENG;
    wt += ws;
    // Growth weight acts on the global vertical, so its moment uses the segment midpoint's
    // horizontal offsets from the moment point. It is added after the turn to global axes.
    gmx += (m.XP1[1] + f * (m.XP2[1] - m.XP1[1]) - xm[1]) * ws;
    gmy -= (m.XP1[0] + f * (m.XP2[0] - m.XP1[0]) - xm[0]) * ws;
  }
  Vec arm{};
  // r1 × total force shifts the moment from end 1 to the moment point.
  CROSSP(s.r1, fmtot, arm);
  const Vec xmtw{mx + arm[0], arm[1], mz + arm[2]};
  for (std::size_t c = 0; c < 3; ++c) fmtot[c] += s.BUOYF[c];
  const Vec xmtot{xmtw[0] + s.XMTB[0], xmtw[1] + s.XMTB[1], xmtw[2] + s.XMTB[2]};
  const Vec load = turned(m.ROTINV, fmtot), moment = turned(m.ROTINV, xmtot);
  l.VLOAD = {load[0], load[1], load[2] + wt};
  l.VMOMT = {moment[0] + gmx, moment[1] + gmy, moment[2]};
  if (debug_level_at_least(9))
    print_block({edit_line("('    VLOAD: ',3G12.4,' VMOMT: ',3G12.4)",
                           {l.VLOAD[0], l.VLOAD[1], l.VLOAD[2], l.VMOMT[0], l.VMOMT[1], l.VMOMT[2]})});
}

void print_inputs(const LoadPhase& phase) {
  const MemberWork& m = phase.member;
  print_block({"    WITH COMMON INPUT PARAMETERS:",
               edit_line("('    XP1: ',3G12.4,' XP2: ',3G12.4,' XLENG=',G12.4)",
                         {m.XP1[0], m.XP1[1], m.XP1[2], m.XP2[0], m.XP2[1], m.XP2[2], m.XLENG}),
               edit_line("('    DIA=',G12.4,' RO=',G12.4,' G=',G12.4,' IFLOO=',I4,' IWBUOY=',I4)",
                         {m.DIA, ANCTRL.RO, ANCTRL.G, m.IFLOO, phase.loads.IWBUOY})});
}

void integrate(LoadPhase& phase, const MemberSea& sea, std::int32_t& IERR) {
  MemberWork& m = phase.member;
  MemberLoads& l = phase.loads;
  Integration s;
  phase.wave.WVEL = {}, phase.wave.WACC = {};
  l.CVEL = {}, l.HMGRW = 0.0f, l.HROUGH = 0.0f, l.INFLG = 0, l.GRWFAC = 0.0f;
  const auto& xm = ANCTRL.moment_point;
  // r1 is end 1 relative to the moment point in member axes, with the mudplane added to the
  // vertical offset.
  s.r1 = turned(m.ROTM, {m.XP1[0] - xm[0], m.XP1[1] - xm[1], m.XP1[2] - xm[2] + WAVDEF.mudplane});
  s.area = end_area(phase, l.IWBUOY);
  // At an area of 1e-6 or less, buoyancy and end pressures are skipped and BUOYF and XMTB stay
  // zero.
  if (s.area > 1e-6f) buoyancy(phase, sea, s, IERR);
  if (IERR < 0) return;
  const std::int32_t iwave = phase.wave.IWAVE;
  // A zero-height wave gets length 1e8 in the table, and its point coefficients are reloaded
  // before segmenting. Without a wave, 1e8 is used directly.
  if (phase.wave.H == 0.0f && iwave >= 1) {
    SEADEF.WACO(iwave, waco_column::kLength) = 1e8f;
    wave_point::load_coefficients(phase.wave);
  }
  segment_member(m, iwave >= 1 ? SEADEF.WACO(iwave, waco_column::kLength) : 1e8f, s, IERR);
  if (IERR < 0) return;
  l.NSEG = s.NSEG;
  if (debug_level_at_least(9)) print_block({edit_line("('    NSEG=',I4,' SLENG=',G12.4)", {s.NSEG, s.SLENG})});
  Sums sums;
  point_loop(phase, sea, s, sums, IERR);
  if (IERR < 0) return;
  set_averages(l, sums, s.NSEG + 1);
  // Records are written before the totals, and a write failure skips the totals.
  if (phase.LFPASS) write_records(phase, sea, s, IERR);
  if (IERR < 0) return;
  totals(phase, s);
}

}  // namespace

void MLOA84(LoadPhase& phase, std::int32_t& IERR) { MLOA84(phase, regular_wave_sea(), IERR); }

void MLOA84(LoadPhase& phase, const MemberSea& sea, std::int32_t& IERR) {
  IERR = 0;
  trace_entering("MLOA84", 6);
  if (debug_level_at_least(7)) print_inputs(phase);
  integrate(phase, sea, IERR);
  if (IERR < 0) {
    // Failures other than no current (-2) and a loads-file write (-3) are reported as -1.
    if (IERR != -2 && IERR != -3) IERR = -1;
    print_error_return("MLOA84", IERR);
  }
  trace_leaving("MLOA84", 6);
}

}  // namespace torvi
