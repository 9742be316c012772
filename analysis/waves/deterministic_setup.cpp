/*
 * Sets up each regular wave of the sea-state table in turn and prints one line of its
 * characteristics. SEAD83 hands each row to process. There, set_up checks breaking against the
 * deep-water and depth limits and calls the theory routine, and T2CT2T gives the crest and trough
 * durations. When a current applies, apparent_period swaps the period in use for the
 * Doppler-shifted one and the set-up runs once more. Results go into the shared SEADEF arrays,
 * which the table line and the crest maximum then read. A failing wave returns a negative flag
 * that print_warning explains, and the loop goes on with the next row.
 */
#include "analysis/waves/deterministic_setup.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/apparent_period.hpp"
#include "analysis/waves/cnoidal_wave.hpp"
#include "analysis/waves/newwave_setup.hpp"
#include "analysis/waves/regular_wave_setup.hpp"
#include "analysis/waves/stokes_wave.hpp"
#include "analysis/waves/stream_function_wave.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// Single-precision 2 pi, used in the deep-water length L0 = G T^2 / (2 pi).
constexpr float kTwoPi = 6.2831855f;
// Ten blanks: the theory column of a wave that no theory routine set up.
constexpr std::string_view kBlankName = "          ";

// Working values of the wave in hand.
struct WaveInHand {
  std::int32_t IWAVE = 0;
  std::int32_t ITHEO = 0;
  float H = 0.0f;
  float T = 0.0f;   // period in use
  float L0 = 0.0f;  // deep-water length of the period in use
  std::string_view name = kBlankName;
  // True once a theory routine succeeded; a non-calm wave still false after the loop in process
  // gets flag -5.
  bool set_up = false;
  // True after the Doppler shift: T then holds the apparent period, the table keeps the original
  // in kAbsolutePeriod, and wants_apparent_period refuses a second shift.
  bool apparent = false;
  std::int32_t ICUR = 0;
  std::int32_t detail = 0;  // flag of the routine behind a -7 or -8
};

// Maps a 1-based wave index to its 0-based array slot: wave 1 reads element 0.
std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i - 1); }

void print_column_heads() {
  print_line("                 WAVE     WAVE                        "
             "   DEPTH TO    WAVE HEIGHT TO    WAVE       WAVE      "
             "HALF WAVE   HALF WAVE");
  print_line(" WAVE   WAVE     PERIOD   PERIOD    WAVE       WAVE   "
             "  WAVE LENGTH    WAVE LENGTH    CREST      TROUGH     "
             " DURATION    DURATION");
  print_line("  NO   THEORY    ACTUAL  APPARENT  HEIGHT     LENGTH  "
             "     RATIO          RATIO      ELEVATION   ELEVATION  "
             "   CREST       TROUGH");
}

void print_heading() {
  print_line(" D E T E R M I N I S T I C   W A V E   C H A R A C T E R I S T I C S :");
  print_line("");
  print_line("");
  print_column_heads();
  LINCNT(10);
}

void print_inputs(std::int32_t waves) {
  print_block({edit_line("('    DEPTH=',G11.4,' NWAVE=',I5)", {SEADEF.DEPTH, SEADEF.NWAVE}),
               "    WAVE:"});
  for (std::int32_t i = 1; i <= waves; ++i)
    print_block({edit_line("(1X,3G11.4)", {SEADEF.WAVE(i, wave_column::kTheory), SEADEF.WAVE(i, wave_column::kHeight),
                                            SEADEF.WAVE(i, wave_column::kPeriod)})});
}

void print_coefficients(std::int32_t waves) {
  print_block({"    WACO:"});
  auto columns = [](std::int32_t i, std::int32_t from, std::int32_t to) {
    std::string line = " ";
    for (std::int32_t c = from; c <= to; ++c) line += edit_line("(G11.4)", {SEADEF.WACO(i, c)});
    return line;
  };
  for (std::int32_t i = 1; i <= waves; ++i)
    print_block({columns(i, 1, 10), columns(i, 11, 20), columns(i, 20, 27)});
}

