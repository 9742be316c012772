// The tank and wind sections of SLOA81, with the check of the air constants
// that wind loads need.
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/wave_theory.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/input_summaries.hpp"
#include "analysis/driver/load_summary_sections.hpp"
#include "analysis/driver/summary_forms.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// Prints the cylindrical tank and wind sections of SLOA81 and checks them. The tank section first
// limits MAXQ, then prints the tank values, then checks that the sea states are ones the tank
// allows. The wind section checks and prints each WIND row in turn, and then checks the air
// constants when wind loads are in use. Errors go through summary_error and set LOGERR.
std::int32_t wind_rows() { return std::min(MEMTAB.counters.wind, DPTHTB.WIND.kRows); }

void tank_values() {
  print_block({edit_line("('    TANK CENTRE LOCATION        X       = ',F10.3)", {WAVDEF.TNKX}),
               edit_line("('                                Y       = ',F10.3)", {WAVDEF.TNKY}),
               edit_line("('    TANK DIAMETER               DIAM    = ',F10.3)", {WAVDEF.TNKDIA}),
               edit_line("('    DEBUG PRINT SWITCH          PRSW    = ',I10)", {WAVDEF.PRSW}),
               edit_line("('    BESSEL FUNCTION EXPANSION   MAXQ    = ',I10,"
                         "' ( SHOULD BE IN ORDER 10 TO 50, DEFAULT = 20 )')",
                         {WAVDEF.MAXQ}),
               edit_line("('    WAVE OPTION                 WAVOPT  = ',I10,"
                         "' ( = 2 ONLY IF SCATTERING IS NOT INCLUDED )')",
                         {WAVDEF.WAVOPT}),
               edit_line("('    CURRENT OPTION              CUROPT  = ',I10,"
                         "' ( = 2 ONLY IF MODIFIED FLOW IS NOT INCLUDED )')",
                         {WAVDEF.CUROPT})});
}

void tank_sea_states(bool& LOGERR) {
  // The tank needs the load calculation kind LOADFS 1; otherwise one error is given and the SEA
  // cards are not examined.
  if (ANCTRL.LOADFS != 1) {
    summary_error(LOGERR, "   TANK MAY ONLY BE SPECIFIED WITH",
                  {"    DETERMINISTIC WAVE (AIRY WAVE OR CALM SEA)"});
    return;
  }
  for (std::int32_t r = 1; r <= std::min(INPCNT.sea_cards, kSeaStates); ++r) {
    // Only wave theory indexes 1 and 9 pass; the first SEA card with another index gives a single
    // error and ends the check.
    const std::int32_t index = decode_wave_theory(INPTAB.SEA(r, 1)).index;
    if (index != 1 && index != 9) {
      summary_error(LOGERR, "   TANK MAY ONLY BE SPECIFIED WITH",
                    {"    AIRY WAVE OR CALM SEA (DETERMINISTIC WAVE)"});
      return;
    }
  }
}

void wind_row_checks(std::int32_t r, bool& LOGERR) {
  const auto w = [r](std::int32_t c) { return DPTHTB.WIND(r, c); };
  // Column 8, rounded, selects the profile formula; formula 0 needs the height exponent in column
  // 6, and formulas 1 and 2 need the period ratio in column 7.
  const std::int32_t formula = rounded(w(8));
  if (formula == 0) {
    if (w(6) < 1.0E-6f) summary_error(LOGERR, " HEIGHT EXPONENT MUST BE GREATER THAN 0.0");
  } else if (formula == 1 || formula == 2) {
    if (w(7) < 1.0E-6f) summary_error(LOGERR, " MEAN PERIOD RATIO MUST BE GREATER THAN 0.0 *** ");
  } else {
    summary_error(LOGERR, edit_line("(' WRONG WIND PROFILE FORMULA INDEX',I3,' *** ')", {formula}));
  }
  // The mean velocity level in column 5 must be positive for every formula.
  if (w(5) < 1.0E-6f) summary_error(LOGERR, " MEAN WIND VELOCITY LEVEL MUST BE GREATER THAN 0.0 *** ");
  const std::int32_t index = rounded(w(1));
  // Each row is compared only with later rows, so three rows sharing an index give three error
  // lines: two from the first row and one from the second.
  for (std::int32_t later = r + 1; later <= wind_rows(); ++later) {
    if (rounded(DPTHTB.WIND(later, 1)) == index) {
      summary_error(LOGERR,
                    edit_line("(' WIND INDEX NO. ',I3,' SPECIFIED ON MULTIPLE WIND CARDS. *** ')", {index}));
    }
  }
}

