#include "analysis/driver/depth_phases.hpp"

#include <algorithm>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/load_phase_seam.hpp"
#include "analysis/waves/deterministic_setup.hpp"
#include "analysis/waves/frequency_domain_setup.hpp"
#include "analysis/waves/simulated_sea_setup.hpp"
#include "dhs/control_area.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/program_entry.hpp"
#include "toolkit/geometry.hpp"

namespace torvi {

namespace {

// The stepping columns of every sea state back from their prepared copies.
void restore_stepping() {
  RUNCTL.NSTAT = RUNCTL.NSTAT0;
  const std::int32_t rows = std::clamp(RUNCTL.NSEAST, 0, kSeaStates);
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t c = seast_column::kStepKind; c <= seast_column::kSteps; ++c)
      RUNCTL.SEAST(i, c) = RUNCTL.SEAST(i, c + seast_column::kPreparedCopyOffset);
}

// The period of every wave on a current back from its actual period, which
// the previous depth replaced by the apparent period.
void restore_periods() {
  const std::int32_t rows = std::clamp(SEADEF.NWAVE, 0, kWaves);
  for (std::int32_t i = 1; i <= rows; ++i)
    if (nint(SEADEF.WAVE(i, wave_column::kCurrentTable)) > 0)
      SEADEF.WAVE(i, wave_column::kPeriod) = SEADEF.WAVE(i, wave_column::kAbsolutePeriod);
}

}  // namespace

void DPIN92(std::int32_t& IERR) {
  IERR = 0;
  if (DPTHTB.IDEPTH < 2) return;
  if (DPTHTB.IDEPTH == 2) {
    ANCTRL.IMASS = 0;
    ANCTRL.IDAMP = 0;
  }
  if (ANCTRL.LOADFS == 1) restore_stepping();
  if (ANCTRL.api_switch == 1 && ANCTRL.api_doppler_option == 0) restore_periods();
}

void WAVE93(std::int32_t& IERR) {
  if (trace_entering("WAVE93", 2) && debug_level_at_least(3))
    print_block({"    WITH COMMON INPUT PARAMETERS:",
                 edit_line("('    IMODE=',I10,' LOADFS=',I10)", {ANCTRL.IMODE, ANCTRL.LOADFS})});
  std::int32_t flag = 0;
  switch (ANCTRL.LOADFS) {
    case 1: SEAD83(flag); break;
    case 2: SEAF83(flag); break;
    case 3:
      if (MEMTAB.counters.seas > 0)
        SEAS83(INPTAB.SEASIM[8] < 1.0E-6f ? SimulationForm::Grid : SimulationForm::Direct, flag);
      break;
    default: break;
  }
  if (flag < 0) {
    fail_with_error_return(IERR, "WAVE93");
  }
  trace_leaving("WAVE93", 2);
}

namespace {

void print_load_inputs() {
  print_block({"    WITH COMMON INPUT PARAMETERS:",
               edit_line("('    IMODE=',I3,' ILFSAV=',I3,' LOADFS=',I2,' LFILE=',I2,' NCOND=',I5)",
                         {ANCTRL.IMODE, ANCTRL.ILFSAV, ANCTRL.LOADFS, load_phase_words.LFILE,
                          CURPRF.xxxx_cards})});
}

std::string ntype_line() {
  return edit_line("('    NTYPE=',I5,' NWCD3=',I10,' NWMDL=',I10)",
                   {WAVDEF.NTYPE, load_phase_words.NWCD3, load_phase_words.NWMDL});
}

// The sea-surface elevation file alone was asked for: its lines, the normal
// end banner, and the program ends here.
[[noreturn]] void stop_after_surface_file() {
  LINCNT(3);
  print_line("");
  print_line(" RUN STOPPED AFTER HAVING GENERATED SURFACE");
  print_line(" ELEVATION ON FILE UNIT NUMBER 7");
  LINCNT(4);
  print_line("");
  print_line("");
  print_line("");
  print_line(" P R O G R A M   N O R M A L   E N D");
  ExitProgram(0);
}

// The time-simulation set-up and the sea-surface elevation file. False when
// either failed.
bool time_simulation_start() {
  std::int32_t flag = 0;
  run_time_simulation_setup(5, flag);
  if (flag < 0) return false;
  const std::int32_t option = load_phase_words.surface_option;
  if (option < 2) return true;
  const bool grid = SEADEF.WAVGEN()(22) < 1.0E-6f;
  run_surface_elevation_file(grid ? SurfaceFileForm::Grid : SurfaceFileForm::Direct, flag);
  if (flag < 0) return false;
  if (option == 2) stop_after_surface_file();
  return true;
}

// The first-pass outputs: summary, load history, global response files.
bool first_pass_outputs() {
  std::int32_t flag = 0;
  run_load_summary(flag);
  if (flag >= 0 && ANCTRL.LOADFS == 3) run_load_history(flag);
  if (flag >= 0 && MEMTAB.OPTI[2] == 1) run_global_response_interface_file(flag);
  if (flag >= 0 && MEMTAB.OPTI[2] > 1) run_global_response_file(flag);
  return flag >= 0;
}

// One or two passes of the load phase. False when a part failed.
bool load_passes() {
  for (std::int32_t pass = 1; pass <= 2; ++pass) {
    ANCTRL.LFPASS = ANCTRL.ILFSAV > 0 && (pass == 2 || ANCTRL.extreme_phase_switch == 0) ? 1 : 0;
    ANCTRL.PRPASS = pass == 1 ? 1 : 0;
    std::int32_t flag = 0;
    run_load_phase(flag);
    if (flag < 0) return false;
    if (CURPRF.xxxx_cards > 0) run_conductor_loads(flag);
    if (flag < 0) return false;
    if (pass == 1) {
      if (!first_pass_outputs()) return false;
      if (ANCTRL.extreme_phase_switch == 1) {
        run_extreme_phase_selection(flag);
        if (flag < 0) return false;
        continue;
      }
    }
    if (ANCTRL.ILFSAV > 0) run_structural_card_images(flag);
    if (flag >= 0) run_kinematics_print(flag);
    return flag >= 0;
  }
  return true;
}

// The geometry numbering in interface mode, the load-history start of a
// simulated sea state, then the load passes. False when a part failed.
bool load_phase_body() {
  if (ANCTRL.IMODE > 0) {
    GEONUM(WAVDEF.NTYPE);
    if (KELE.IERR < 0) return false;
  }
  if (ANCTRL.LOADFS == 3 && !time_simulation_start()) return false;
  return load_passes();
}

}  // namespace

void LOAD94(std::int32_t& IERR) {
  LoadPhaseWords& words = load_phase_words;
  words.output_control = {1, 3, 4};
  words.surface_unit = 7;
  words.NWCD3 = 0;
  words.NWMDL = 0;
  words.design_kinematics_factor = 1.0f;
  LINCNT(100);
  if (trace_entering("LOAD94", 2) && debug_level_at_least(3)) print_load_inputs();
  print_block({"", " W A V E / C U R R E N T   L O A D I N G :"});
  if (!load_phase_body()) {
    fail_with_error_return(IERR, "LOAD94");
    print_block({ntype_line()});
  }
  if (trace_leaving("LOAD94", 2) && debug_level_at_least(4))
    print_block({"    WITH OUTPUT PARAMETER:", edit_line("('    IERR = ',I5)", {IERR}),
                 "    AND COMMON OUTPUT PARAMETERS:", ntype_line()});
}

}  // namespace torvi