// Breaking checks and the theory set-up with the period in use; a flag.
std::int32_t set_up(WaveInHand& w) {
  // Worked example: G 9.81 and T 10 give L0 = 981 / 6.2832 = 156.1.
  w.L0 = ANCTRL.G * w.T * w.T / kTwoPi;
  // Flag -2, the deep-water limit: with L0 = 156.1, any H above 0.142 x 156.1 = 22.17 fails.
  if (w.H > 0.142f * w.L0) return -2;
  // Flag -3, the shallow-water limit: with DEPTH 20, any H above 15.6 fails.
  if (w.H > 0.78f * SEADEF.DEPTH) return -3;
  std::int32_t status = 0;
  // Airy is set up here; WMAX83 below then runs for every theory, Airy included.
  if (w.ITHEO == 1) {
    AIRY83(w.IWAVE, status);
    if (status < 0) return -1;
    w.name = "   AIRY   ";
    w.set_up = true;
  }
  WMAX83(w.IWAVE, w.ITHEO, status);
  if (status < 0) return -1;
  struct Theory {
    std::int32_t code;
    void (*routine)(std::int32_t, std::int32_t&);
    std::string_view name;
  };
  // Codes 5 to 8 select their routine and table name. Any other code except 1 leaves set_up false
  // and ends in -5 after the table line is printed.
  static constexpr Theory kTheories[] = {{5, STOK83, "STOKES 5TH"},
                                         {6, SSFN83, "STREAM FUN"},
                                         {7, CNOD83, " CNOIDAL  "},
                                         {8, EVAI83, " NEWWAVE  "}};
  for (const Theory& theory : kTheories) {
    if (theory.code != w.ITHEO) continue;
    theory.routine(w.IWAVE, status);
    if (status < 0) return -1;
    w.name = theory.name;
    w.set_up = true;
  }
  return 0;
}

bool wants_apparent_period(const WaveInHand& w) {
  // A calm sea has no wave to shift: it skips the apparent period even when
  // its row names a current table.
  return ANCTRL.api_switch == 1 && ANCTRL.api_doppler_option == 0 && w.ICUR >= 1 &&
         w.ITHEO != 9 && !w.apparent;
}

// The apparent period on the wave's current; a flag.
std::int32_t apparent_period(WaveInHand& w) {
  std::int32_t npts = 0;
  CurrentProfile profile{};
  std::int32_t status = 0;
  // The wave heading is rounded to a whole number before the current profile is built for it.
  const float direction = static_cast<float>(nint(SEADEF.WAVE(w.IWAVE, wave_column::kHeading)));
  INLCUR(w.ICUR, direction, SEADEF.DEPTH, npts, profile, status);
  if (status < 0) {
    w.detail = status;
    return -8;
  }
  double L = 0.0;
  double TAPP = 0.0;
  double UEFF = 0.0;
  std::int32_t fail = 0;
  // APER83 works in double precision; fail = 1 means it found no apparent period on this profile.
  APER83(w.L0, SEADEF.DEPTH, ANCTRL.G, w.T, npts, profile, L, TAPP, UEFF, fail);
  if (fail == 1) return -6;
  // The table row is rewritten: kPeriod now holds the apparent period, and kAbsolutePeriod holds
  // the original, which print_wave_line shows as the actual period.
  SEADEF.WAVE(w.IWAVE, wave_column::kPeriod) = static_cast<float>(TAPP);
  SEADEF.WAVE(w.IWAVE, wave_column::kAbsolutePeriod) = w.T;
  w.T = static_cast<float>(TAPP);
  w.apparent = true;
  return 0;
}

