// The stores of the sea-state cards of data set LOAD: the deterministic sea
// states (SEA with its options SEAO), the frequency-domain sea states (SEAF),
// the simulated sea (SEAS, LOAS) and the value lists FRQ, AMP, OMEG and DENS.
#pragma once

#include <cstdint>

#include "analysis/driver/card_stores.hpp"

namespace torvi {

void store_sea_state_card(const CardContext& c, std::int32_t& IERR);

// The sea-state numbering and the fill positions of the value lists as at the
// start of a run.
void reset_sea_state_stores();

}  // namespace torvi
