// The simulated sea-state and load-simulation sections of SLOA81: the SEAS
// card with its spectrum, directions, grid, length and seed, and the LOAS
// card. Saving and restoring of the wave kinematics file is refused; the
// generated series must have at least 4 time steps for its transform.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/input_summaries.hpp"
#include "analysis/driver/load_summary_sections.hpp"
#include "analysis/driver/simulated_sea_preparation.hpp"
#include "analysis/driver/summary_forms.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// Prints and checks the SEAS and LOAS input of the load summary, reading both cards as 1-based
// words of INPTAB. simulated_sea_sections runs first the sea state and then the load simulation.
// The sea-state part goes in a fixed order: save and print parameters, spectrum (parametric, or a
// user table whose frequencies may be spaced from a range), wave directions, grid, and then cutoff
// period, time step, series length and seed. Each check that fails prints its error line through
// summary_error and sets LOGERR, and most go on to the next item, so one run lists many faults.
constexpr float kSmall = 1.0E-6f;

// Counts of each card type read, used to tell whether an optional card was given.
const CardCounters& counters() { return MEMTAB.counters; }
// Word W of the SEAS card, W counted from 1.
float seasim(std::int32_t w) { return INPTAB.SEASIM[static_cast<std::size_t>(w - 1)]; }
// Word W of the LOAS card, W counted from 1.
float simloa(std::int32_t w) { return INPTAB.SIMLOA[static_cast<std::size_t>(w - 1)]; }
// Word W of the SPECTR card, W counted from 1.
float spec(std::int32_t w) { return INPTAB.SPECTR[static_cast<std::size_t>(w - 1)]; }
// Any value below kSmall, negative ones included, counts as not given and yields D.
float or_default(float v, float d) { return v < kSmall ? d : v; }

// The sea is generated from the table, linear between its points: the
// frequencies must rise from 0 or above, no ordinate may be negative, and
// some ordinate must be positive, or the sea would be flat.
void check_user_spectrum(std::int32_t NOMG, bool& LOGERR) {
  // The caller has already bounded NOMG to 2..kFrequencies, so both subspans fit.
  const auto n = static_cast<std::size_t>(NOMG);
  // Frequencies start at word 4 of FRQ, after NOMG and the two range limits.
  const std::span<const float> omega = std::span<const float>(INPTAB.FRQ).subspan(3, n);
  const std::span<const float> S = std::span<const float>(INPTAB.AMP).first(n);
  for (std::size_t j = 0; j < n; ++j) {
    // The first frequency only has to be non-negative; each later one must be strictly greater, so
    // 0.3, 0.5, 0.5 fails at number 3.
    if (omega[j] >= 0.0f && (j == 0 || omega[j] > omega[j - 1])) continue;
    summary_error(LOGERR, " THE ANGULAR FREQUENCIES OF THE SPECTRUM MUST BE ASCENDING AND NOT NEGATIVE ***",
                  {edit_line("('    OMEGA NO.',I3,' =',G12.4)", {static_cast<std::int32_t>(j + 1), omega[j]})});
    // Only the first bad frequency is reported.
    break;
  }
  for (std::size_t j = 0; j < n; ++j) {
    if (S[j] >= 0.0f) continue;
    summary_error(LOGERR, " A SPECTRUM ORDINATE IS NEGATIVE ***",
                  {edit_line("('    ORDINATE NO.',I3,' =',G12.4)", {static_cast<std::int32_t>(j + 1), S[j]})});
    // Only the first negative ordinate is reported.
    break;
  }
  // An all-zero table passes the sign check above but is still refused here.
  if (std::none_of(S.begin(), S.end(), [](float v) { return v > 0.0f; }))
    summary_error(LOGERR, " THE USER SPECIFIED SPECTRUM HAS NO POSITIVE ORDINATE: THE SEA WOULD BE FLAT ***");
}

