/*
 * Rewrites the step definition of each sea state from the extreme phases found earlier, then
 * stores the total step count in RUNCTL.NSTAT. Codes 1 to 6 pick one or two phases from the sea
 * state's shear and moment extremes. Higher codes reuse the last choice, which is kept in the
 * caller's ExtremePhaseChoice across sea states and calls. A sea state with code 0, or with no
 * choice yet, keeps its own steps, plus two more for a gust wind case.
 */
#include "analysis/loads/output/extreme_phases.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/areas/sea_state_areas.hpp"
#include "platform/conversions.hpp"

namespace torvi {

namespace {

// Two phases: the smaller first, the difference as the increment.
ExtremePhaseChoice two_phases(float a, float b) { return {true, 2, std::min(a, b), std::fabs(a - b)}; }
// One phase gives one step with no increment. Two phases at 30 and 10 give start 10, increment 20
// and 2 steps.
ExtremePhaseChoice one_phase(float a) { return {true, 1, a, 0.0f}; }

ExtremePhaseChoice choice_of(std::int32_t isea, std::int32_t code, const ExtremePhaseChoice& last) {
  switch (code) {
    case 1:
      return two_phases(RUNCTL.SEAST(isea, seast_column::kMaxShearPhase),
                        RUNCTL.SEAST(isea, seast_column::kMaxMomentPhase));
    case 2: return one_phase(RUNCTL.SEAST(isea, seast_column::kMaxShearPhase));
    case 3: return one_phase(RUNCTL.SEAST(isea, seast_column::kMaxMomentPhase));
    case 4: return one_phase(RUNCTL.SEAST(isea, seast_column::kMinShearPhase));
    case 5: return one_phase(RUNCTL.SEAST(isea, seast_column::kMinMomentPhase));
    case 6:
      return two_phases(RUNCTL.SEAST(isea, seast_column::kMinShearPhase),
                        RUNCTL.SEAST(isea, seast_column::kMinMomentPhase));
    // Codes above 6 reuse the previous choice unchanged.
    default: return last;
  }
}

}  // namespace

void EXTR84(ExtremePhaseChoice& choice, std::int32_t& IERR) {
  IERR = 0;
  std::int32_t sum = 0;
  for (std::int32_t isea = 1; isea <= RUNCTL.NSEAST; ++isea) {
    const std::int32_t code = nint(RUNCTL.SEAST(isea, seast_column::kExtremePhaseCode));
    if (code >= 1) choice = choice_of(isea, code, choice);
    // These sea states keep their step columns; only the count is added to the sum.
    if (code < 1 || !choice.set) {
      if (nint(RUNCTL.SEAST(isea, seast_column::kWindIndex)) > 0 &&
          nint(RUNCTL.SEAST(isea, seast_column::kWindMethod)) == 1)
        sum += 2;
      sum += nint(RUNCTL.SEAST(isea, seast_column::kSteps));
      continue;
    }
    // Kind 1, with the chosen start, increment and count, replaces the sea state's own steps.
    RUNCTL.SEAST(isea, seast_column::kStepKind) = 1.0f;
    RUNCTL.SEAST(isea, seast_column::kStepStart) = choice.start;
    RUNCTL.SEAST(isea, seast_column::kStepIncrement) = choice.increment;
    RUNCTL.SEAST(isea, seast_column::kSteps) = static_cast<float>(choice.steps);
    sum += choice.steps;
  }
  RUNCTL.NSTAT = sum;
}

}  // namespace torvi
