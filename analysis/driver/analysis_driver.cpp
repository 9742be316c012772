#include "analysis/driver/analysis_driver.hpp"

#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/batch_structure.hpp"
#include "analysis/driver/card_interpreter.hpp"
#include "analysis/driver/depth_phases.hpp"
#include "analysis/driver/driver_run.hpp"
#include "analysis/driver/input_processor.hpp"
#include "analysis/driver/frequency_domain_preparation.hpp"
#include "analysis/driver/load_phase_seam.hpp"
#include "analysis/driver/model_opening.hpp"
#include "analysis/driver/sea_state_preparation.hpp"
#include "analysis/driver/simulated_sea_preparation.hpp"
#include "analysis/waves/wave_run.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_files.hpp"
#include "dhs/run_timer.hpp"
#include "platform/conversions.hpp"
#include "platform/units.hpp"
#include "runtime/data_write_failure.hpp"
#include "runtime/message_module.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

RunOutcome& outcome_of_run() { return driver_run.outcome; }

// Three empty lines and the banner, kept on one page.
void print_banner(std::string_view banner) {
  LINCNT(-4);
  print_line("");
  print_line("");
  print_line("");
  print_line(banner);
  LINCNT(4);
}

void print_abort() {
  LINCNT(-6);
  print_line("");
  print_line("");
  print_line("");
  print_line(" E X E C U T I O N   E R R O R S   D E T E C T E D ");
  print_line("");
  print_line(" P R O G R A M   A B O R T ");
  LINCNT(6);
  outcome_of_run() = RunOutcome::Aborted;
}

// A record that a writer refused for a value that was NaN or Infinity fails
// the run: the print file names the first such record of each file that
// refused one (a loads file as well as the print file itself).
bool report_refused_output() {
  const std::int64_t refused = io::refused_records();
  if (refused == 0) return false;
  const std::vector<io::RefusedRecord> files = io::refused_files();
  LINCNT(-2 - static_cast<std::int32_t>(files.size()));
  print_line("");
  for (const io::RefusedRecord& r : files) {
    const std::string file = r.file.empty() ? std::string("(A FILE WITHOUT A NAME)") : r.file;
    print_line(edit_line("(' *** ERROR: A VALUE THAT IS NOT A FINITE NUMBER WAS REFUSED IN RECORD',I9,' OF FILE ',A)",
                         {r.record, file}));
  }
  print_line(edit_line("('     RECORDS REFUSED IN ALL:',I9)", {refused}));
  LINCNT(2 + static_cast<std::int32_t>(files.size()));
  return true;
}

void print_depth_banner() {
  LINCNT(100);
  const std::string margin(43, ' ');
  print_line("");
  print_line("");
  print_line("");
  print_line(margin + std::string(43, '*'));
  print_line(edit_line("(A,'*   W A T E R   D E P T H :',F12.3,'   *')", {margin, SEADEF.DEPTH}));
  print_line(margin + std::string(43, '*'));
  print_line("");
  LINCNT(7);
}

void phase_switches(std::int32_t code) {
  PSWRST();
  PSWSET(code);
}

// The databases opened in interface mode (the work database alone for a
// batch-mode simulated sea state), then the water-depth loop: depth input,
// wave phase and load phase of each depth. False when a phase failed.
bool run_phases() {
  std::int32_t& status = INPCTL.driver_status;
  if (ANCTRL.IMODE > 0) {
    phase_switches(2);
    OPNDHS(status);
    if (status < 0) return false;
    phase_switches(3);
    GM1519(status);
    if (status < 0) return false;
  } else if (ANCTRL.LOADFS == 3 && MEMTAB.counters.seas > 0) {
    // The simulated sea state keeps its tables on the work files, which a
    // batch-mode run would otherwise never open.
    phase_switches(2);
    OPNDHS(status);
    if (status < 0) return false;
  }
  phase_switches(4);
  for (DPTHTB.IDEPTH = 1; DPTHTB.IDEPTH <= MEMTAB.counters.NDEPTH; ++DPTHTB.IDEPTH) {
    SEADEF.DEPTH = DPTHTB.depths[static_cast<std::size_t>(DPTHTB.IDEPTH - 1)];
    DPIN92(status);
    if (status < 0) return false;
    print_depth_banner();
    WAVE93(status);
    if (status < 0) return false;
    phase_switches(5);
    LOAD94(status);
    if (status < 0) return false;
  }
  return true;
}

}  // namespace

