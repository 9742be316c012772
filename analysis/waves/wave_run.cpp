/*
 * Holds the run's one WaveRun; reset_wave_run restores every default.
 */
#include "analysis/waves/wave_run.hpp"

namespace torvi {

WaveRun wave_run;

void reset_wave_run() { wave_run = WaveRun{}; }

}  // namespace torvi
