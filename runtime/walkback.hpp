// The walk-back text that the fatal stops print.
#pragma once

namespace torvi {

// Writes the six lines of the walk-back text to the print unit of the unit
// register. No call stack is printed.
void WALK();

}  // namespace torvi
