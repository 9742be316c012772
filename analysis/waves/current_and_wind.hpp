// Current and wind at a point: the current from the sea state's current
// profile table and the wind from one of the wind profile formulas.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/waves/wave_point.hpp"

namespace torvi {

// Current velocity VC (structure axes) at P (z above the sea bed) from the
// ICUR-th current table, for the heading and blockage factor of POINT. ETA is
// the surface elevation above still water at the point; with ISTR = 0 the
// water column from the bed to the instantaneous surface is stretched onto
// the table's 0 .. DEPTH. A point outside the table (beyond a tolerance of
// 1.0E-5 DEPTH at either end), or a table position that names no table, gives
// IERR = -1 and leaves VC alone; otherwise IERR is not changed. A table of
// positive type gives speeds along the wave heading, any other type
// components; all are scaled by the blockage factor.
void CKIN84(const WavePoint& point, float ETA, const std::array<float, 3>& P, std::int32_t ICUR,
            std::int32_t ISTR, std::array<float, 3>& VC, std::int32_t& IERR);

// Wind velocity VW at the height P(3) by the profile formula IFORM (0 power
// law, 1 logarithmic, 2 logarithmic with gust turbulence), from the mean
// velocity U0 at the level ZR, the direction ANGLE (degrees), the gust factor
// GUST, the exponent ALPHA and the mean period ratio TAU; G is the gravity of
// the run. Any other formula prints its error return on unit IUNIT, sets
// IERR = -1 and leaves VW alone.
void WINKIN(std::int32_t IFORM, std::int32_t IUNIT, float U0, float ANGLE, float GUST, float ZR,
            float ALPHA, float TAU, const std::array<float, 3>& P, std::array<float, 3>& VW, float G,
            std::int32_t& IERR);

}  // namespace torvi
