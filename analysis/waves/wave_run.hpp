// What the wave routines keep for the run beyond their data areas (SEADEF,
// EQRES, WAVCUR and their kin): the NEWWAVE evaluator, the component table
// of the direct simulated sea, the work arrays of the statistical
// linearisation, the JONSWAP moments and the last warning of the tank
// scattering. One object for the run. Nothing in it is cleared between
// water depths: each depth's set-up replaces what it sets, and the rest
// carries over as the set-ups and the point routines left it.
#pragma once

#include "analysis/waves/frequency_domain_setup.hpp"
#include "analysis/waves/newwave.hpp"
#include "analysis/waves/random_components.hpp"
#include "analysis/waves/tank_scattering.hpp"
#include "analysis/waves/wave_spectra.hpp"

namespace torvi {

struct WaveRun {
  // The NEWWAVE evaluator of the depth set up last: the set-up of the depth's
  // sea states (EVAI83) replaces it, the point routines and the member
  // coefficients of every load pass read it.
  NewWaveEvaluator newwave;
  // The components of the direct simulated sea: filled by its set-up
  // (GRICOM_direct), read by the series at a point in the load phase.
  DirectComponentTable direct_components;
  // The work arrays of EQINIT.
  EqinitWork eqinit;
  // The JONSWAP moments of the last peak-enhancement factor and widths
  // (WAVESP).
  JonswapMoments jonswap;
  // The last not-finite scattering coefficient that QNCOF warned of.
  TankWarning tank_warning;
};

// The wave state of the run.
extern WaveRun wave_run;

// Back to the state of program start, for the tests and benchmarks that run
// the program's phases many times in one process (reset_analysis_driver calls
// it, the wave tests call it alone); a run of the program starts from the
// initial values and never calls it.
void reset_wave_run();

}  // namespace torvi