// The spectrum point by point; a frequency range on the FRQ card becomes
// NOMG evenly spaced frequencies. The lists hold at most 60 frequencies.
void user_spectrum(bool& LOGERR) {
  // Both the FRQ list and the AMP ordinates are needed for a user spectrum.
  if (counters().frq <= 0 || counters().amp <= 0) {
    summary_error(LOGERR, " CARD TYPES FRQ AND/OR AMP MUST BE USED WITH PRESENT VALUE OF ISPECT ***");
    return;
  }
  auto& frq = INPTAB.FRQ;
  // Word 1 of FRQ carries the number of frequencies.
  const std::int32_t NOMG = truncated(frq[0]);
  // At least two points are needed to interpolate, and no more than the list can hold.
  if (NOMG <= 1 || NOMG > kFrequencies) {
    summary_error(LOGERR, " NUMBER OF ANGULAR FREQUENCIES NOMG IS MEANINGLESS FOR THIS PURPOSE ***");
    return;
  }
  // Frequencies are filled in before printing, so a range such as 0.2 to 2.0 with NOMG 10 prints
  // as 0.2, 0.4, ..., 2.0.
  space_frequency_list(NOMG);
  LINCNT(-(NOMG + 6));
  print_line("");
  print_line("    WAVE SPECTRUM TYPE:   USER SPECIFIED SPECTRUM DEFINED AS FOLLOWS:");
  print_line("");
  print_line(edit_line("('       OMEGA    SPECTRUM ORDINATE',10X,'NOMG=',I2)", {NOMG}));
  for (std::int32_t j = 0; j < NOMG; ++j) {
    const auto k = static_cast<std::size_t>(j);
    print_line(edit_line("(4X,F8.3,6X,G10.4)", {frq[3 + k], INPTAB.AMP[k]}));
  }
  LINCNT(NOMG + 4);
  // A later SEA or SEAF card makes the FRQ list that of another kind of
  // load calculation; only a simulated sea is generated from it.
  if (ANCTRL.LOADFS == 3) check_user_spectrum(NOMG, LOGERR);
}

void spectrum(bool& LOGERR) {
  // ISPECT 1 and 2 select the parametric forms and 3 the user table; anything else is an error.
  const std::int32_t ISPECT = truncated(seasim(3));
  if (ISPECT == 1 || ISPECT == 2) {
    // A missing SPECTR card is reported, but the parameter lines are still printed from whatever
    // the table holds.
    if (counters().load_spec <= 0)
      summary_error(LOGERR, " CARD TYPE SPECTR MUST BE USED WITH PRESENT VALUE OF ISPECT ***");
    parametric_spectrum_lines(ISPECT);
  } else if (ISPECT == 3) {
    user_spectrum(LOGERR);
  } else {
    summary_error(LOGERR, " THE VALUE OF ISPECT IS MEANINGLESS ***");
  }
}

// Only NELDIR 1 and 5 are accepted; 5 also needs the five energy fractions of the ERG card.
void directions(bool& LOGERR) {
  print_block({"", "    THE NUMBER OF COMPONENT WAVE DIRECTIONS SPECIFIED ARE:"});
  const std::int32_t NELDIR = truncated(seasim(4));
  if (NELDIR == 1) {
    print_block({"    NELDIR=1, I.E. LONCRESTED WAVES."});
  } else if (NELDIR != 5) {
    summary_error(LOGERR, " THE VALUE OF NELDIR IS MEANINGLESS ***");
  } else if (counters().erg <= 0) {
    summary_error(LOGERR, " CARD TYPE ERG MUST BE USED WITH PESENT VALUE OF NELDIR ***");
  } else {
    const auto& e = INPTAB.ERG;
    print_block({"    NELDIR=5, I.E. SHORTCRESTED WAVES WITH ENERGY CONTENTS OF EACH COMPONENT WAVE:",
                 edit_line("('    EPART1=',F5.3,'   EPART2=',F5.3,'   EPART3=',F5.3,'   EPART4=',F5.3,"
                           "'   EPART5=',F5.3)",
                           {e[0], e[1], e[2], e[3], e[4]})});
  }
}

