// The drag and inertia coefficients of an integration point of a member: the
// walk over the coefficient sources in the order of the priority list, the
// coefficients per depth range, and the coefficients by the ratio of orbital
// amplitude to diameter of a NEWWAVE crest.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/loads/load_phase.hpp"
#include "analysis/waves/newwave.hpp"

namespace torvi {

// The coefficients phase.loads.CD and CM (member axes) at the point XYZS
// (global, z above the sea bed), the member diameter phase.member.DIA (a SPEC
// diameter replaces it), the source word, the inertia and drag diameters
// DSIN, DSDR, and LCD, LCM: both normal drag (inertia) coefficients given
// explicitly (by the model, SPEC or CDIR); a member of a conductor array has
// its coefficients scaled by the shielding factor. IERR 0, or -1 after the
// error return.
void CHYD84(LoadPhase& phase, const std::array<float, 3>& XYZS, bool& LCD, bool& LCM, float& DSIN, float& DSDR,
            std::int32_t& IERR);

// All six coefficients from the first COEF range that holds the height of
// XYZS (the outer bounds relaxed by 1e-5 of the table's span). IERR -1 with
// its lines when no range holds it; CD and CM then keep their values.
void HDPT84(const std::array<float, 3>& XYZS, std::array<float, 3>& CD, std::array<float, 3>& CM,
            std::int32_t& IERR);

// CD, CM and the A/D ratio AD for surface type IADDEP (1 smooth, 2 rough) at
// height ZSEG relative to still water, drag diameter DIA, horizontal current
// speed CVEL and crest amplitude ACREST, from the moments M. ISTAT 0, or -1
// to -8 (with its lines), CD, CM, AD then as far as they were set.
void FCOF84(const KINBUF& M, std::int32_t IADDEP, float ZSEG, float DIA, float CVEL, float ACREST,
            float& CD, float& CM, float& AD, std::int32_t& ISTAT);

}  // namespace torvi
