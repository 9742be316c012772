/*
 * Sets up a simulated irregular sea and the SEASTS words the load simulation reads from it. SEAS83
 * prints the heading and has generate build the sea in the grid or direct form. It then copies HS
 * and TZ from WAVGEN, derives the time step and simulation length, fills in an unset simulation
 * time and load step, and counts the load steps into NSTAT. Last it sets the crest limit and the
 * wave length of WACO row 1. In the grid form generate_grid_sea synthesises the series on the
 * kinematics file, numbers the cells and reorders the series, in memory where they fit or through
 * the reorder file.
 */
#include "analysis/waves/simulated_sea_setup.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/dispersion.hpp"
#include "analysis/waves/grid_cell_kinematics.hpp"
#include "analysis/waves/grid_generation.hpp"
#include "analysis/waves/wave_kinematics_file.hpp"
#include "analysis/waves/wave_kinematics_layout.hpp"
#include "dhs/control_area.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

constexpr float kTwoPi = 6.2831855f;

// Prints the values ten to a line, each in the given edit field; a shorter last line holds the
// remainder.
void print_values(std::string_view head, std::span<const float> values, std::string_view field) {
  print_block({head});
  const std::string format = "(" + std::string(field) + ")";
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    line += edit_line(format, {values[i]});
    if (i % 10 == 9 || i + 1 == values.size()) {
      print_block({line});
      line.clear();
    }
  }
}

void trace_inputs(SimulationForm form) {
  print_block({"    WITH COMMON INPUT PARAMETERS:"});
  auto seasts = RUNCTL.SEASTS().words;
  print_values("    SEASTS:", seasts.first(10), "G11.4");
  if (form == SimulationForm::Grid) print_values("    XYCORN:", seasts.subspan(10, 10), "G11.4");
  // The direct form lists two more WAVGEN words, the 22nd being the time step SEAS83 reads.
  print_values("    WAVGEN:", SEADEF.WAVGEN().words.first(form == SimulationForm::Grid ? 20 : 22), "G11.4");
  print_values("    WAVFRQ:", std::span<const float>(SIMCTL.WAVFRQ).first(33), "G11.4");
  print_values("    WAVAMP:", std::span<const float>(SIMCTL.WAVAMP).first(30), "G11.4");
  print_block({edit_line("('    DEPTH= ',G11.4)", {SEADEF.DEPTH})});
}

void print_heading(SimulationForm form) {
  print_block({"", " T I M E S I M U L A T I O N   O F   W A V E   K I N E M A T I C S :", "", "",
               form == SimulationForm::Grid ? " GENERATION, SAVING OR RESTORING:"
                                            : " SETTING UP SEA-STATE PARAMETERS",
               " " + std::string(32, '-')});
}

// The grid form refuses to save or restore the generated sea: the work
// database has no save files.
std::int32_t refuse_save_files(bool after_generation) {
  // Always gives -1, so any request to save or restore makes SEAS83 fail after this heading is
  // printed.
  print_block({"", "", after_generation ? "    SAVING INFORMATION:" : "    RESTORING INFORMATION:"});
  return -1;
}

std::int32_t generate(SimulationForm form, std::int32_t LISGEN, GridGeneration& out) {
  const std::int32_t saved = KELE.IPSW08;
  // A listing level of 2 or more replaces the IPSW08 switch during generation only; no path below
  // returns before it is put back.
  if (LISGEN >= 2) KELE.IPSW08 = LISGEN;
  std::int32_t ierr = 0;
  if (form == SimulationForm::Direct) {
    const std::span<const float> seasts = RUNCTL.SEASTS().words;
    GRISIM_direct(wave_kinematics_layout::kKinematicsFile, SEADEF.DEPTH, ANCTRL.G, SEADEF.WAVGEN().words,
                  SIMCTL.WAVFRQ, SIMCTL.WAVAMP, seasts.subspan(10, 10), seasts[20], ierr);
  } else if (ANCTRL.ISFSAV == 0) {
    ierr = generate_grid_sea(reorder_means(), out);
  } else if (ANCTRL.ISFSAV == 1) {
    ierr = generate_grid_sea(reorder_means(), out);
    if (ierr >= 0) ierr = refuse_save_files(true);
  } else {
    ierr = refuse_save_files(false);
  }
  KELE.IPSW08 = saved;
  // Every negative flag from generation collapses to -1.
  return ierr < 0 ? -1 : 0;
}

