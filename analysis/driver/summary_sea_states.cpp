// The deterministic sea-state section of SLOA81: the two tables of the SEA
// rows, the notes, the checks of steps, theory, current and wind references,
// and the stretch and wind-use changes that the later phases read.
#include <string>
#include <string_view>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/wave_theory.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/input_summaries.hpp"
#include "analysis/driver/load_summary_sections.hpp"
#include "analysis/driver/summary_forms.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// Prints the deterministic sea-state section of SLOA81 from the INPTAB.SEA rows. Before printing
// it changes two inputs that later phases read: the current-stretch column of Airy rows and
// DPTHTB.wind_use. deterministic_sea_section runs those changes, then the wave table with its
// per-row checks of step count and theory code, the current and wind table, the notes, and the
// checks that each current table and wind profile named exists. Rows and columns are read 1-based
// through sea(), and column 1 is decoded by decode_wave_theory each time it is needed. Errors
// reach LOGERR through summary_error.
std::int32_t sea_rows() { return std::min(INPCNT.sea_cards, kSeaStates); }
std::int32_t wind_rows() { return std::min(MEMTAB.counters.wind, DPTHTB.WIND.kRows); }
float sea(std::int32_t r, std::int32_t c) { return INPTAB.SEA(r, c); }
// Column 10 is rounded and its sign dropped, so -3.0 prints as sea state 3.
std::int32_t sea_state_number(std::int32_t r) { return std::abs(rounded(sea(r, 10))); }
WaveTheory theory_of(std::int32_t r) { return decode_wave_theory(sea(r, 1)); }
// Any theory index of 9 or above counts as calm sea.
bool calm(const WaveTheory& w) { return w.index >= 9; }

// Each entry is a width and five title lines, in the same order as the fields written by
// first_table_row.
std::vector<TitledColumn> first_table_columns() {
  return {
      {5, {"SEA-", "STATE", "NO.", "", ""}},
      {11, {"WAVE", "THEORY", "", "", ""}},
      {11, {"WAVE", "HEIGHT", "", "", ""}},
      {11, {"WAVE", "PERIOD", "", "", ""}},
      {8, {"PHASE/", "TIME", "", "", ""}},
      {11, {"INITIAL", "PHASE/", "TIME", "", ""}},
      {11, {"PHASE/", "TIME", "INCRE-", "MENTS", ""}},
      {8, {"NUMBER", "OF", "STEPS", "", ""}},
      {11, {"WAVE", "HEADING", "", "", ""}},
      {11, {"WAVE", "KINE-", "MATICS", "FACTOR", ""}},
      {6, {"BUOY", "FLAG", "", "", ""}},
      {7, {"DESIGN", "LOADS", "", "", ""}},
  };
}

std::string phase_time_word(std::int32_t option) {
  switch (option) {
    case 1: return "PHASE";
    case 2: return "TIME";
    case 3: return "CREST";
    default: return "??????";
  }
}

std::string theory_name(const WaveTheory& w) {
  switch (w.index) {
    case 1: return std::string("AIRY ") + airy_option_word(w.airy_option);
    case 5: return "STOKES  5";
    case 6: return edit_line("(A6,I3)", {"STREAM", w.stream_order});
    case 7: return "CNOIDAL  ";
    case 8: return "NEWWAVE  ";
    default: return calm(w) ? "CALM SEA " : "????????";
  }
}

void first_table_row(std::int32_t r, PagedList& list, bool& LOGERR) {
  const WaveTheory w = theory_of(r);
  // A zero step count (column 8, rounded) is an error unless the sea is calm. The row is printed
  // either way.
  if (rounded(sea(r, 8)) == 0 && !calm(w)) summary_error(LOGERR, " NSTEP CAN NOT BE ZERO ***");
  check_theory_field(r, LOGERR);
  const std::int32_t number = sea_state_number(r);
  if (calm(w)) {
    const std::string dash11 = "      -----";
    // Calm rows print dashes in place of the wave data and keep only the heading (column 9) and
    // the flag and design-load columns 14 and 15.
    list.row(edit_line("(1X,1X,I4,2X,A9,2A11,2X,A6,2A11,A8,1X,G10.4,A11,3X,I3,2X,I5)",
                       {number, "CALM SEA ", dash11, dash11, " -----", dash11, dash11, "   -----",
                        sea(r, 9), dash11, rounded(sea(r, 14)), rounded(sea(r, 15))}));
    return;
  }
  list.row(edit_line("(1X,1X,I4,2X,A9,2(1X,G10.4),2X,A6,2(1X,G10.4),1X,F7.0,2(1X,G10.4),3X,I3,2X,I5)",
                     {number, theory_name(w), sea(r, 3), sea(r, 4), phase_time_word(rounded(sea(r, 5))),
                      sea(r, 6), sea(r, 7), sea(r, 8), sea(r, 9), sea(r, 11), rounded(sea(r, 14)),
                      rounded(sea(r, 15))}));
}

