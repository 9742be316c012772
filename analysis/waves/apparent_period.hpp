// The apparent period of a regular wave on a current: the in-line current
// profile of a stored current table and the wave length on that profile.
#pragma once

#include <array>
#include <cstdint>

namespace torvi {

// ZC(1..20) then UC(1..20): heights above the bed and in-line currents.
using CurrentProfile = std::array<double, 40>;

// The in-line profile of the ICUR-th stored current table for a wave heading
// DIR (degrees) in depth D, from the bed (ZC = 0) to still water (ZC = D):
// bed and surface values interpolated where the table has no level there.
// NPTS (out) the number of points. IERR -1 (fewer than 2 levels, or no such
// table), -2 (the table does not reach the bed), -3 (nor still water); on
// failure NPTS is the table's number of levels.
void INLCUR(std::int32_t ICUR, float DIR, float D, std::int32_t& NPTS, CurrentProfile& PROF,
            std::int32_t& IERR);

// The wave length L of a wave of absolute period T on the profile, found in a
// bracket about the still-water length L0; the apparent period TAPP (the
// period of that length in still water) and the effective current UEFF.
// IFAIL 1 (outputs not set) when no bracket is found in 10 moves.
void APER83(double L0, double D, double G, double T, std::int32_t NPTS, const CurrentProfile& PROF,
            double& L, double& TAPP, double& UEFF, std::int32_t& IFAIL);

}  // namespace torvi
