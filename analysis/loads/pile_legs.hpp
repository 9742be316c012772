// Legs with permeable piles: each LEG card of the current superelement
// occurrence names a bottom and a top node; the line of members that climbs
// from one to the other by the most vertical upward member at every node
// takes the card's permeability factor in CPERM.
#pragma once

#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// Applies the LEG cards of the current occurrence to phase.tables.CPERM.
// IERR 0; -1 a node not in the occurrence; -2 the top node below the bottom
// node; -4 no line of members climbs on; -5 the end points of a member cannot
// be read; -6 the climb does not end within as many steps as there are
// elements. The first failing card ends the routine with its lines.
void MLEG84(LoadPhase& phase, std::int32_t& IERR);

}  // namespace torvi
