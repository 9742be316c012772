/*
 * Shortens the member part XP1-XP2 in phase.member to its wet span. BINT84 cuts the part where it
 * crosses the sea bed (z = 0), and WINT84 cuts it where it crosses the surface of phase.wave. Both
 * move one end with cut_member_at, which resets DIST1 or DIST2 and reduces XLENG. WINT84 gets the
 * surface over each end from WSUR84. For a wave with H > 0 it then walks along the part in halving
 * steps until the surface height and the point height agree.
 */
#include "analysis/loads/submerged_part.hpp"

#include <array>
#include <cmath>

#include "analysis/common/print_forms.hpp"
#include "analysis/waves/surface_elevation.hpp"
#include "numerics/vectors3.hpp"

namespace torvi {

namespace {

using Vec = std::array<float, 3>;

constexpr std::int32_t kHalvings = 30;
// The tolerance is on the height gap divided by the part length. For a 10 m part, a cut is
// accepted within 0.001 m.
constexpr float kTolerance = 1e-4f;

// The point at fraction F of the way from A to B.
Vec along(const Vec& a, const Vec& b, float f) {
  return {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f};
}

void print_ends(const MemberWork& m) {
  print_block({edit_line("('    XP1: ',3G10.4,' XP2: ',3G10.4)", {m.XP1[0], m.XP1[1], m.XP1[2], m.XP2[0], m.XP2[1], m.XP2[2]})});
}

void print_not_converged(const LoadPhase& phase, float diff, const Vec& p) {
  const std::int32_t membex = phase.tables.MEMBEX.empty() || phase.member.IBELM < 1
                                  ? 0
                                  : phase.tables.MEMBEX[static_cast<std::size_t>(phase.member.IBELM - 1)];
  print_block({" *** WARNING FROM WINT84",
               "     CONVERGENCE NOT ACHIEVED WHEN CALCULATING WAVE/MEMBER INTERSECTION",
               edit_line("('     MEMBER NO',I6,' DIFF=',G10.4,' P: ',3G10.4)", {membex, diff, p[0], p[1], p[2]}), ""});
}

// The crossing of the surface by halving steps along the part from XP1.
// False when the surface is not available.
bool bisect(const LoadPhase& phase, bool end1_wet, Vec& p) {
  const MemberWork& m = phase.member;
  const Vec d{m.XP2[0] - m.XP1[0], m.XP2[1] - m.XP1[1], m.XP2[2] - m.XP1[2]};
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  p = m.XP1;
  float s = 1.0f, diff = 0.0f, scale = 1.0f;
  for (std::int32_t i = 1; i <= kHalvings; ++i) {
    scale *= 0.5f;
    // The first step lands at the midpoint. Each later step is half the one before, forward when S
    // is +1 and back when S is -1.
    for (std::size_t c = 0; c < 3; ++c) p[c] = p[c] + s * d[c] * scale;
    float zw = 0.0f;
    std::int32_t ierr = 0;
    WSUR84(phase.wave, p, zw, ierr);
    if (ierr < 0) return false;
    // DIFF > 0 means the trial point lies below the surface.
    diff = (zw - p[2]) / length;
    if (debug_level_at_least(9))
      print_block({edit_line("('    ITER=',I3,' P: ',3G10.4,' DIFF=',G10.4)", {i, p[0], p[1], p[2], diff})});
    if (std::fabs(diff) <= kTolerance) return true;
    // With end 1 wet, a wet point puts the crossing further toward XP2, so the next step goes
    // forward and a dry point sends it back. With end 1 dry the directions swap.
    s = (diff > 0.0f) == end1_wet ? 1.0f : -1.0f;
  }
  // After 30 steps without convergence, the warning is printed and the last trial point is still
  // returned as the cut.
  print_not_converged(phase, diff, p);
  return true;
}

}  // namespace

void BINT84(LoadPhase& phase, std::int32_t& IERR) {
  (void)IERR;
  trace_entering("BINT84", 6);
  MemberWork& m = phase.member;
  const float z1 = m.XP1[2], z2 = m.XP2[2];
  // Only a part whose ends lie on opposite sides of z = 0 is cut. An end exactly at 0 counts as
  // above.
  if ((z1 >= 0.0f) != (z2 >= 0.0f)) {
    // Example: z1 = -2 and z2 = 6 give f = 0.25. Z is then set to exactly 0, so rounding cannot
    // leave the new end off the bed.
    Vec q = along(m.XP1, m.XP2, -z1 / (z2 - z1));
    q[2] = 0.0f;
    cut_member_at(m, q, z1 >= 0.0f);
  }
  if (debug_level_at_least(7)) print_ends(m);
  if (debug_level_at_least(8)) print_block({edit_line("(' DIST1=',G10.4,' DIST2=',G10.4)", {m.DIST1, m.DIST2})});
  trace_leaving("BINT84", 6);
}

void WINT84(LoadPhase& phase, std::int32_t& NOTEXP, std::int32_t& IERR) {
  IERR = 0;
  NOTEXP = 0;
  trace_entering("WINT84", 6);
  MemberWork& m = phase.member;
  if (debug_level_at_least(7)) print_ends(m);
  const float z1 = m.XP1[2], z2 = m.XP2[2];
  float zwp1 = 0.0f, zwp2 = 0.0f;
  WSUR84(phase.wave, m.XP1, zwp1, IERR);
  if (IERR >= 0) WSUR84(phase.wave, m.XP2, zwp2, IERR);
  if (debug_level_at_least(9)) print_block({edit_line("('    ZWP1=',G10.4,' ZWP2=',G10.4)", {zwp1, zwp2})});
  if (IERR >= 0) {
    // Both ends are at or above their surface, so nothing is wet. The part is left as it is and
    // NOTEXP tells the caller.
    if (zwp1 <= z1 && zwp2 <= z2) {
      NOTEXP = 1;
    } else if (!(z1 <= zwp1 && z2 <= zwp2)) {
      const bool end1_wet = z1 < zwp1;
      Vec p{};
      if (phase.wave.H <= 0.0f) {
        // In still water the surface is flat at ZWP1, so the crossing is interpolated linearly.
        // For example, z1 = 5, z2 = 15 and ZWP1 = 10 give the midpoint.
        p = along(m.XP1, m.XP2, (zwp1 - z1) / (z2 - z1));
        p[2] = zwp1;
      } else if (!bisect(phase, end1_wet, p)) {
        IERR = -1;
      }
      if (IERR >= 0) cut_member_at(m, p, end1_wet);
    }
  }
  if (IERR < 0) {
    fail_with_error_return(IERR, "WINT84");
  }
  if (debug_level_at_least(9)) print_block({edit_line("(' NOTEXP=',I3)", {NOTEXP})});
  trace_leaving("WINT84", 6);
}

void cut_member_at(MemberWork& m, const std::array<float, 3>& p, bool keep_end1) {
  if (keep_end1) {
    // DIST2 takes the length of this cut alone, replacing any earlier value.
    m.DIST2 = distance3(p, m.XP2);
    m.XP2 = p;
    m.XLENG = m.XLENG - m.DIST2;
  } else {
    m.DIST1 = distance3(p, m.XP1);
    m.XP1 = p;
    m.XLENG = m.XLENG - m.DIST1;
  }
}

}  // namespace torvi
