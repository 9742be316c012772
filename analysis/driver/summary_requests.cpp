// Sections of SLOA81 on print requests: member loads (MPRT), wave kinematics
// (KPRT), the NEWWAVE parameters with the user spectrum, and conductor loads.
#include <string>
#include <string_view>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/input_summaries.hpp"
#include "analysis/driver/load_summary_sections.hpp"
#include "analysis/driver/summary_forms.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// Prints the request sections that print_request_sections runs in order: member loads to print,
// wave-kinematics points, NEWWAVE parameters with an optional user spectrum, and a notice on
// conductor loads. Each section returns silently when its cards are absent. The member-load and
// kinematics sections depend on ANCTRL.LOADFS, and for member loads also on the LOAS count and
// SIMLOA[6]; when a request cannot be honoured they warn without touching LOGERR. The NEWWAVE
// section checks option values into LOGERR, after settle_newwave_gamma has set GAMMA to 1.0 for
// spectrum type 1.
const CardCounters& counters() { return MEMTAB.counters; }

// A sea state or step column: "ALL" for a value below 1.
std::string all_or_value(float v) {
  // The value is truncated first, so 0.0 or -3.0 prints "ALL" right-aligned in 12 columns, and 4.9
  // prints 4.
  const std::int32_t i = truncated(v);
  return i < 1 ? std::string(9, ' ') + "ALL" : edit_line("(I12)", {i});
}

void member_loads() {
  const std::int32_t rows = std::min(MEMTAB.mprt_cards, kMemberRangeRows);
  if (rows <= 0) return;
  PAGHED();
  section_heading("MEMBER LOADS TO BE PRINTED:");
  const bool simulated = counters().loas > 0;
  const std::int32_t memcon = truncated(INPTAB.SIMLOA[6]);
  // With LOAS cards, the listing goes ahead only when SIMLOA[6] truncates to 3. Any other value
  // warns and returns before the saved-histories note.
  if (simulated && memcon != 3) {
    summary_warning(" PRINTING SPECIFICATIONS ON CARD TYPE MPRT ARE IGNORED",
                    {"    WHEN PERFORMING TIMESIMULATIONS OF LOADS ***"});
    return;
  }
  const std::int32_t kind = ANCTRL.LOADFS;
  // LOADFS 2 titles the second column FREQUENCY INDEX, and 1 or 3 title it TIME/PHASE STEP. Other
  // values print no table, but the simulated note may still follow.
  if (kind == 1 || kind == 3 || kind == 2) {
    PagedList list(range_titles({{"FOR SEA", "STATE", ""},
                                 kind == 2 ? std::array<const char*, 3>{"FREQUENCY", "INDEX", ""}
                                           : std::array<const char*, 3>{"TIME/PHASE", "STEP", ""}}));
    list.start();
    for (std::int32_t r = 0; r < rows && kind > 0; ++r) {
      const auto k = static_cast<std::size_t>(r);
      const auto& t = MEMTAB.MPRT;
      const RangeEntry e{t.first[k], t.last[k], t.step[k], t.type[k], t.index[k], text_view(MEMTB2.mprt[k])};
      std::string line = range_columns(e, truncated, true);
      // The range text is fixed at 64 columns (4 + 5 × 12), so the two ALL-or-value columns line
      // up.
      line.resize(4 + 5 * 12, ' ');
      list.row(line + all_or_value(INPTAB.mprt_sea_state[k]) + all_or_value(INPTAB.mprt_step[k]));
    }
  }
  if (simulated)
    print_block({"", "    TIME HISTORIES FOR LOADS ON THESE MEMBERS WILL BE SAVED FOR LATER STATISTICAL ANALYSIS"});
}