void print_properties(std::int32_t ISPECT, std::int32_t NELDIR, float DT, float SIMLEN,
                      const GridGeneration& g) {
  auto W = SEADEF.WAVGEN();
  LINCNT(-18);
  print_block({"", "", "    PROPERTIES OF THE GENERATED SEASTATE:"});
  print_block({"",
               edit_line("('       SPECTRUM TYPE                      : ',I3)", {ISPECT}),
               edit_line("('       SIGNIFICANT WAVE HEIGHT            : ',G10.4)", {W(9)}),
               edit_line("('       ZERO UP-CROSSING PERIOD            : ',G10.4)", {W(10)}),
               edit_line("('       CUTOFF WAVE PERIOD                 : ',G10.4)", {W(8)}),
               edit_line("('       TIME INCREMENT                     : ',G10.4)", {DT}),
               edit_line("('       NUMBER OF COMPONENT WAVE DIRECTIONS: ',I3)", {NELDIR}),
               edit_line("('       MAIN COMPONENT WAVE APPROACH ANGLE : ',G10.4)", {W(5)}),
               edit_line("('       ACTUAL SIMULATION LENGTH           : ',G10.4)", {SIMLEN})});
  // The five energy parts, WAVGEN words 16 to 20, are printed only when more than one direction is
  // used.
  if (NELDIR > 1)
    print_block({edit_line("('       ENERGY IN EACH COMPONENT WAVE      :',' EPART1=',F5.3,' EPART2=',F5.3,"
                           "' EPART3=',F5.3,' EPART4=',F5.3,' EPART5=',F5.3)",
                           {W(16), W(17), W(18), W(19), W(20)})});
  print_block({edit_line("('       NUMBER OF WORDS ALLOCATED ON MDFILE: ',I10)", {g.NWMDAL}),
               edit_line("('       NUMBER OF WORDS WRITTEN ON MDFILE  : ',I10)", {g.NWWR})});
}

void print_area_words() {
  auto s = RUNCTL.SEASTS();
  // The ten corner words and the ten load-simulation words, one E11.3 field
  // each.
  std::string corners = " SEAS83 XYCORN:";
  std::string words = " SEAS83 SEASTS:";
  for (std::int32_t k = 0; k < seasts_word::kLoadWords; ++k) {
    corners += edit_line("(E11.3)", {s(seasts_word::kXYCORN + k)});
    words += edit_line("(E11.3)", {s(seasts_word::kRotation + k)});
  }
  print_block({corners, words});
}

}  // namespace

std::int32_t generate_grid_sea(const ReorderMeans& means, GridGeneration& out) {
  namespace layout = wave_kinematics_layout;
  const std::span<const float> seasts = RUNCTL.SEASTS().words;
  GridSynthesis synthesis;
  synthesis.set_memory_budget(means.memory_words);
  std::int32_t ierr = 0, IPMDAL = 0, IPINT = 0;
  GRISIM(layout::kKinematicsFile, SEADEF.DEPTH, ANCTRL.G, SEADEF.WAVGEN().words, SIMCTL.WAVFRQ, SIMCTL.WAVAMP,
         seasts.subspan(10, 10), seasts[20], IPMDAL, out.NWMDAL, synthesis, ierr);
  if (ierr < 0) return ierr;
  // The series stay in memory for the reordering where they fit, else they
  // go through the work file.
  out.in_memory = !synthesis.series_in_memory().empty();
  // In memory, CELNUM also fills cells, which the reordering uses to write the series back to the
  // kinematics file; NWWR receives the words written.
  if (out.in_memory) {
    std::vector<std::int32_t> cells;
    CELNUM(layout::kKinematicsFile, ierr, cells);
    if (ierr >= 0) reorder_in_memory(synthesis.series_in_memory(), cells, layout::kKinematicsFile, out.NWWR, ierr);
    return ierr;
  }
  CELNUM(layout::kKinematicsFile, ierr);
  // Otherwise SHUFF1 goes from the kinematics file to the reorder file and SHUFF2 back, IPINT
  // carrying the position between them; each step runs only while ierr stays non-negative.
  if (ierr >= 0) SHUFF1(layout::kKinematicsFile, layout::kReorderFile, IPINT, ierr, means.block);
  if (ierr >= 0) SHUFF2(layout::kReorderFile, IPINT, layout::kKinematicsFile, out.NWWR, ierr);
  return ierr;
}

