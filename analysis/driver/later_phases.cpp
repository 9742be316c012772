/*
 * Defines the frequency-domain sea-state preparation as a step with no effect.
 */
#include "analysis/driver/later_phases.hpp"

namespace torvi {

// IERR keeps whatever value the caller gave it.
void SPRF81(std::int32_t& IERR) { (void)IERR; }

}  // namespace torvi