void kinematics_points() {
  const std::int32_t points = std::min(counters().kprt, INPCNT.KPRT.kRows);
  if (points <= 0) return;
  section_heading("WAVE KINEMATICS TO BE PRINTED:");
  // Points are listed only when LOADFS is 1; every other value warns instead.
  if (ANCTRL.LOADFS != 1) {
    summary_warning(" PRINTING SPECIFICATIONS ON CARD TYPE KPRT ARE IGNORED WHEN PERFORMING",
                    {"    TIMESIMULATIONS OF LOADS IN A SHORT TERM SEASTATE OR FREQUENCY DOMAIN",
                     "    LOAD CALCULATIONS ***"});
    return;
  }
  PagedList list({"       POINT        X           Y           Z"});
  list.start();
  for (std::int32_t p = 1; p <= points; ++p) {
    list.row(edit_line("(1X,I8,3F12.3)", {p, INPCNT.KPRT(p, 1), INPCNT.KPRT(p, 2), INPCNT.KPRT(p, 3)}));
  }
}

// Returns a reference into DPTHTB.NEWW with 1-based k, so settle_newwave_gamma can write GAMMA
// through it.
float& neww(std::int32_t k) { return DPTHTB.NEWW[static_cast<std::size_t>(k - 1)]; }

// "label" padded to 28 columns, the value's name to 8, then "= ".
std::string neww_label(std::string_view label, std::string_view name) {
  std::string text = "    " + std::string(label);
  text.resize(4 + 28, ' ');
  text += name;
  // For example, "SPECTRUM TYPE" with "SPECTR" gives four spaces, the label padded to column 32,
  // the name padded to column 40, and then "= ".
  text.resize(4 + 28 + 8, ' ');
  return text + "= ";
}

// The word of an option value, or "*** ERROR" (LOGERR := true) for a value
// outside WORDS (indexed from FIRST).
std::string option_word(float value, std::int32_t first, std::initializer_list<const char*> words,
                        bool& LOGERR) {
  // The index is the rounded value minus first. For example, 2.0 with first 1 gives "JONSWAP",
  // while 2.0 with first 0 and two words falls outside the list, returns "*** ERROR" and sets
  // LOGERR.
  const std::int32_t v = rounded(value) - first;
  if (v >= 0 && v < static_cast<std::int32_t>(words.size())) return words.begin()[v];
  LOGERR = true;
  return "*** ERROR";
}

void user_spectrum(bool& LOGERR) {
  // Element 0 of OMEG and DENS holds each list's count; the ordinates start at element 1.
  const std::int32_t nomg = rounded(DPTHTB.OMEG[0]);
  const std::int32_t dens_nomg = rounded(DPTHTB.DENS[0]);
  LINCNT(-(nomg + 10));
  print_block({"", "    WAVE SPECTRUM TYPE:   USER SPECIFIED SPECTRUM DEFINED AS FOLLOWS:", "",
               edit_line("('       OMEGA    SPECTRUM ORDINATE      NOMG=',I2)", {nomg})});
  // The lists hold 61 ordinates after their counts; a larger count would read
  // past them.
  const std::int32_t stored = static_cast<std::int32_t>(DPTHTB.OMEG.size()) - 1;
  const std::int32_t lines = itrunc(DPTHTB.OMEG[0]);
  // An error is raised when either count is zero, the two counts differ, or the truncated count
  // exceeds the stored ordinates. Up to the smaller of the count and the capacity are still
  // printed.
  if (nomg == 0 || dens_nomg == 0 || nomg != dens_nomg || lines > stored) {
    summary_error(LOGERR, edit_line("('   NUMBER OF SPECTRUM ORDINATES =',I2,'                 IS "
                                    "DIFFERENT FROM NOMG OR MISSING')",
                                    {dens_nomg}));
  }
  for (std::int32_t k = 1; k <= std::min(lines, stored); ++k) {
    const auto i = static_cast<std::size_t>(k);
    counted_line(edit_line("(4X,F7.3,4X,G10.4)", {DPTHTB.OMEG[i], DPTHTB.DENS[i]}));
  }
}