void SEAS83(SimulationForm form, std::int32_t& IERR) {
  IERR = 0;
  if (trace_entering("SEAS83", 3) && debug_level_at_least(4)) trace_inputs(form);
  print_heading(form);
  auto W = SEADEF.WAVGEN();
  auto S = RUNCTL.SEASTS();
  // LISGEN above 0 prints the properties; 2 or more also prints the area words and sets IPSW08
  // during generation.
  const std::int32_t LISGEN = itrunc_nudged(W(2), 0.1f);
  GridGeneration generated;
  if (generate(form, LISGEN, generated) < 0) {
    fail_with_error_return(IERR, "SEAS83");
    return;
  }
  S(seasts_word::kHS) = W(9);
  S(seasts_word::kTZ) = W(10);
  // The grid form steps at half the cut-off period W(8); the direct form takes WAVGEN word 22.
  const float DT = form == SimulationForm::Grid ? W(8) / 2.0f : W(22);
  const std::int32_t p = itrunc_nudged(W(15), 0.1f);
  // SIMLEN = 2^p DT; for example p = 10 and DT = 2 give 2048.
  const float SIMLEN = std::ldexp(1.0f, p) * DT;
  // A simulation time under 1e-6 counts as unset and takes the whole generated length; one longer
  // than that length fails.
  if (S(seasts_word::kSIMTIM) < 1.0E-6f) {
    S(seasts_word::kSIMTIM) = SIMLEN;
  } else if (S(seasts_word::kSIMTIM) > SIMLEN) {
    fail_with_error_return(IERR, "SEAS83", -2);
    print_block({"     LOAD SIMULATION LENGTH TOO LONG,",
                 edit_line("('     SIMTIM=',G10.4,' SIMLEN=',G10.4)", {S(seasts_word::kSIMTIM), SIMLEN})});
    trace_leaving("SEAS83", 3);
    return;
  }
  if (S(seasts_word::kLoadTimeStep) < 1.0E-6f) S(seasts_word::kLoadTimeStep) = DT;
  // For example SIMTIM 2048 and a load step of 2 give NSTAT 1024.
  RUNCTL.NSTAT = itrunc(S(seasts_word::kSIMTIM) / S(seasts_word::kLoadTimeStep) + 1.0E-6f);
  S(seasts_word::kLoadSteps) = static_cast<float>(RUNCTL.NSTAT);
  const float omega = kTwoPi / S(seasts_word::kTZ);
  float k = 0.0f;
  std::int32_t niter = 0;
  // The wave number at the zero up-crossing frequency 2π/TZ, solved to 1e-5, feeds the linear wave
  // length below.
  WK508(omega, k, ANCTRL.G, SEADEF.DEPTH, 1.0E-5f, niter);
  SIMCTL.CRSTMX = 2.0f * S(seasts_word::kHS);
  // Example: TZ = 8 in deep water, where tanh(kd) is near 1, with G = 9.81 gives 9.81/2π × 64,
  // about 99.9.
  SEADEF.WACO(1, waco_column::kLength) =
      ANCTRL.G / kTwoPi * S(seasts_word::kTZ) * S(seasts_word::kTZ) * std::tanh(k * SEADEF.DEPTH);
  if (LISGEN > 0)
    print_properties(itrunc_nudged(W(3), 0.1f), itrunc_nudged(W(4), 0.1f), DT, SIMLEN, generated);
  if (LISGEN >= 2) print_area_words();
  if (trace_leaving("SEAS83", 3) && debug_level_at_least(5))
    print_block({"    WITH COMMON OUTPUT PARAMETERS:"});
}

}  // namespace torvi