void print_wave_line(const WaveInHand& w) {
  const std::int32_t i = w.IWAVE;
  if (w.ITHEO == 9) {
    print_line(edit_line("(1X,I3,1X,' CALM SEA ')", {i}));
    LINCNT(1);
    return;
  }
  const float d = SEADEF.DEPTH;
  const float L = SEADEF.WACO(i, waco_column::kLength);
  // After a shift, the actual period is the stored original; without one, T still holds the table
  // period.
  const float actual = w.apparent ? SEADEF.WAVE(i, wave_column::kAbsolutePeriod) : w.T;
  std::string line = edit_line("(1X,I3,1X,A10,F8.2)", {i, w.name, actual});
  // Nine blanks keep the later columns aligned when there is no apparent period.
  line += w.apparent ? edit_line("(F8.2,1X)", {SEADEF.WAVE(i, wave_column::kPeriod)}) : std::string(9, ' ');
  // The crest and trough columns are levels above the bed: depth plus crest elevation, and depth
  // minus trough depth.
  line += edit_line("(3G12.4,G14.4,4G12.4)",
                    {w.H, L, d / L, w.H / L, d + SEADEF.WCREST[at(i)], d - SEADEF.WTROUG[at(i)],
                     SEADEF.TCREST[at(i)], SEADEF.TTROUG[at(i)]});
  print_line(line);
  LINCNT(1);
}

// The whole processing of one wave up to and including its table line.
std::int32_t process(WaveInHand& w) {
  // The loop runs at most twice. The first pass uses the table period. When a shift is wanted, the
  // second pass repeats the set-up and breaking checks with the apparent period, skips the
  // durations because apparent is set, and leaves the loop.
  for (;;) {
    if (w.ITHEO != 9) {
      const std::int32_t flag = set_up(w);
      if (flag < 0) return flag;
    }
    // The durations are those of the period of the table, before any
    // Doppler correction.
    if (!w.apparent) {
      float TC = 0.0f;
      float TT = 0.0f;
      std::int32_t status = 0;
      T2CT2T(w.IWAVE, w.T, w.ITHEO, SEADEF.DEPTH, w.H, TC, TT, status);
      if (status < 0) {
        w.detail = status;
        return -7;
      }
      SEADEF.TCREST[at(w.IWAVE)] = TC;
      SEADEF.TTROUG[at(w.IWAVE)] = TT;
    }
    if (!wants_apparent_period(w)) break;
    const std::int32_t flag = apparent_period(w);
    if (flag < 0) return flag;
  }
  // A calm sea has no crest or trough above still water, so it adds nothing to CRSTMX.
  if (w.ITHEO == 9) {
    SEADEF.WCREST[at(w.IWAVE)] = 0.0f;
    SEADEF.WTROUG[at(w.IWAVE)] = 0.0f;
  }
  print_wave_line(w);
  if (w.ITHEO == 9) return 0;
  // A wave that no theory set up has no length of its own to check against.
  if (!w.set_up) return -5;
  // Flag -4 is the finite-depth limit against the theory's own wave length. It is tested after the
  // line is printed, so a failing wave still shows in the table.
  if (w.H > 0.142f * SEADEF.WACO(w.IWAVE, waco_column::kLength)) return -4;
  return 0;
}

std::string exceeds(float H, float limit) {
  return edit_line("('     WAVE HEIGTH ',G12.4,' EXCCEDS HEIGHT OF BREAKING WAVE ',G12.4)",
                   {H, limit});
}