void first_table(bool& LOGERR) {
  print_block({"    THE FOLLOWING SEASTATES WILL BE ANALYSED: ", ""});
  PagedList list(titled_columns(first_table_columns()));
  list.start();
  for (std::int32_t r = 1; r <= sea_rows(); ++r) first_table_row(r, list, LOGERR);
}

void second_table() {
  // Reserves seven lines for the blank line, the titles and the start of the second table.
  LINCNT(-7);
  print_block({""});
  PagedList list(titled_columns({{5, {"SEA-", "STATE", "NO.", "", ""}},
                                 {8, {"CURRENT", "TAB.NO", "", "", ""}},
                                 {11, {"CURRENT", "BLOCKAGE", "", "", ""}},
                                 {9, {"CURRENT", "STRETCH", "", "", ""}},
                                 {9, {"WIND", "INDEX", "", "", ""}},
                                 {10, {"WIND LOAD", "CALC.METH", "", "", ""}}}));
  list.start();
  for (std::int32_t r = 1; r <= sea_rows(); ++r) {
    // Shows, per sea state, the current table (column 2), blockage (12), stretch (13), wind index
    // (16) and wind method (17). Column 13 is shown after settle_airy_stretch has run.
    list.row(edit_line("(1X,1X,I4,4X,I4,1X,G10.4,4X,I5,4X,I5,5X,I5)",
                       {sea_state_number(r), rounded(sea(r, 2)), sea(r, 12), rounded(sea(r, 13)),
                        rounded(sea(r, 16)), rounded(sea(r, 17))}));
  }
}

void notes() {
  for (std::int32_t r = 1; r <= sea_rows(); ++r) {
    const std::int32_t number = sea_state_number(r);
    const std::int32_t flag = rounded(sea(r, 14));
    // Only flag values 1 and 2 get a note; other values print nothing.
    if (flag == 1 || flag == 2) {
      print_block({"", edit_line("('    SEASTATE NO.:',I3,'   WAVE/BUOYANCY FLAG =',I3,A)",
                                 {number, flag,
                                  flag == 1 ? "   ( LOADS ARE CALCULATED FOR WAVE, CURRENT AND WIND ONLY ) "
                                            : "   ( LOADS ARE CALCULATED FOR BUOYANCY ONLY ) "})});
    }
    if (theory_of(r).index == 8) {
      print_block({"", edit_line("('    SEASTATE NO.:',I3,'   NOTE THAT FOR NEWWAVE IN TABLE ABOVE:')", {number}),
                   "    - WAVE HEIGHT REFERS TO WAVE CREST AMPLITUDE",
                   "    - WAVE PERIOD REFERS TO SPECTUM PEAK PERIOD."});
    }
  }
}

bool current_table_exists(std::int32_t number) {
  // Matches against the truncated table numbers of at most 50 tables, not against table positions.
  for (std::int32_t t = 0; t < std::min(CURPRF.tables, 50); ++t)
    if (truncated(CURPRF.numbers[static_cast<std::size_t>(t)]) == number) return true;
  return false;
}

bool wind_profile_exists(std::int32_t index) {
  for (std::int32_t w = 1; w <= wind_rows(); ++w)
    if (truncated(DPTHTB.WIND(w, 1)) == index) return true;
  return false;
}

void references(bool& LOGERR) {
  for (std::int32_t r = 1; r <= sea_rows(); ++r) {
    // A table number of 0 means no current and is not checked.
    const std::int32_t table = truncated(sea(r, 2));
    if (table != 0 && !current_table_exists(table)) {
      summary_error(LOGERR, edit_line("(' NO SUCH CURRENT TABLE SPECIFIED, CURRENT TABLE NO. ',I3,' *** ')",
                                      {table}));
    }
  }
  for (std::int32_t r = 1; r <= sea_rows(); ++r) {
    const std::int32_t index = truncated(sea(r, 16));
    // A zero wind index skips both the profile check and the method check.
    if (index == 0) continue;
    if (!wind_profile_exists(index)) {
      summary_error(LOGERR, edit_line("(' NO SUCH WIND PROFILE SPECIFIED, WIND INDEX NO. ',I3,' *** ')",
                                      {index}));
    }
    check_wind_method(r, LOGERR);
  }
}

}  // namespace

