// The set-up of a NEWWAVE crest (theory 8) for the current water depth: the
// spectrum and stretching data of the NEWW input go to the evaluator of the
// depth, whose period, length and crest fill the wave's coefficient row.
#pragma once

#include <cstdint>

#include "analysis/waves/newwave.hpp"
#include "analysis/waves/wave_point.hpp"

namespace torvi {

// Sets up the depth's NEWWAVE evaluator (wave_run.newwave) for wave row IWAVE
// (only the first row may hold a NEWWAVE): WACO columns 1-5 (L, 0, 0, crest,
// 0), WCREST = WTROUG = the crest, and the period column of WAVE := the
// zero-upcrossing period. IERR -1 when the evaluator fails, -2 for a row
// other than the first, -3 without NEWW input; nothing is written on failure.
void EVAI83(std::int32_t IWAVE, std::int32_t& IERR);

// The NEWWAVE surface elevation (IOPT 2) or elevation and kinematics (IOPT 3)
// of the depth's evaluator (wave_run.newwave) at point P at the point's time:
// x' along the heading, the height relative to still water, the NEWW phase
// shift and focus offset. IERR -1 from the evaluator, else unchanged.
NewWaveResult newwave_at(std::int32_t IOPT, const WavePoint& point, const std::array<float, 3>& P,
                         std::int32_t& IERR);

}  // namespace torvi
