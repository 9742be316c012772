// Global state of the results file interface.
#pragma once

namespace torvi {

// Puts the slot table, the selections, the headers and the lookup memories of
// the results interface back to their state at program start, so that tests do
// not depend on their order.
void reset_results_state();

}  // namespace torvi
