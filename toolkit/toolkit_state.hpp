// Global state of the interface file toolkit.
#pragma once

namespace torvi {

// Puts the toolkit's state back to program start, so that tests do not depend
// on their order.
void reset_toolkit_state();

}  // namespace torvi
