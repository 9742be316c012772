// Global state of the run-time services.
#pragma once

namespace torvi {

// Puts every store, register and flag of the run-time services back to its
// state at program start, so that tests do not depend on their order.
void reset_runtime_state();

}  // namespace torvi
