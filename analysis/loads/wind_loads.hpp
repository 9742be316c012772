// Wind loads on the part of a member above still water: the air drag
// coefficients of a point, the drag per unit length, the lateral and vertical
// gust intensities, the member's wind totals once per sea state and the wind
// element loads written at every step.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// Air drag coefficients CDW = (CDX, 0, CDZ) at the Reynolds number RE: the
// member's CDWN entry ICDWN (columns of length NDIM; CDX in column 1, CDZ in
// column 3, a negative value meaning not given) first, then the CDWR table of
// NRN rows (row dimension MROW; Reynolds number, CDX, -, CDZ), whose end rows
// hold beyond the table, then the smooth-cylinder curve. IERR 0, or -1 (with
// its error return on unit IW) when the table cannot be interpolated or the
// curve is asked at a negative (or not a number) RE.
void WINCOF(std::int32_t ICDWN, std::int32_t NDIM, std::span<const float> CDWN, std::int32_t NRN, std::int32_t MROW,
            std::int32_t IW, std::span<const float> CDWR, float RE, std::array<float, 3>& CDW, std::int32_t& IERR);

// Drag force per unit length F (member axes) on diameter D in air of specific
// mass RHO from the wind V at the point (member axes): IOPT 0 along V, IOPT 1
// along the wind U at the mean velocity level. Other IOPT: IERR -1 with its
// error return on unit IW.
void WINFRC(std::int32_t IOPT, std::int32_t IW, float D, float RHO, const std::array<float, 3>& CDW,
            const std::array<float, 3>& V, const std::array<float, 3>& U, std::array<float, 3>& F, std::int32_t& IERR);

// Lateral (F2) and vertical (F3) gust intensities per unit length, global
// axes, on the part P1-P2 in a wind from ANGLE degrees with the horizontal
// speed VREF at the mean velocity level and the velocity VG at the point.
// Zero for a part along the wind. IERR -1 (a warning through the message
// module, F2 and F3 not set) for a part shorter than 1e-6.
void WINL23(const std::array<float, 3>& P1, const std::array<float, 3>& P2, float ANGLE, float VREF,
            const std::array<float, 3>& VG, float RHO, const std::array<float, 3>& CDW, float D,
            std::array<float, 3>& F2, std::array<float, 3>& F3, std::int32_t& IERR);

// The wind loads of the part XP1-XP2 above still water (heights from still
// water) for the WIND row phase.loads.IWIND: totals VWLOAD, VWMOMT (global
// axes, moment about the moment point), the averages CDX, CDZ, the wind
// diameter and, when loads are written, the element load arrays. IERR 0, or
// -1 after the error return of MWINLO.
void MWINLO(LoadPhase& phase, std::int32_t& IERR);

// Writes the wind element loads of the current step as BELOAD1 records under
// the step's load case (and the next two for the gust cases of method 1).
// IERR 0, or -1 after the error return of WINWRT.
void WINWRT(LoadPhase& phase, std::int32_t& IERR);

}  // namespace torvi