// The grid radius is printed only when a GRID card was read.
void grid(bool& LOGERR) {
  if (counters().grid <= 0) {
    summary_error(LOGERR, " CARD TYPE GRID MUST BE SPECIFIED WITH PRESENT VALUE OF ISFSAV ***");
    return;
  }
  print_block({"", "    HORISONTAL EXTREMETY OF THE SIMULATION GRID:",
               edit_line("('    RADMAX=',F12.3)", {INPTAB.GRID[0]})});
}

// The length of the generated series, its limits, the time increment and
// the seed.
void length_and_seed(float TCUT, float TimeStep, bool& LOGERR) {
  // A time step below kSmall counts as not given; the increment is then half the cutoff period.
  const bool given = TimeStep >= kSmall;
  const float dt = given ? TimeStep : TCUT / 2.0f;
  // n is the power of two that gives the number of time steps; the length printed is dt times 2^n,
  // so dt 0.5 and n 10 give 512 seconds.
  const std::int32_t n = series_exponent(seasim(6), dt, 0.693147f);
  print_block({"", "    THE ACTUAL SIMULATION LENGTH WILL BE:",
               edit_line("('    SIMLEN=',F12.3,' (SECONDS)')", {dt * std::ldexp(1.0f, n)})});
  // A given time step allows a longer series, up to 2^18 steps, than the default one, up to 2^13.
  const std::int32_t most = given ? 18 : 13;
  if (n > most) {
    summary_error(LOGERR, " SIMULATION LENGTH TOO LONG ***",
                  {edit_line("('    MAXIMUM SIMULATION LENGTH WITH PRESENT SEASTATE IS: ',F12.3)",
                             {std::ldexp(1.0f, most) * dt})});
  } else if (n < 2) {
    // The transform of the series needs at least 4 time steps.
    summary_error(LOGERR, " SIMULATION LENGTH TOO SHORT ***",
                  {edit_line("('    THE SIMULATION LENGTH MUST EXCEED: ',F12.3)", {2.0f * dt})});
  }
  print_block({"", "    TIME INCREMENT WHICH WILL BE USED IN THE SIMULATION:",
               edit_line("('    DELTAT=',F12.3)", {dt})});
  // The seed is truncated to an integer and must be positive.
  const std::int32_t SEED = truncated(seasim(7));
  print_block({"", "    THE STARTING VALUE FOR RANDOM PHASES GENERATION IS SPECIFIED TO:",
               edit_line("('    SEED=',I7)", {SEED})});
  if (SEED <= 0) summary_error(LOGERR, " THE VALUE OF SEED IS MEANINGLESS ***");
}

// The cutoff line is left out when the cutoff is not printed with the rest, so a bad time step
// shows only its own value.
void cutoff_and_timestep(float TCUT, float TimeStep, bool with_cutoff) {
  if (with_cutoff)
    print_block({"", "    CUTOFF WAVE PERIOD USED IN THE SIMULATION:", edit_line("('    TCUT=',F12.3)", {TCUT})});
  print_block({"", "    TIMESTEP USED IN THE WAVE SIMULATION:", edit_line("('    TIMESTEP=',F12.3)", {TimeStep})});
}

