#include "analysis/loads/output/extreme_phases.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/areas/sea_state_areas.hpp"
#include "platform/conversions.hpp"

namespace torvi {

namespace {

float& seast(std::int32_t isea, std::int32_t column) { return RUNCTL.SEAST(isea, column); }

// Two phases: the smaller first, the difference as the increment.
ExtremePhaseChoice two_phases(float a, float b) { return {true, 2, std::min(a, b), std::fabs(a - b)}; }
ExtremePhaseChoice one_phase(float a) { return {true, 1, a, 0.0f}; }

ExtremePhaseChoice choice_of(std::int32_t isea, std::int32_t code, const ExtremePhaseChoice& last) {
  switch (code) {
    case 1: return two_phases(seast(isea, 14), seast(isea, 15));
    case 2: return one_phase(seast(isea, 14));
    case 3: return one_phase(seast(isea, 15));
    case 4: return one_phase(seast(isea, 18));
    case 5: return one_phase(seast(isea, 19));
    case 6: return two_phases(seast(isea, 18), seast(isea, 19));
    default: return last;
  }
}

}  // namespace

void EXTR84(ExtremePhaseChoice& choice, std::int32_t& IERR) {
  IERR = 0;
  std::int32_t sum = 0;
  for (std::int32_t isea = 1; isea <= RUNCTL.NSEAST; ++isea) {
    const std::int32_t code = nint(seast(isea, 13));
    if (code >= 1) choice = choice_of(isea, code, choice);
    if (code < 1 || !choice.set) {
      if (nint(seast(isea, 16)) > 0 && nint(seast(isea, 17)) == 1) sum += 2;
      sum += nint(seast(isea, 7));
      continue;
    }
    seast(isea, 4) = 1.0f;
    seast(isea, 5) = choice.start;
    seast(isea, 6) = choice.increment;
    seast(isea, 7) = static_cast<float>(choice.steps);
    sum += choice.steps;
  }
  RUNCTL.NSTAT = sum;
}

}  // namespace torvi
