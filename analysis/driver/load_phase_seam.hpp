// The load phase as the water-depth phase calls it: the words it sets before
// the passes, and one entry per load-phase routine. The load phase of the
// superelement types runs the load library with the run's load-phase state;
// the other entries (summaries, histories, response files, card images,
// kinematics print, time simulation) are filled as their parts are built and
// until then do nothing and return success.
#pragma once

#include <array>
#include <cstdint>

namespace torvi {

// Load-phase words that the water-depth phase sets at the start of the load
// phase and reads in its prints.
struct LoadPhaseWords {
  std::array<std::int32_t, 3> output_control{};  // output control words 1, 3 and 4
  std::int32_t surface_unit = 0;                 // unit of the sea-surface elevation file
  std::int32_t NWCD3 = 0;
  std::int32_t NWMDL = 0;
  float design_kinematics_factor = 0.0f;
  std::int32_t LFILE = 0;           // loads-file word
  std::int32_t surface_option = 0;  // written by the time-simulation set-up: >= 2 write the
                                    // sea-surface elevation file, 2 stop after it
};
extern LoadPhaseWords load_phase_words;

// The load-phase words and the run's load-phase state back to their values of
// program start. reset_analysis_driver calls it, for the tests and benchmarks
// that run the program's phases many times in one process.
void reset_load_phase_seam();

// The time-simulation set-up on work file IFILE.
void run_time_simulation_setup(std::int32_t IFILE, std::int32_t& IERR);
// The sea-surface elevation file, in the grid form or the direct form.
enum class SurfaceFileForm { Grid, Direct };
void run_surface_elevation_file(SurfaceFileForm form, std::int32_t& IERR);
// The loads of all superelement types for all sea states and steps (one pass).
void run_load_phase(std::int32_t& IERR);
// Loads on the conductors of XXXX cards, which are refused: IERR -1.
void run_conductor_loads(std::int32_t& IERR);
// Load summary, load history of the time simulation, global response
// interface file and global response file (first pass).
void run_load_summary(std::int32_t& IERR);
void run_load_history(std::int32_t& IERR);
void run_global_response_interface_file(std::int32_t& IERR);
void run_global_response_file(std::int32_t& IERR);
// Selection of the extreme phases for the second pass.
void run_extreme_phase_selection(std::int32_t& IERR);
// Card images for the structural analysis program, and the kinematics print.
void run_structural_card_images(std::int32_t& IERR);
void run_kinematics_print(std::int32_t& IERR);

}  // namespace torvi
