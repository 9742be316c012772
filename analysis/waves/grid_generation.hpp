// The generation of the simulated sea on the three-dimensional grid: the
// vertical levels, the horizontal grid of every level over the simulation
// area, the wave components and the kinematics series of every grid point on
// the wave kinematics file; and the direct form, which only draws the
// components.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "analysis/waves/simulation_contour.hpp"

namespace torvi {

class GridSynthesis;

// The levels of the grid: z of each (0 first, downward), the spacing of
// each, LEV (which may exceed 10; only 10 are stored) and the per-level word
// LREM (0). RLAMIN below 1e-6 becomes the deep-water length of TCUT.
void GRILEV(float TWOPI, float G, float DEPTH, float TZ, float TCUT, float& RLAMIN,
            std::array<float, kGridLevels>& ZPOINT, std::array<float, kGridLevels>& DLEX,
            std::int32_t& LEV, std::array<std::int32_t, kGridLevels>& LREM);

// Grid form: the generated format of the wave kinematics file IFILE. WAVGEN
// the 22 generation words, WAVFRQ and WAVAMP the user spectrum of spectrum
// type 3 (the sea is generated from that table), XYCORN the 10 corner words.
// IPMDAL, NWMDAL out: the area allocated. IERR 0, -1 (a step failed), -3
// (more words used than allocated), -4 (more than 10 levels).
void GRISIM(std::int32_t IFILE, float DEPTH, float G, std::span<const float> WAVGEN,
            std::span<const float> WAVFRQ, std::span<const float> WAVAMP, std::span<const float> XYCORN,
            float GRIDDX, std::int32_t& IPMDAL, std::int32_t& NWMDAL, std::int32_t& IERR);

// The same through the caller's SYNTHESIS, which keeps the series it held in
// memory (GridSynthesis::set_memory_budget) for the reordering.
void GRISIM(std::int32_t IFILE, float DEPTH, float G, std::span<const float> WAVGEN,
            std::span<const float> WAVFRQ, std::span<const float> WAVAMP, std::span<const float> XYCORN,
            float GRIDDX, std::int32_t& IPMDAL, std::int32_t& NWMDAL, GridSynthesis& synthesis,
            std::int32_t& IERR);

// Direct form: the components of the direct simulation only. IERR 0 or -1.
void GRISIM_direct(std::int32_t IFILE, float DEPTH, float G, std::span<const float> WAVGEN,
                   std::span<const float> WAVFRQ, std::span<const float> WAVAMP, std::span<const float> XYCORN,
                   float GRIDDX, std::int32_t& IERR);

}  // namespace torvi
