#include "analysis/driver/load_phase_seam.hpp"

#include "analysis/areas/input_areas.hpp"
#include "analysis/loads/load_phase.hpp"
#include "analysis/loads/output/card_images.hpp"
#include "analysis/loads/output/extreme_phases.hpp"
#include "analysis/loads/output/kinematics_print.hpp"
#include "analysis/loads/output/origin_surface.hpp"
#include "analysis/loads/output/global_response.hpp"
#include "analysis/loads/output/time_series_files.hpp"
#include "analysis/loads/output/total_load_summary.hpp"
#include "analysis/loads/time_simulation.hpp"
#include "analysis/waves/random_components.hpp"
#include "analysis/waves/wave_run.hpp"

namespace torvi {

LoadPhaseWords load_phase_words;

namespace {
// What the load phase keeps for the run, from pass to pass and depth to depth.
struct LoadPhaseRun {
  LoadPhase phase;
  // The extremes of the sea states found by the last load summary.
  SeaStateExtremes extremes;
  // The last phases chosen by the extreme-phase selection.
  ExtremePhaseChoice choice;
  // The surface of the run's simulated sea: set by the time-domain set-up,
  // read by SURORG. Empty until a set-up provides it.
  OriginSurface origin_surface;

  void reset() {
    phase.reset();
    extremes = SeaStateExtremes{};
    choice = ExtremePhaseChoice{};
    origin_surface.reset();
  }
};
LoadPhaseRun load_phase_run;
LoadPhase& run_load_phase_state() { return load_phase_run.phase; }
// The transfer functions of the total forces and moments of pair m (1-based,
// headings outer), as the frequency-domain member loads summed them.
ExcitationTotals excitation_totals() {
  return [](std::int32_t m) {
    std::array<std::complex<float>, 6> out{};
    const auto& transfer = run_load_phase_state().totals.transfer;
    if (m < 1 || static_cast<std::size_t>(m) > transfer[0].size()) return out;
    for (std::size_t c = 0; c < out.size(); ++c) out[c] = transfer[c][static_cast<std::size_t>(m - 1)];
    return out;
  };
}
}  // namespace

void reset_load_phase_seam() {
  load_phase_words = LoadPhaseWords{};
  load_phase_run.reset();
}

void run_time_simulation_setup(std::int32_t IFILE, std::int32_t& IERR) {
  SETSIM(run_load_phase_state(), IFILE, IERR);
  load_phase_words.surface_option = run_load_phase_state().simulation.surface_option;
  run_load_phase_state().simulation.components = direct_components_view(wave_run.direct_components);
  load_phase_run.origin_surface = origin_surface_of(run_load_phase_state());
}
void run_surface_elevation_file(SurfaceFileForm form, std::int32_t& IERR) {
  (void)form;  // SURORG reads the form from the simulation step itself
  SURORG(load_phase_run.origin_surface, time_series_run(run_load_phase_state()), IERR);
}
void run_load_phase(std::int32_t& IERR) {
  LoadPhase& phase = run_load_phase_state();
  phase.LFPASS = ANCTRL.LFPASS != 0;
  phase.PRPASS = ANCTRL.PRPASS != 0;
  SLOA84(phase, IERR);
}
void run_conductor_loads(std::int32_t& IERR) { CLOA84(IERR); }
void run_load_summary(std::int32_t& IERR) { SUML84(run_load_phase_state(), load_phase_run.extremes, IERR); }
void run_load_history(std::int32_t& IERR) { HISLOA(time_series_run(run_load_phase_state()), IERR); }
void run_global_response_interface_file(std::int32_t& IERR) { GF1519(excitation_totals(), IERR); }
void run_global_response_file(std::int32_t& IERR) { GRES84(excitation_totals(), IERR); }
void run_extreme_phase_selection(std::int32_t& IERR) { EXTR84(load_phase_run.choice, IERR); }
void run_structural_card_images(std::int32_t& IERR) { ZEPINP(run_load_phase_state(), IERR); }
void run_kinematics_print(std::int32_t& IERR) { KPRI84(run_load_phase_state(), IERR); }

}  // namespace torvi