void check_theory_field(std::int32_t R, bool& LOGERR) {
  const WaveTheory w = theory_of(R);
  // A theory code that decodes soundly gives no error. Otherwise exactly one error is reported:
  // the order error for a stream-function order above kMaxStreamOrder, or the general "does not
  // name one wave theory" error.
  if (w.sound) return;
  if (w.index == 6 && w.stream_order > kMaxStreamOrder) {
    summary_error(LOGERR, edit_line("(' STREAM FUNCTION WAVE THEORY OF ORDER',I4,' EXCEEDS MAXIMUM VALUE "
                                    "OF ORDER',I4,' ***')",
                                    {w.stream_order, kMaxStreamOrder}));
  }
  if (w.index != 6 || w.stream_order <= kMaxStreamOrder) {
    summary_error(LOGERR, edit_line("(' THE WAVE THEORY CODE',F9.4,' OF SEASTATE NO.',I4,' DOES NOT "
                                    "NAME ONE WAVE THEORY ***')",
                                    {sea(R, 1), sea_state_number(R)}));
  }
}

void check_wind_method(std::int32_t R, bool& LOGERR) {
  if (truncated(sea(R, 16)) == 0) return;
  const std::int32_t method = truncated(sea(R, 17));
  // Method 0 is always accepted, and method 1 only under the conditions below. Any other value,
  // such as 2, is an error.
  if (method == 0) return;
  if (method != 1) {
    summary_error(LOGERR, edit_line("(' WRONG SPECIFICTION OF WIND LOAD, CALCULATION METHOD',I3,' *** ')",
                                    {method}));
    return;
  }
  // Method 1 needs a calm sea, current table 0, a buoyancy flag of 1 (wave, current and wind loads
  // only) and a design-load value of 0 or less.
  const bool allowed = calm(theory_of(R)) && rounded(sea(R, 2)) == 0 && rounded(sea(R, 14)) == 1 &&
                       rounded(sea(R, 15)) <= 0;
  if (!allowed) {
    summary_error(LOGERR, edit_line("(' THE WIND LOAD CALCULATION METHOD',I4,' SPECIFIED REQUIRES CALM "
                                    "SEA, NO CURRENT AND EXCLUSION OF BUOYANCY LOADS ***')",
                                    {method}));
  }
}

void settle_airy_stretch() {
  for (std::int32_t r = 1; r <= sea_rows(); ++r) {
    const WaveTheory w = theory_of(r);
    // Airy rows have column 13 overwritten: 0.0 for Airy option 3 and -1.0 for any other option.
    // Rows of other theories keep their input value.
    if (w.index == 1) INPTAB.SEA(r, 13) = w.airy_option == 3 ? 0.0f : -1.0f;
  }
}

void settle_wind_use() {
  if (wind_rows() <= 0) return;
  // Sets wind_use to 1 when wind profiles exist and any row names a wind index. It is never reset
  // to 0 here.
  for (std::int32_t r = 1; r <= sea_rows(); ++r)
    if (truncated(sea(r, 16)) != 0) DPTHTB.wind_use = 1;
}

void deterministic_sea_section(bool& LOGERR) {
  if (sea_rows() <= 0) {
    // The "no sea states" warning is printed only when there are no SEASIM or SEAFRQ cards either.
    if (MEMTAB.counters.seas <= 0 && MEMTAB.counters.seaf <= 0) {
      summary_warning(" NO SEASTATES HAVE BEEN SPECIFIED ON CARD TYPE SEA, SEASIM OR SEAFRQ ***");
    }
    return;
  }
  // Both settle steps run before the tables, so the second table and later phases see the changed
  // values.
  settle_airy_stretch();
  settle_wind_use();
  PAGHED();
  section_heading("DETERMINISTIC SEASTATES DEFINITION:");
  first_table(LOGERR);
  second_table();
  notes();
  references(LOGERR);
  // SEA rows together with SEASIM cards give a conflict error, after the section has been printed.
  if (MEMTAB.counters.seas > 0) {
    summary_error(LOGERR, " INPUT SPECIFICATIONS IN CONFLICT.",
                  {"    ONLY ONE TYPE OF SEASTATE SPECIFICATIONS MAY BE GIVEN IN ONE EXECUTION ***"});
  }
}

}  // namespace torvi
