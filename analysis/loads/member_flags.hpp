// The member flags of the current member from the input range cards (ELIM,
// FLOO, OVLP, SPEC, CDIR, MPRT, COND, CDWN, MEMG, MEMS) and the position
// rules, and the membership of an element in a named set of the model.
#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// Sets the flags of phase.member (IBELM, P1, P2 set) for the current type
// and occurrence. IERR 0; -1 a range given backwards, -2 a range beyond the
// largest member number of the type, -4 an unknown set name, -5 the model's
// sets cannot be read (each with its lines).
void MFLG84(LoadPhase& phase, std::int32_t& IERR);

// Whether element IBELM (internal number) is in the set SETNAME of kind KIND
// (2 elements) of the current model: RESULT 1 yes; 0 the set exists without
// it; 2 no such set (also without any set records, and in batch mode); -1 the
// set records cannot be read.
void GEOINS(std::string_view SETNAME, std::int32_t IBELM, std::int32_t KIND, std::int32_t& RESULT);

}  // namespace torvi
