/*
 * Two sources of the sea feed the member integration through MemberSea. The regular wave is
 * evaluated at each point by WSUR84, with WKIN84 giving the kinematics. PointRecordSea
 * interpolates three stored point records, and simulation_to_member turns their horizontal
 * components into global and then into member axes.
 */
#include "analysis/loads/member_sea.hpp"

#include "analysis/waves/particle_kinematics.hpp"
#include "analysis/waves/surface_elevation.hpp"
#include "numerics/vectors3.hpp"

namespace torvi {

namespace {

class RegularWaveSea final : public MemberSea {
 public:
  void end_surface(LoadPhase& phase, std::int32_t, const std::array<float, 3>& P, float& ZW,
                   std::int32_t& IERR) const override {
    WSUR84(phase.wave, P, ZW, IERR);
  }
  // A regular wave uses a far tighter wetness tolerance than the 0.01 of point records.
  float end_tolerance() const override { return 1e-6f; }
  void point(LoadPhase& phase, std::int32_t, std::int32_t, const std::array<float, 3>& P, float& ZW,
             std::int32_t& IERR) const override {
    WSUR84(phase.wave, P, ZW, IERR);
    // The kinematics are computed only when the surface call succeeded and the wave height is
    // positive; otherwise WVEL and WACC keep their values.
    if (IERR >= 0 && phase.wave.H > 0.0f) WKIN84(phase.wave, P, IERR);
  }
};

}  // namespace

const MemberSea& regular_wave_sea() {
  // One shared instance, created on first use and stateless.
  static const RegularWaveSea sea;
  return sea;
}

void simulation_to_member(const std::array<float, 9>& ROTM, const std::array<float, 4>& GRDINV,
                          const std::array<float, 3>& velocity, const std::array<float, 3>& acceleration,
                          std::array<float, 3>& WVEL, std::array<float, 3>& WACC) {
  const auto global = [&](const std::array<float, 3>& v) {
    // GRDINV holds a 2x2 matrix by columns and acts on the horizontal components only; the
    // vertical component passes unchanged.
    return std::array<float, 3>{GRDINV[0] * v[0] + GRDINV[2] * v[1], GRDINV[1] * v[0] + GRDINV[3] * v[1], v[2]};
  };
  ROTV84(global(velocity), ROTM, WVEL);
  ROTV84(global(acceleration), ROTM, WACC);
}

PointRecord PointRecordSea::values(std::int32_t B, std::int32_t NSEG) const {
  if (B == 1) return E1;
  if (B == NSEG + 1) return E2;
  // The middle record is used only for NSEG 2, where point 2 is the midpoint. Other points
  // interpolate linearly from E1 to E2; for example, NSEG 4 and B 2 give t = 0.25.
  if (NSEG == 2 && B == 2) return M;
  const float t = static_cast<float>(B - 1) / static_cast<float>(NSEG);
  PointRecord v{};
  for (std::size_t w = 0; w < v.size(); ++w) v[w] = E1[w] + t * (E2[w] - E1[w]);
  return v;
}

void PointRecordSea::end_surface(LoadPhase&, std::int32_t end, const std::array<float, 3>&, float& ZW,
                                 std::int32_t&) const {
  // The surface is value 0 of the end's record; P is not used.
  ZW = end == 1 ? E1[0] : E2[0];
}

void PointRecordSea::point(LoadPhase& phase, std::int32_t B, std::int32_t NSEG, const std::array<float, 3>&,
                           float& ZW, std::int32_t&) const {
  const PointRecord v = values(B, NSEG);
  ZW = v[0];
  // As for the regular wave, a wave height of 0 leaves WVEL and WACC untouched.
  if (phase.wave.H > 0.0f)
    simulation_to_member(phase.wave.ROTM, GRDINV, {v[1], v[2], v[3]}, {v[4], v[5], v[6]}, phase.wave.WVEL,
                         phase.wave.WACC);
}

}  // namespace torvi
