// The cut of the part of a member that is to be loaded at the instantaneous
// surface of a simulated sea: the point where the member axis pierces the
// surface is found by halving steps along the axis, and the dry end moves
// to it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// The surface over a point: ZW, a height above the sea bed; IERR negative
// when it cannot be had.
using SurfaceAt = std::function<void(const std::array<float, 3>& P, float& ZW, std::int32_t& IERR)>;

// The cut of phase.member's part XP1-XP2 with the surface ZWP1 over XP1 and
// ZWP2 over XP2 already known: NOTEXP 1 when both ends lie at or above their
// surface; nothing changes when both lie at or below it; otherwise the dry
// end moves to the crossing (by halving, at most 30 trial points, when H > 0;
// on the still-water line at ZWP1 otherwise) and DIST1 or DIST2 and XLENG
// follow. IERR -1 when the surface failed, -2 when 30 trial points did not
// reach it (the part unchanged; DIFF and P the last trial); untouched
// otherwise. CROSSING returns the accepted point.
void cut_at_surface(LoadPhase& phase, float ZWP1, float ZWP2, const SurfaceAt& surface, std::int32_t& NOTEXP,
                    std::int32_t& IERR, float& DIFF, std::array<float, 3>& CROSSING);

// The cut of the grid form: the end surfaces from SURFACE, then
// cut_at_surface; on failure the error return of SURINT and, for -2, the
// convergence message with the member number.
void SURINT(LoadPhase& phase, const SurfaceAt& surface, std::int32_t& NOTEXP, std::int32_t& IERR);

}  // namespace torvi
