// The hydrodynamic property codes that the model gives on the structure
// concepts of the current member (flooding, drag and inertia coefficients),
// and the concept an element belongs to.
#pragma once

#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// Property codes 500 to 506 of the member phase.member.IBELM into its slots:
// those of the concept's referenced concept first, then those of its own
// concept, which override them. IERR 0, or -1 after its error return.
void GETCON(LoadPhase& phase, std::int32_t& IERR);

// The concept ICONC of element IELEM (internal number) by the first group of
// kind KIND (2 elements) of each mesh record, and IREF the concept that
// concept refers to; both 0 when none (also without mesh records and in
// batch mode). IERR 0 or -1 (records that cannot be read).
void GETCPT(std::int32_t IELEM, std::int32_t KIND, std::int32_t& ICONC, std::int32_t& IREF, std::int32_t& IERR);

}  // namespace torvi
