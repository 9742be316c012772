// The wind-up of the toolkit on a fatal stop: saves and closes every results
// file. Filed with the run-time services by the toolkit start.
#pragma once

namespace torvi {

// Closes every results file and reports the outcome on the print unit; a
// nested call (a failure during the wind-up) stops the run with status 1.
void WINDUP();

}  // namespace torvi
