/*
 * Cuts the member part at a simulated sea surface that is given as a callable. SURINT asks the
 * callable for the surface over both ends and passes the heights to cut_at_surface. That function
 * treats the part as dry, wholly wet or crossing. For a crossing part it either interpolates on
 * the still-water level or halves steps along the axis, then moves the dry end with cut_member_at.
 * Failures come back as -1 (the surface was not available) or -2 (no convergence), and SURINT
 * turns them into its error return.
 */
#include "analysis/loads/surface_cut.hpp"

#include <cmath>

#include "analysis/common/print_forms.hpp"
#include "analysis/loads/submerged_part.hpp"
#include "numerics/vectors3.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

using Vec = std::array<float, 3>;

constexpr std::int32_t kTrialPoints = 30;
constexpr float kAccepted = 1e-4f;

// Halving steps from XP1 along the part; case 1 end 1 wet, case 2 end 2 wet.
std::int32_t bisect(const MemberWork& m, bool case1, const SurfaceAt& surface, Vec& p, float& diff) {
  const Vec d{m.XP2[0] - m.XP1[0], m.XP2[1] - m.XP1[1], m.XP2[2] - m.XP1[2]};
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  p = m.XP1;
  float s = 1.0f, scale = 1.0f;
  for (std::int32_t iter = 1; iter <= kTrialPoints; ++iter) {
    scale *= 0.5f;
    for (std::size_t c = 0; c < 3; ++c) p[c] = p[c] + s * d[c] * scale;
    float zw = 0.0f;
    std::int32_t ierr = 0;
    surface(p, zw, ierr);
    // -1 means the surface callable failed at a trial point.
    if (ierr < 0) return -1;
    diff = (zw - p[2]) / length;
    if (debug_level_at_least(9))
      print_block({edit_line("('    ITER=',I3,' P: ',3G12.4,' DIFF=',G12.4)", {iter, p[0], p[1], p[2], diff})});
    if (std::fabs(diff) <= kAccepted) return 0;
    // A wet point (DIFF > 0) sends the next step toward XP2 when end 1 is wet, and back toward XP1
    // otherwise.
    s = (diff > 0.0f) == case1 ? 1.0f : -1.0f;
  }
  // -2 leaves P and DIFF at the last trial, so the caller can report them.
  return -2;
}

void print_not_converged(const LoadPhase& phase, float diff, const Vec& p) {
  const MemberWork& m = phase.member;
  const std::int32_t membex = m.IBELM >= 1 && static_cast<std::size_t>(m.IBELM) <= phase.tables.MEMBEX.size()
                                  ? phase.tables.MEMBEX[static_cast<std::size_t>(m.IBELM - 1)]
                                  : 0;
  print_line(edit_line("('     CONVERGENCE NOT ACHIVED, MEMBER NO',I6)", {membex}));
  print_line(edit_line("('     DIFF=',G12.4,' P: ',3G12.4)", {diff, p[0], p[1], p[2]}));
  LINCNT(2);
}

}  // namespace

void cut_at_surface(LoadPhase& phase, float ZWP1, float ZWP2, const SurfaceAt& surface, std::int32_t& NOTEXP,
                    std::int32_t& IERR, float& DIFF, std::array<float, 3>& CROSSING) {
  MemberWork& m = phase.member;
  NOTEXP = 0;
  const float z1 = m.XP1[2], z2 = m.XP2[2];
  // An end exactly at its surface passes this test and the next one alike. A part lying on the
  // surface at both ends is therefore marked NOTEXP.
  if (z1 >= ZWP1 && z2 >= ZWP2) {
    NOTEXP = 1;
    return;
  }
  if (ZWP1 >= z1 && ZWP2 >= z2) return;
  // CASE1 (keep end 1) holds when end 2 lies at or above its surface.
  const bool case1 = !(ZWP2 > z2);
  Vec p{};
  if (phase.wave.H > 0.0f) {
    const std::int32_t flag = bisect(m, case1, surface, p, DIFF);
    // The last trial is handed back even on failure, for the convergence message.
    CROSSING = p;
    if (flag < 0) {
      IERR = flag;
      return;
    }
  } else {
    // With H <= 0 the surface is flat at ZWP1. The crossing is interpolated linearly and placed
    // exactly on that level.
    const float f = (ZWP1 - z1) / (z2 - z1);
    p = {m.XP1[0] + (m.XP2[0] - m.XP1[0]) * f, m.XP1[1] + (m.XP2[1] - m.XP1[1]) * f, ZWP1};
  }
  CROSSING = p;
  cut_member_at(m, p, case1);
}

void SURINT(LoadPhase& phase, const SurfaceAt& surface, std::int32_t& NOTEXP, std::int32_t& IERR) {
  trace_entering("SURINT", 6);
  MemberWork& m = phase.member;
  if (debug_level_at_least(7))
    print_block({"    WITH COMMON INPUT PARAMETERS:",
                 edit_line("('    XP1: ',3G12.4,' XP2: ',3G12.4)", {m.XP1[0], m.XP1[1], m.XP1[2], m.XP2[0], m.XP2[1], m.XP2[2]})});
  NOTEXP = 0;
  float zwp1 = 0.0f, zwp2 = 0.0f, diff = 0.0f;
  Vec p{};
  std::int32_t flag = 0;
  surface(m.XP1, zwp1, flag);
  if (flag >= 0) surface(m.XP2, zwp2, flag);
  // Any failure of the end surfaces is reported as -1, whatever negative value the callable gave.
  if (flag < 0) {
    flag = -1;
  } else {
    if (debug_level_at_least(9))
      print_block({"    INTERNAL PARAMETERS SURINT:", edit_line("('    ZWP1=',G12.4,' ZWP2=',G12.4)", {zwp1, zwp2})});
    cut_at_surface(phase, zwp1, zwp2, surface, NOTEXP, flag, diff, p);
  }
  if (flag < 0) {
    fail_with_error_return(IERR, "SURINT", flag);
    // Only -2, the halving that did not converge, adds the message with the member number and the
    // last trial point.
    if (IERR == -2) print_not_converged(phase, diff, p);
  }
  if (debug_level_at_least(8))
    print_block({"    WITH COMMON OUTPUT PARAMETERS:",
                 edit_line("('    XP1: ',3G12.4,' XP2: ',3G12.4)", {m.XP1[0], m.XP1[1], m.XP1[2], m.XP2[0], m.XP2[1], m.XP2[2]}),
                 edit_line("('    DIST1=',G12.4,' DIST2=',G12.4,' NOTEXP=',I3)", {m.DIST1, m.DIST2, NOTEXP})});
  trace_leaving("SURINT", 6);
}

}  // namespace torvi