void PSWRST() {
  KELE.IPSW08 = 0;
  KELE.IPSW09 = 0;
  KELE.IPSWCD = 0;
  KELE.IPSWMD = 0;
  KELE.IPSWAL = 0;
  KELE.IPSWSA = 0;
}

void PSWSET(const std::int32_t& ICODE) {
  const std::int32_t cards = std::min(PHSTAB.dbug_cards, kDbugCards);
  for (std::int32_t n = 1; n <= cards; ++n) {
    if (itrunc(PHSTAB.DBUG(n, 1)) != ICODE) continue;
    KELE.IPSW08 = itrunc(PHSTAB.DBUG(n, 2));
    KELE.IPSW09 = itrunc(PHSTAB.DBUG(n, 2));
    KELE.IPSWCD = itrunc(PHSTAB.DBUG(n, 3));
    KELE.IPSWMD = itrunc(PHSTAB.DBUG(n, 4));
    KELE.IPSWAL = itrunc(PHSTAB.DBUG(n, 5));
    KELE.IPSWSA = itrunc(PHSTAB.DBUG(n, 6));
    return;
  }
}

void INPT91(bool& CHCK, std::int32_t& IERR) {
  CHCK = false;
  IERR = 0;
  std::int32_t status = 0;
  INPR81(CHCK, status);
  if (status < 0) {
    IERR = -1;
    return;
  }
  if (ANCTRL.IMODE == 0) {
    GPRP81(CHCK, status);
    if (status < 0) {
      IERR = -1;
      return;
    }
  }
  switch (ANCTRL.LOADFS) {
    case 1: SPRD81(status); break;
    case 2: SPRF81(status); break;
    case 3:
      if (MEMTAB.counters.seas > 0) SPRS81(status);
      break;
    default: return;
  }
  if (status < 0) IERR = -1;
}

void DRIV90() {
  outcome_of_run() = RunOutcome::Normal;
  io::clear_refused_records();
  INPCTL.driver_status = 0;
  TIMU00(INPCTL.clock_reading, INPCTL.cpu_start, INPCTL.channel_reading, 0);
  INPCTL.NSTARS = 5;
  INPCTL.MSTARU = 3;
  MESSAG(KELE.IW, INPCTL.NSTARS, INPCTL.MSTARU);

  PSWRST();
  PSWSET(1);
  INPT91(INPCTL.data_check, INPCTL.input_error);

  if (INPCTL.data_check || INPCTL.input_error != 0) {
    const bool refused = report_refused_output();
    if (INPCTL.input_error != 0 && data_write_failure()) {
      // The input could not be read (or a file written while reading it
      // failed): the run stops on an error, not on its input's content.
      print_abort();
    } else if (INPCTL.input_error != 0) {
      print_banner(" I N P U T   E R R O R S   D E T E C T E D ");
      outcome_of_run() = RunOutcome::InputErrors;
    } else if (refused) {
      print_abort();
    }
    if (INPCTL.data_check) print_banner(" E N D   O F   D A T A   C H E C K ");
    return;
  }

  const bool phases_run = run_phases();
  const bool refused = report_refused_output();
  if (!phases_run || refused) {
    print_abort();
    return;
  }
  MACL02(0);
  // A write error of the data handling system or of an output file, met in a
  // phase that went on or in the closing of the files, fails the run.
  if (data_write_failure()) {
    print_abort();
    return;
  }
  float cpu = 0.0f;
  TIMU00(INPCTL.clock_reading, cpu, INPCTL.channel_reading, 0);
  INPCTL.cpu_end = cpu;
  LINCNT(-4);
  print_line("");
  print_line("");
  print_line("");
  print_line(edit_line("(' CPU TIME CONSUMPTION: ',G10.4)", {INPCTL.cpu_end - INPCTL.cpu_start}));
  LINCNT(4);
  print_banner(" P R O G R A M   N O R M A L   E N D ");
  if (INPCTL.driver_status < 0) print_abort();
}

RunOutcome analysis_outcome() { return outcome_of_run(); }

void run_analysis_driver(RunOutcome& outcome) {
  DRIV90();
  outcome = analysis_outcome();
}

void reset_analysis_driver() {
  outcome_of_run() = RunOutcome::Normal;
  reset_input_areas();
  reset_card_interpreter();
  reset_load_phase_seam();
  reset_wave_run();
}

}  // namespace torvi