void simulated_sea(bool& LOGERR) {
  PAGHED();
  section_heading("SEASTATE TO BE SIMULATED IN THE TIMEDOMAIN:");
  // ISFSAV comes from the control area, not from the SEAS card.
  const std::int32_t ISFSAV = ANCTRL.ISFSAV;
  const std::int32_t LISGEN = truncated(seasim(2));
  print_block({"", "    SAVING/RESTORE AND PRINT PARAMETERS:",
               edit_line("('    ISFSAV=',I2,'   LISGEN=',I2)", {ISFSAV, LISGEN})});
  if (ISFSAV == 0) {
    print_block({"", "    THE FILE FOR SIMULATED WAVE KINEMATICS WILL BE GENERATED BUT  N O T  SAVED."});
  } else if (ISFSAV >= 1 && ISFSAV <= 3) {
    // Values 1 to 3 are refused with an error.
    summary_error(LOGERR, " SAVING/RESTORING OF WAVE KINEMATICS DOES NOT WORK. USE ISFSAV=0.0");
  } else {
    summary_error(LOGERR, " THE VALUE OF ISFSAV IS MEANINGLESS ***");
  }
  // LISGEN must lie in 0..10.
  if (LISGEN < 0 || LISGEN > 10) summary_error(LOGERR, " THE VALUE OF LISGEN IS MEANINGLESS ***");
  // ISFSAV 2 and values above 3 stop after the parameter lines; 0, 1, 3 and negative values go on
  // to the spectrum and the rest.
  if (ISFSAV > 1 && ISFSAV != 3) return;
  spectrum(LOGERR);
  directions(LOGERR);
  grid(LOGERR);
  const float TCUT = seasim(8);
  const float TimeStep = seasim(9);
  // With no usable cutoff period there is no default time step, so length and seed are skipped.
  if (TCUT <= 0.0f) {
    summary_error(LOGERR, " THE VALUE OF TCUT IS MEANINGLESS ***");
    cutoff_and_timestep(TCUT, TimeStep, true);
    return;
  }
  // A zero time step is allowed and means the default; only a negative one is refused.
  if (TimeStep < 0.0f) {
    summary_error(LOGERR, " THE VALUE OF TimeStep IS MEANINGLESS ***");
    cutoff_and_timestep(TCUT, TimeStep, false);
    return;
  }
  length_and_seed(TCUT, TimeStep, LOGERR);
  cutoff_and_timestep(TCUT, TimeStep, true);
}

void load_simulation_values(bool& LOGERR) {
  print_block({"", edit_line("('    THE STARTING TIME FOR LOAD SIMULATION WILL BE ',F12.3,' (SECONDS)')",
                             {simloa(1) > kSmall ? simloa(1) : 0.0f})});
  // Length and increment at or below kSmall fall back to those of the wave kinematics.
  if (simloa(2) > kSmall) {
    print_block({edit_line("('    THE LENGTH OF THE LOAD SIMULATION WILL BE ',F12.3,' (SECONDS)')", {simloa(2)})});
  } else {
    print_block({"    THE LENGTH OF THE LOAD SIMULATION WILL BE EQUAL",
                 "    TO THE SIMULATION LENGTH FOR WAVE KINEMATICS."});
  }
  if (simloa(3) > kSmall) {
    print_block(
        {edit_line("('    THE TIME INCREMENT IN THE LOAD SIMULATION WILL BE ',F12.3,' (SECONDS)')", {simloa(3)})});
  } else {
    print_block({"    THE TIME INCREMENT IN THE LOAD SIMULATION WILL BE EQUAL",
                 "    TO THE TIME INCREMENT IN THE SIMULATION OF WAVE KINEMATICS."});
  }
  // A current table number above kSmall is truncated and must match a number read for the current
  // tables.
  if (simloa(4) > kSmall) {
    const std::int32_t number = truncated(simloa(4));
    if (current_table_exists(number)) {
      print_block({edit_line("('    CURRENT SPECIFIED IN CURRENT TABLE NO.',I3,"
                             "' WILL BE SUPERIMPOSED ON THE SIMULATED SEASTATE.')",
                             {number})});
    } else {
      summary_error(LOGERR, edit_line("(' NO SUCH CURRENT TABLE SPECIFIED, CURRENT TABLE NO. ',I3,' *** ')", {number}));
    }
  } else {
    print_block({"    NO CURRENT WILL BE SUPERIMPOSED ON THE SIMULATED SEASTATE."});
  }
  // LOAS words 6 and 7 are printed truncated and are not checked.
  print_block({"", "    THE ROTATION ANGLE BETWEEN THE THE SIMULATION COORDINATE SYSTEM",
               edit_line("('    AND THE STRUCTURE COORDINATE SYSTEM WILL BE =',F6.1)", {simloa(5)}), "",
               "    SAVING PARAMETERS FOR LOAD TIMESERIES:",
               edit_line("('    LOACON=',I2,'   MEMCON=',I2)", {truncated(simloa(6)), truncated(simloa(7))})});
}