// The row's line; a row with a formula other than 0, 1 or 2 has none.
void wind_row_line(std::int32_t r, PagedList& list) {
  const auto w = [r](std::int32_t c) { return DPTHTB.WIND(r, c); };
  const std::int32_t formula = rounded(w(8));
  const std::int32_t index = rounded(w(1));
  if (formula == 0) {
    // For formula 0 the period ratio column shows dashes.
    list.row(edit_line("(1X,I7,5F9.3,A9,I7)", {index, w(2), w(3), w(4), w(5), w(6), "    -----", formula}));
  } else if (formula == 1 || formula == 2) {
    // For formulas 1 and 2 the gust factor and height exponent columns show dashes.
    list.row(edit_line("(1X,I7,2F9.3,A9,F9.3,A9,F9.3,I7)",
                       {index, w(2), w(3), "    -----", w(5), "    -----", w(7), formula}));
  }
}

void air_constants(bool& LOGERR) {
  // Runs only when wind_use is 1.
  if (DPTHTB.wind_use != 1) return;
  // In units system 1 a zero air viscosity or air density is an error.
  if (truncated(ANCTRL.UNITS) == 1 && (ANCTRL.VISAIR == 0.0f || ANCTRL.ROAIR == 0.0f))
    summary_error(LOGERR, " AIR KINEMATIC VISCOSITY AND/OR AIR SPECIFIC MASS NOT SPECIFIED");
  // Missing CDWR cards give a notice only, with no error.
  if (CTABS.cdwr_cards <= 0) {
    print_block({"", "    AIR DRAG COEFFICIENTS HAVE NOT BEEN SPECIFIED AS FUNCTION OF REYNOLDS NUMBER.",
                 "    THE DEFAULT FUNCTION WILL BEE USED IF THE COEFFICIENTS NOT ARE SPECIFIED BY THE "
                 "CDWN COMMAND"});
  }
}

}  // namespace

// Brings MAXQ into 2..50: 1 or less becomes 20 and above 50 becomes 50, so 0 gives 20 and 75 gives
// 50; it runs before printing, so the printed value is the limited one.
void limit_tank_terms() {
  if (WAVDEF.MAXQ <= 1) WAVDEF.MAXQ = 20;
  if (WAVDEF.MAXQ > 50) WAVDEF.MAXQ = 50;
}

void tank_section(bool& LOGERR) {
  // Nothing is printed without a TANK card.
  if (MEMTAB.counters.tank <= 0) return;
  limit_tank_terms();
  LINCNT(-14);
  section_heading("PARAMETERS FOR CYLINDRICAL TANK:");
  tank_values();
  tank_sea_states(LOGERR);
}

void wind_section(bool& LOGERR) {
  // Nothing is printed without WIND rows.
  if (wind_rows() <= 0) return;
  LINCNT(-10);
  section_heading("WIND SPECIFICATION:");
  PagedList list(titled_columns({{7, {"WIND", "PROFILE", "INDEX", "", ""}},
                                 {9, {"MEAN", "WIND", "VELOCITY", "", ""}},
                                 {9, {"WIND", "ANGLE", "", "", ""}},
                                 {9, {"GUST", "FACTOR", "", "", ""}},
                                 {9, {"MEAN", "VELOCITY", "LEVEL", "", ""}},
                                 {9, {"HEIGHT", "EXPONENT", "", "", ""}},
                                 {9, {"MEAN", "PERIOD", "RATIO", "", ""}},
                                 {7, {"WIND", "PROFILE", "FORMULA", "", ""}}}));
  list.start();
  // Checks come before each row's line, so a row's errors are reported as the table is printed.
  for (std::int32_t r = 1; r <= wind_rows(); ++r) {
    wind_row_checks(r, LOGERR);
    wind_row_line(r, list);
  }
  air_constants(LOGERR);
}

}  // namespace torvi