void newwave_parameters(bool& LOGERR) {
  if (counters().neww <= 0) return;
  // GAMMA is settled before the checks and the printing, so type 1 prints 1.000 and never gets the
  // "not used" warning.
  settle_newwave_gamma();
  LINCNT(-18);
  section_heading("PARAMETERS FOR THE NEWWAVE COMPUTATION :");
  const std::int32_t spectrum = rounded(neww(1));
  const std::string spectr_word = option_word(neww(1), 1, {"P-M", "JONSWAP", "USER DEF"}, LOGERR);
  const std::string freez_word = option_word(neww(2), 0, {"FROZEN", "EVOLVING"}, LOGERR);
  std::string gamma_text;
  // JONSWAP (type 2) needs GAMMA of at least 1.0 and fails with LOGERR otherwise. Other types with
  // GAMMA above 1.0 get a warning only.
  if (spectrum == 2 && neww(3) < 1.0f) {
    gamma_text = "*** ERROR : GAMMA MUST BE >= 1.0";
    LOGERR = true;
  } else if (spectrum != 2 && neww(3) > 1.0f) {
    gamma_text = "*** WARNING : GAMMA IS NOT USED";
  }
  const std::string addep_word = option_word(neww(9), 0, {"OFF", "ON"}, LOGERR);
  auto line = [](std::string_view label, std::string_view name, std::string_view format, float v,
                 std::string_view after = {}) {
    // The option word or message is added after two spaces only when it is non-empty.
    return neww_label(label, name) + edit_line(format, {v}) + (after.empty() ? "" : "  " + std::string(after));
  };
  print_block({line("SPECTRUM TYPE", "SPECTR", "(F8.0)", neww(1), spectr_word),
               line("EVOLVING/FROZEN PROFILE", "FREEZ", "(F8.0)", neww(2), freez_word),
               line("JONSWAP PARAMETER", "GAMMA", "(F8.3)", neww(3), gamma_text),
               line("STRETCHING RELATIVE DEPTH", "DS/A", "(F8.3)", neww(4)),
               line("STRETCHING PARAMETER", "DELTA", "(F8.3)", neww(5)),
               line("DIRECTIONALITY", "SALPHA", "(F8.3)", neww(6)),
               line("DOPPLER SHIFT CURRENT VELO.", "US", "(F8.3)", neww(7)),
               line("COMMON PHASE SHIFT", "THETA", "(F8.3)", neww(8)),
               line("A/D DEPENDENCY OPTION", "ADDEP", "(F8.0)", neww(9), addep_word),
               line("A/D DEPENDENCY PRINT", "ADPRI", "(F8.0)", neww(10)),
               line("HORISONTAL SHIFT", "OFFSET", "(E12.3)", neww(11))});
  // The user spectrum table is printed only for spectrum type 3.
  if (spectrum == 3) user_spectrum(LOGERR);
  if (ANCTRL.api_switch > 0) {
    summary_warning(" THE NEWWAVE OPTION HAS NOT BEEN",
                    {"    VERIFIED IN COMBINATION WITH THE API", "    COMMAND. THE USER SHOULD THEREFORE",
                     "    VALIDATE THE RESULTS CAREFULLY."});
  }
}

void conductor_loads() {
  if (CURPRF.cprt_cards <= 0) return;
  section_heading("CONDUCTOR LOADS TO BE PRINTED:");
  print_block({"    CONDUCTORS CANNOT BE TREATED IN PRESENT VERSION OF TORVI. "});
}

}  // namespace

void settle_newwave_gamma() {
  // Also acts when called on its own, so NEWWAVE type 1 always carries GAMMA = 1.0 once this has
  // run.
  if (MEMTAB.counters.neww > 0 && rounded(neww(1)) == 1) neww(3) = 1.0f;
}

void print_request_sections(bool& LOGERR) {
  member_loads();
  kinematics_points();
  newwave_parameters(LOGERR);
  conductor_loads();
}

}  // namespace torvi