void load_simulation(bool& LOGERR) {
  // A missing LOAS card is an error only when a SEAS card was read and ISFSAV is at most 2.
  const bool seas = counters().seas > 0;
  const std::int32_t ISFSAV = ANCTRL.ISFSAV;
  if (counters().loas <= 0) {
    if (seas && ISFSAV <= 2)
      summary_error(LOGERR, " CARD TYPE LOASIM MUST BE SPECIFIED WHEN LOAD SIMULATIONS IS TO BE PERFORMED ***");
    return;
  }
  // The heading is printed whenever LOAS cards exist, even if their values are not shown after it.
  PAGHED();
  section_heading("WAVE LOADS SIMULATION IN THE TIMEDOMAIN:");
  // Without a SEAS card or with ISFSAV above 3 only the heading appears.
  if (!seas || ISFSAV > 3) return;
  if (ISFSAV == 3) {
    print_block({"", "    INFORMATION ON CARD TYPE LOASIM IS IGNORED WITH PRESENT VALUE OF ISFSAV."});
    return;
  }
  load_simulation_values(LOGERR);
}

}  // namespace

void parametric_spectrum_lines(std::int32_t ISPECT) {
  if (ISPECT == 1) {
    print_block({"", "    WAVE SPECTRUM TYPE:   PIERSON-MOSKOWITZ WITH PARAMETERS:",
                 edit_line("('    HS=',F12.3,'   TZ=',F6.2)", {spec(1), spec(2)})});
    return;
  }
  print_block({"", "    WAVE SPECTRUM TYPE:   JONSWAP WITH PARAMETERS:",
               edit_line("('    HS=',F12.3,'  TZ=',F6.2,'   SIGMAA=',F6.4,'   SIGMAB=',F6.4,'   GAMMA=',F6.4)",
                         {spec(1), spec(2), or_default(spec(3), 0.07f), or_default(spec(4), 0.09f),
                          or_default(spec(6), 3.3f)})});
}

// Fills FRQ words 4 onward with NOMG evenly spaced values from word 2 to word 3, ends included;
// with no range wider than kSmall the list is left as read.
void space_frequency_list(std::int32_t NOMG) {
  auto& frq = INPTAB.FRQ;
  const float lower = frq[1];
  const float upper = frq[2];
  if (upper - lower <= kSmall || NOMG <= 0) return;
  // At most kFrequencies values are written, whatever NOMG is.
  const std::int32_t n = std::min(NOMG, kFrequencies);
  // A single frequency gets step 0 and sits at the lower limit.
  const float step = NOMG == 1 ? 0.0f : (upper - lower) / static_cast<float>(NOMG - 1);
  for (std::int32_t j = 0; j < n; ++j) frq[static_cast<std::size_t>(3 + j)] = lower + static_cast<float>(j) * step;
}

// Linear search of the current table numbers, truncated, with the stored count clamped to 0..50.
bool current_table_exists(std::int32_t number) {
  const std::int32_t tables = std::clamp(CURPRF.tables, 0, 50);
  for (std::int32_t t = 0; t < tables; ++t)
    if (truncated(CURPRF.numbers[static_cast<std::size_t>(t)]) == number) return true;
  return false;
}

// The sea state is printed only when SEAS cards exist; the load simulation part runs in every
// case, since it makes its own checks.
void simulated_sea_sections(bool& LOGERR) {
  if (counters().seas > 0) simulated_sea(LOGERR);
  load_simulation(LOGERR);
}

}  // namespace torvi
