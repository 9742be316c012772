// The frequency-domain sea states of SLOA81: the SEAF rows with their
// headings and current tables, the linearisation method and the cards it
// needs, and the wave periods of the transfer functions.
#include <algorithm>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/input_summaries.hpp"
#include "analysis/driver/load_summary_sections.hpp"
#include "analysis/driver/summary_forms.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// Row count capped at 30: 35 SEAF cards yield 30 rows, and a zero or negative count yields none.
const CardCounters& counters() { return MEMTAB.counters; }
std::int32_t seaf_rows() { return std::clamp(counters().seaf, 0, 30); }

// Each row prints the row number, the heading from SEAFRQ column 3 and the current table number
// truncated from column 2.
void sea_state_rows() {
  PagedList list({"    SEASTATE      WAVE      CURRENT TABLE", "     NUMBER     HEADING         NO."});
  list.start({"", "    LOAD TRANSFER FUNCTIONS WILL BE CALCULATED FOR THE FOLLOWING SEASTATES (HEADINGS):", ""});
  for (std::int32_t i = 1; i <= seaf_rows(); ++i)
    list.row(edit_line("(6X,I3,5X,F6.1,10X,I3)", {i, INPTAB.SEAFRQ(i, 3), truncated(INPTAB.SEAFRQ(i, 2))}));
}

void current_references(bool& LOGERR) {
  // Table number 0 means the row names no current table, so it is not looked up; each row naming a
  // missing table reports its own error.
  for (std::int32_t i = 1; i <= seaf_rows(); ++i) {
    const std::int32_t number = truncated(INPTAB.SEAFRQ(i, 2));
    if (number != 0 && !current_table_exists(number))
      summary_error(LOGERR, edit_line("(' NO SUCH CURRENT TABLE SPECIFIED, CURRENT TABLE NO. ',I3,' *** ')", {number}));
  }
}

// The cards the linearisation method needs, and those it leaves unused.
void linearisation(std::int32_t LINMET, bool& LOGERR) {
  // Only whether SPECTR and AMP cards were counted decides which messages follow.
  const bool spec = counters().load_spec > 0;
  const bool amp = counters().amp > 0;
  if (LINMET == 1) {
    if (!spec) {
      summary_error(LOGERR, " CARD TYPE SPECTR MUST BE USED WHEN",
                    {edit_line("('    YOU HAVE CHOSEN LINMET=',I3)", {LINMET})});
      // Without SPECTR there is nothing to check, so the ISPECT test and the AMP note are skipped.
      return;
    }
    // ISPECT is the seventh SPECTR value (index 6), truncated; only 1 and 2 print the parametric
    // spectrum lines.
    const std::int32_t ISPECT = truncated(INPTAB.SPECTR[6]);
    if (ISPECT == 1 || ISPECT == 2) {
      parametric_spectrum_lines(ISPECT);
    } else {
      summary_error(LOGERR, " THE VALUE OF ISPECT SHOULD BE EQUAL",
                    {edit_line("('    TO 1 OR 2,BUT IS NOW ',I3)", {ISPECT})});
    }
    if (amp)
      summary_warning(" INFORMATION ON CARD TYPE AMP IS NOT", {"    USED FOR STATISTICAL LINEREAZATION"});
  } else if (LINMET == 2) {
    if (spec)
      summary_warning(" INFORMATION ON CARD TYPE SPECTR IS",
                      {"    NOT USED FOR LINEARIZATION W.R.T.", "    WAVE HEIGHTS"});
    if (!amp) summary_error(LOGERR, " CARD TYPE AMP MUST BE SPECIFIED WHEN LINEARIZATION W.R.T. WAVEHEIGHTS ***");
  } else {
    // Any LINMET other than 1 or 2, such as 0 or 3, is an error here, and periods() then prints
    // only its title.
    summary_error(LOGERR, edit_line("(' THE VALUE OF LINMET IS MEANINGLESS  LINMET=',I2,' ***')", {LINMET}));
  }
}

// The wave periods of the transfer functions; the FRQ list holds at most 60.
void periods(std::int32_t LINMET, std::int32_t NOMG) {
  const std::int32_t n = std::clamp(NOMG, 0, kFrequencies);
  // A negative count asks for n + 8 lines of room first, as heading() does; 20 periods ask for 28
  // lines.
  LINCNT(-(n + 8));
  print_block({"", "    TRANSFER FUNCTIONS WILL BE CALCULATED FOR THE FOLLOWING WAVE PERIODS:"});
  if (LINMET != 1 && LINMET != 2) return;
  print_block({"", LINMET == 1 ? "    PERIOD NO.       PERIOD" : "    PERIOD NO.       PERIOD       WAVE HEIGHT"});
  for (std::int32_t k = 1; k <= n; ++k) {
    // FRQ[0] holds the count, so period k is FRQ[2 + k] (k = 1 reads FRQ[3]), while heights start
    // at AMP[0].
    const float period = INPTAB.FRQ[static_cast<std::size_t>(2 + k)];
    const float height = INPTAB.AMP[static_cast<std::size_t>(k - 1)];
    counted_line(LINMET == 1 ? edit_line("(4X,I6,4X,F12.3)", {k, period})
                             : edit_line("(4X,I6,4X,2F12.3)", {k, period, height}));
  }
  if (LINMET == 1) {
    print_block({"", "    STATISTICAL LINEARIZATION WILL BE USED TO LINEARIZE THE DRAGFORCES."});
  } else {
    print_block({"", "    THE DRAGFORCES WILL BE LINEARIZED W.R.T. TO THE",
                 "    CHARACTERISTIC WAVE HEIGHTS GIVEN IN THE TABLE ABOVE."});
  }
}

}  // namespace

void frequency_domain_section(bool& LOGERR) {
  // Nothing is printed or checked when no SEAF card was given.
  if (counters().seaf <= 0) return;
  PAGHED();
  section_heading("FREQUENCY DOMAIN SEASTATES DEFINITION:");
  sea_state_rows();
  current_references(LOGERR);
  // Only the first SEAF row sets LINMET, and it is stored in ANCTRL before the checks, so it stays
  // stored even when it is rejected.
  ANCTRL.LINMET = truncated(INPTAB.SEAFRQ(1, 1));
  const std::int32_t LINMET = ANCTRL.LINMET;
  linearisation(LINMET, LOGERR);
  // A missing FRQ card is reported, but the section goes on and still reads the count from FRQ[0].
  if (counters().frq <= 0)
    summary_error(LOGERR, " CARD TYPE FRQ MUST BE SPECIFIED WHEN FREQUENCY DOMAIN LOAD CALCULATIONS ***");
  const std::int32_t NOMG = truncated(INPTAB.FRQ[0]);
  space_frequency_list(NOMG);
  periods(LINMET, NOMG);
  // SEAF may not be combined with SEA cards or with SEAS or LOAS cards; any one of them sets
  // LOGERR.
  if (INPCNT.sea_cards > 0 || counters().seas > 0 || counters().loas > 0)
    summary_error(LOGERR, " INPUT SPECIFICATIONS IN CONFLICT.",
                  {"    ONLY ONE TYPE OF SEASTATE SPECIFICATIONS MAY BE GIVEN IN ONE EXECUTION ***"});
}

}  // namespace torvi