// Prints the lines that explain each flag; flag -1, a theory routine failure, has none and shows
// only the warning block.
void print_flag_lines(const WaveInHand& w, std::int32_t flag) {
  switch (flag) {
    case -2:
      // The limit is recomputed from the same L0 that set_up tested, so on a second pass it is the
      // one for the apparent period.
      print_line(exceeds(w.H, 0.142f * w.L0));
      print_line("     WHICH IS  0.142 TIMES WAVE LENGTH (DEEP WATER)");
      break;
    case -3:
      print_line(exceeds(w.H, 0.78f * SEADEF.DEPTH));
      print_line("     WHICH IS  0.78  TIMES WATER DEPTH (SHALLOW WATER)");
      break;
    case -4:
      print_line(exceeds(w.H, 0.142f * SEADEF.WACO(w.IWAVE, waco_column::kLength)));
      print_line("     WHICH IS  0.142 TIMES WAVE LENGTH (FINITE WATER DEPTH)");
      break;
    case -5: print_line(edit_line("('     UNKNOWN THEORY FLAG, ITHEO=',I5)", {w.ITHEO})); break;
    case -6:
      print_line(edit_line("('     NOT ABLE TO CALCULATE APPARENT WAVE PERIOD USING',"
                           "' CURRENT TABLE WITH INDEX',I3,', AND WAVELENGTH ',G12.4)",
                           {w.ICUR, w.L0}));
      break;
    case -7:
      print_line("     NOT ABLE TO CALCULATE HALF WAVE PERIOD ");
      print_line(edit_line("('     ERROR RETURN FROM SUBROUTINE T2CT2T, IER =',I3)", {w.detail}));
      break;
    case -8:
      print_line(edit_line("('     ERROR RETURN FROM SUBROUTINE INLCUR, IER =',I3)", {w.detail}));
      print_line(edit_line("('     ERROR IN SPECIFICATION OF CURRENT NO ',I3)", {w.ICUR}));
      break;
    default: break;
  }
}

void print_warning(const WaveInHand& w, std::int32_t flag) {
  LINCNT(10);
  print_line(" *** WARNING FROM SEAD83");
  print_line(edit_line("('     ERROR FLAG = ',I5)", {flag}));
  print_line("");
  print_line(edit_line("('        WAVE INDEX  : IWAVE = ',I5)", {w.IWAVE}));
  print_line(edit_line("('        WAVE PERIOD : T     = ',G12.4)", {w.T}));
  print_line(edit_line("('        WAVE HEIGTH : H     = ',G12.4)", {w.H}));
  print_line(edit_line("('        THEORY FLAG : ITHEO= ',I5)", {w.ITHEO}));
  print_flag_lines(w, flag);
  print_line("     CHECK YOUR INPUT PARAMETERS ");
  // Repeats the column heads after the warning so that the following table lines have headings
  // again.
  print_column_heads();
}

}  // namespace

void SEAD83(std::int32_t& IERR) {
  trace_entering("SEAD83", 3);
  // A count outside 0 .. kWaves is held to that range, so the loops never index past the arrays; a
  // negative count processes no wave.
  const std::int32_t waves = std::clamp(SEADEF.NWAVE, 0, kWaves);
  if (debug_level_at_least(4)) print_inputs(waves);
  print_heading();
  std::int32_t failed = 0;
  for (std::int32_t i = 1; i <= waves; ++i) {
    // Each row gets fresh working values, so flags and names of one wave never carry into the
    // next.
    WaveInHand w;
    w.IWAVE = i;
    // The theory code and current table index are stored as floats and rounded to integers here.
    w.ITHEO = nint(SEADEF.WAVE(i, wave_column::kTheory));
    w.H = SEADEF.WAVE(i, wave_column::kHeight);
    w.T = SEADEF.WAVE(i, wave_column::kPeriod);
    w.ICUR = nint(SEADEF.WAVE(i, wave_column::kCurrentTable));
    const std::int32_t flag = process(w);
    if (flag < 0) {
      print_warning(w, flag);
      ++failed;
    }
  }
  // Takes the highest crest over all waves, failed ones included; starting at 0 keeps CRSTMX from
  // going negative.
  float highest = 0.0f;
  for (std::int32_t i = 1; i <= waves; ++i) highest = std::max(highest, SEADEF.WCREST[at(i)]);
  SIMCTL.CRSTMX = highest;
  if (debug_level_at_least(5)) print_coefficients(waves);
  trace_leaving("SEAD83", 3);
  // IERR is cleared first; the error return and the count of failed waves follow only when at
  // least one wave failed.
  IERR = 0;
  if (failed > 0) {
    fail_with_error_return(IERR, "SEAD83");
    print_block({edit_line("('     NUMBER OF WAVES WITH ERROR = ',I5)", {failed})});
  }
}

}  // namespace torvi
