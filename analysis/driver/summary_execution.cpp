// The execution summary SEXE81: mode, files, units, redefinitions, debug
// switches, initial load case and the special options.
#include <string>
#include <string_view>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/input_summaries.hpp"
#include "analysis/driver/summary_forms.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// The card counts of the data set, kept in MEMTAB.
const CardCounters& counters() { return MEMTAB.counters; }

// The 40-character name field with its padding trimmed off.
std::string name_text(const std::array<char, 40>& name) { return std::string(trim_text(text_view(name))); }

// At most five TITL lines fit the box. Each row is " *     " (7 characters) plus 72 title
// characters plus 13 blanks plus "*", which is 93 characters and as wide as the edge of one blank
// and 92 stars. LINCNT is given all lines + 2 rows before any of them is printed.
void title_box() {
  if (INPCNT.titl_cards <= 0) return;
  const std::int32_t lines = std::min(INPCNT.titl_cards, 5);
  const std::string edge = " " + std::string(92, '*');
  LINCNT(lines + 2);
  print_line(edge);
  for (std::int32_t n = 0; n < lines; ++n) {
    const std::string_view words(ANCTRL.title[static_cast<std::size_t>(n)].data(), 72);
    print_line(" *     " + std::string(words) + std::string(92 - 7 - 72, ' ') + "*");
  }
  print_line(edge);
}

void opening(bool LOGCHK) {
  PAGHED();
  title_box();
  print_block({"", "", ""});
  // The DATA CHECK heading appears only when LOGCHK is set.
  if (LOGCHK) print_block({" D A T A C H E C K   G I V E S   F O L L O W I N G"});
  print_block({" S U M M A R Y   O F   I N P U T   S P E C I F I C A T I O N S : "});
}

void interface_parameters(bool& LOGERR) {
  print_block({"    THE PROGRAM IS USED IN INTERFACE MODE WITH PARAMETERS:",
               edit_line("('    IGFSAV=',I3,'   ILFSAV=',I3,'   ISETOP=',I3)",
                         {ANCTRL.IGFSAV, ANCTRL.ILFSAV, ANCTRL.ISETOP})});
  // IGFSAV 1 is only warned about here, and settle_execution_words makes it 0 afterwards. IGFSAV 2
  // and any other nonzero value are errors.
  if (ANCTRL.IGFSAV == 1) {
    summary_warning(" THE VALUE OF IGFSAV IS SET TO ZERO", {"    GEOMETRY SAVE FILE NO LONGER AVAILABLE"});
  } else if (ANCTRL.IGFSAV == 2) {
    summary_error(LOGERR, " NOT POSSIBLE TO RESTORE GEOMETRY", {"    GEOMETRY SAVE FILE NO LONGER AVAILABLE"});
  } else if (ANCTRL.IGFSAV != 0) {
    summary_error(LOGERR, " THE VALUE OF IGFSAV IS MEANINGLESS *** ");
  }
  // Settling comes after the IGFSAV checks and the printed parameter line, so both see the value
  // as given. It comes before the ISETOP checks, so a given IGFSAV 1 is 0 there. With ISETOP 0 it
  // therefore takes the error branch.
  settle_execution_words();
  if (ANCTRL.ILFSAV != 0 && ANCTRL.ILFSAV != 1)
    summary_error(LOGERR, " THE VALUE OF ILFSAV IS MEANINGLESS *** ");
  // ISETOP below 0 is always an error. An IGFSAV above 1, meaningless values included, with ISETOP
  // set is only a warning. An IGFSAV of 0 after settling, with ISETOP 0, is an error.
  if (ANCTRL.ISETOP < 0) {
    // A superelement number below 1 names no model file (the model opening
    // would open an empty working database and find no model in it).
    summary_error(LOGERR, edit_line("(' THE VALUE OF ISETOP =',I8,' ON CARD MODE (RECORD EXEC) MUST BE GREATER "
                                    "THAN ZERO ***')",
                                    {ANCTRL.ISETOP}));
  } else if (ANCTRL.IGFSAV > 1 && ANCTRL.ISETOP > 0) {
    summary_warning(
        " THE VALUE OF ISETOP IS IGNORED WHEN THE GEOMETRY IS TO BE RESTORED FROM THE SAVEFILE ***");
  } else if (ANCTRL.IGFSAV <= 1 && ANCTRL.ISETOP == 0) {
    summary_error(LOGERR,
                  " THE VALUE OF ISETOP MUST BE SET WHEN THE GEOMETRY IS TO BE EXTRACTED FROM THE "
                  "INTERFACE FILE ***");
  }
}

void program_execution(bool& LOGERR) {
  section_heading("PROGRAM EXECUTION:");
  // Batch mode settles the words too, so every path through SEXE81 settles them exactly once
  // before the later sections read IGFSAV, FWAV and LCINI.
  if (ANCTRL.IMODE == 0) {
    print_block({"    THE PROGRAM IS USED IN BATCH MODE.",
                 edit_line("('    THE STRUCTURE IS DEFINED ON INPUT CARDS WITH ',I4,' NODES')",
                           {INPCNT.node_cards}),
                 edit_line("('    AND ',I4,' ELEMENTS OF ',I4,' VARIOUS DIAMETER CATEGORIES.')",
                           {INPCNT.memb_cards, INPCNT.diam_cards})});
    settle_execution_words();
    return;
  }
  interface_parameters(LOGERR);
}

void interface_file_names() {
  // The geometry is taken from the interface file when it is not to be restored and a superelement
  // is named. IGFSAV has been settled by now, so a given 1 reads as 0.
  const bool extracted = ANCTRL.IGFSAV < 2 && ANCTRL.ISETOP > 0;
  if (counters().fmod > 0) {
    if (extracted) {
      print_block({"    THE NAME WHICH WILL BE USED FOR THE DEFAULT PART OF",
                   "    THE INTERFACE FILE NAMES IS: " + name_text(ANCTRL.FMOD)});
    } else {
      print_block({"    FILE NAME FMOD IS IGNORED WHEN THE GEOMETRY IS NOT TO BE EXTRACTED FROM THE "
                   "INTERFACE FILE."});
    }
  } else if (extracted) {
    print_block({"    NO DEFAULT PART OF THE INTERFACE FILE NAMES"});
  }
  print_block({"    GEOMETRY WILL BE STORED ON TEMPORARY FILES DURING EXECUTION. "});
}

// With an FGEO card the action follows IGFSAV and shows the given name; without one, a save or
// restore uses the default name DHS020.
void geometry_save_file() {
  if (counters().fgeo > 0) {
    const std::string named = "    ON UNIT 20 WITH NAME " + name_text(ANCTRL.FGEO);
    if (ANCTRL.IGFSAV == 0)
      print_block({"    GEOMETRY WILL NEITHER BE SAVED OR RESTORED FILE NAME FGEO IS IGNORED. "});
    if (ANCTRL.IGFSAV == 1) print_block({"    THE GEOMETRY FILE WILL BE SAVED ON A SAVEFILE", named});
    if (ANCTRL.IGFSAV == 2) print_block({"    THE GEOMETRY FILE WILL BE RESTORED FROM A SAVEFILE", named});
    return;
  }
  if (ANCTRL.IGFSAV == 1)
    print_block({"    THE GEOMETRY FILE WILL BE SAVED ON A SAVEFILE ON UNIT 20 WITH DEFAULT FILE NAME "
                 "DHS020."});
  if (ANCTRL.IGFSAV == 2)
    print_block({"    THE GEOMETRY FILE WILL BE RESTORED FROM A SAVEFILE ON UNIT 20 WITH DEFAULT FILE "
                 "NAME DHS020."});
}

void loads_files() {
  // A FWAVE name without load saving is reported as ignored. With ILFSAV 1, the name shown is
  // FWAV, which settling has already copied from FMOD when no FWAVE card was given.
  if (counters().fwav > 0 && ANCTRL.ILFSAV == 0) {
    print_block({"    LOADS ARE NOT TO BE SAVED, FILE NAME FWAVE IS IGNORED. "});
    return;
  }
  if (ANCTRL.ILFSAV != 1) return;
  print_block({"    THE LOADS WILL BE SAVED ON ONE FILE FOR EACH SUPERELEMENT TYPE",
               "    THE NAME WHICH WILL BE USED FOR THE DEFAULT PART OF",
               "    THE LOAD FILE NAMES IS: " + name_text(ANCTRL.FWAV)});
}

void simulation_files() {
  // Reported only when SEAS cards are present. ISFSAV of 3 or less means the temporary file, and 1
  // or 3 also means the savefile on unit 24.
  if (counters().seas <= 0) return;
  if (ANCTRL.ISFSAV <= 3)
    print_block({"    THE SIMULATED WAVE KINEMATICS WILL BE STORED ON A TEMPORARY FILE DURING "
                 "EXECUTION."});
  if (ANCTRL.ISFSAV == 1 || ANCTRL.ISFSAV == 3)
    print_block({"    THE SIMULATED WAVE KINEMATICS WILL BE SAVED ON A SAVEFILE",
                 "    ON UNIT 24 WITH DEFAULT FILE NAME DHS024."});
}

void file_usage() {
  section_heading("FILE USEAGE:");
  // In batch mode none of the interface file sections apply, and any FMOD, FGEO or FWAVE names
  // given are reported as ignored.
  if (ANCTRL.IMODE == 0) {
    print_block({"    BATCH MODE EXECUTION, NO EXTERNAL FILES USED."});
    if (counters().fmod > 0 || counters().fgeo > 0 || counters().fwav > 0)
      print_block({"    FILE NAMES SPECIFIED ON CARD TYPES FMOD/FGEO/FWAVE IGNORED. "});
    return;
  }
  interface_file_names();
  geometry_save_file();
  loads_files();
  simulation_files();
}

void units(bool& LOGERR) {
  section_heading("UNITS:");
  // UNITS is read as the integer part of v + 0.1. 0 means basic units and 1 means user-defined.
  // Any other value is an error and the constants are not printed.
  const std::int32_t u = truncated(ANCTRL.UNITS);
  if (u == 0) {
    print_block({"    THE BASIC UNITS ARE: M, KG, SEC., AND ANGLES IN DEGREES."});
  } else if (u == 1) {
    print_block({"    THE UNITS ARE USER DEFINED:"});
  } else {
    summary_error(LOGERR, " THE VALUE OF UNITS IS MEANINGLESS ***");
    return;
  }
  // Each constant is printed as its label followed by an E10.4 field.
  auto constant = [](std::string_view label, float value) {
    return edit_line("(A,E10.4)", {label, value});
  };
  print_block({constant("    GRAVITY                   = ", ANCTRL.G),
               constant("    WATER SPECIFIC MASS       = ", ANCTRL.RO),
               constant("    WATER KINEMATIC VISCOSITY = ", ANCTRL.VISWAT),
               constant("    AIR SPECIFIC MASS         = ", ANCTRL.ROAIR),
               constant("    AIR KINEMATIC VISCOSITY   = ", ANCTRL.VISAIR)});
}

void redefinitions() {
  // Without EQVL cards there is no section. The rows are limited to kEqvlCards, and each stored
  // redefinition text is printed after ten blanks.
  if (PHSTAB.eqvl_cards <= 0) return;
  section_heading("KEYWORD/FORMAT REDEFINITION:");
  print_block({"    THE FOLLOWING CARD TYPES HAVE BEEN REDEFINED WITH NEW KEYWORDS/FORMATS:", "",
               "    DATASET   OLD KEYWORD   NEW KEYWORD   NEW FORMAT"});
  const std::int32_t n = std::min(PHSTAB.eqvl_cards, kEqvlCards);
  for (std::int32_t k = 0; k < n; ++k) {
    const auto& r = HYDWRD.redefinitions[static_cast<std::size_t>(k)];
    counted_line(std::string(10, ' ') + std::string(r.data(), r.size()));
  }
}

void debug_switches() {
  if (PHSTAB.dbug_cards <= 0) return;
  section_heading("DEBUGGING PRINTSWITCHES:   (FOR MAINTENANCE PURPOSES)");
  print_block({"    ISUB   IPRSW   IPRSW00   IPRSW01   IPRSW02   IPRSW03"});
  // One row per DBUG card, up to kDbugCards. Each of the six words is read as the integer part of
  // v + 0.1.
  const std::int32_t n = std::min(PHSTAB.dbug_cards, kDbugCards);
  for (std::int32_t r = 1; r <= n; ++r) {
    auto v = [r](std::int32_t c) { return truncated(PHSTAB.DBUG(r, c)); };
    counted_line(edit_line("(4X,I4,I8,4I10)", {v(1), v(2), v(3), v(4), v(5), v(6)}));
  }
}

void initial_load_case(bool& LOGERR) {
  section_heading("INITIAL LOADCASE NUMBER ON THE LOAD FILES :");
  // A positive LCINI from a LONO card is used for every superelement type, and a negative one is
  // an error. Zero, or no LONO card (settling then set LCINI to 0), gives the default.
  if (counters().lono > 0 && ANCTRL.LCINI > 0) {
    print_block({edit_line("('    IS USER DEFINED =',I8,' FOR ALL SUPERELEMENT TYPES')", {ANCTRL.LCINI})});
  } else if (counters().lono > 0 && ANCTRL.LCINI < 0) {
    plain_error(LOGERR, {edit_line("(' *** ERROR: THE INITIAL LOADCASE NUMBER = ',I8,"
                                   "'   MUST BE GREATER THAN ZERO ')",
                                   {ANCTRL.LCINI})});
  } else {
    print_block({"    WILL BE THE HIGHEST LOADCASE NUMBER ON THE FEM INTERFACE FILE + 1 FOR EACH "
                 "SUPERELEMENT TYPE"});
  }
}

// The option's own error when the kind of load calculation cannot use it.
void option_domain_error(bool& LOGERR, std::int32_t option, bool time_domain) {
  plain_error(LOGERR, {edit_line("(' *** ERROR: OPTION (',I1,') IS ONLY AVAILABLE FOR ANALYSIS')", {option}),
                       time_domain ? " IN THE TIME DOMAIN" : " IN THE FREQUENCY DOMAIN"});
}

void option_lines(std::int32_t option, std::int32_t value, bool& LOGERR) {
  // LOADFS selects the kind of load calculation. Option 1 needs kind 1 or 3 and is otherwise a
  // time-domain error. Options 3 and 4 need kind 2 and are otherwise a frequency-domain error. The
  // remaining options are printed without a check.
  const std::int32_t kind = ANCTRL.LOADFS;
  switch (option) {
    case 1:
      print_block({" (1)  ABSOLUTE VALUE OF VELOCITY USED IN DRAG FORMULA IN STEAD OF NORMAL VELOCITY "});
      if (kind != 1 && kind != 3) option_domain_error(LOGERR, 1, true);
      return;
    case 2:
      print_block({" (2)  ADDED MASS IS CALCULATED WITH AN ADDED MASS COEFFICIENT OF  1.0 ",
                   "      IN PLACE OF THE INERTIA COEFFICIENT MINUS 1.0,",
                   "      WHATEVER THE HYDRODYNAMIC COEFFICIENTS SPECIFIED"});
      return;
    case 3:
      print_block({" (3)  GLOBAL RESPONSE INTERFACE FILE IS REQUESTED"});
      if (kind != 2) option_domain_error(LOGERR, 3, false);
      return;
    case 4:
      print_block({" (4)  FORCES ARE CALCULATED ACCORDING TO MAC-CAMY AND FUCHS",
                   "      FOR VERTICAL MEMBERS WITH AN INERTIA COEFFICIENT CM = 0.0",
                   value == 2 ? "      = 2 THE FORCE IS IN PHASE WITH WAVE PARTICLE ACCELERATION"
                              : "      = 1 THE COMPUTED PHASE ANGLES ARE USED"});
      if (kind != 2) option_domain_error(LOGERR, 4, false);
      return;
    case 5: print_block({" (5)  WAVE KINEMATICS ARE WRITTEN TO LOAD FILE"}); return;
    case 6: print_block({" (6)  BUOYANCY CALCULATED WITH NON-HORIZONTAL WATERPLANE"}); return;
    case 7: print_block({" (7)  BUOYANCY OF STEEL  N O T  INCLUDED FOR FLOODED MEMBERS"}); return;
    case 8:
      print_block({" (8)  ACTUAL ENDS OF MEMBER IS USED AS END NODES, I.E. DO NOT TAKE ECCENTRICITIES "
                   "INTO ACCOUNT"});
      return;
    // Reached only for option 9, since special_options passes options 1 to 9.
    default:
      print_block({edit_line("(' (9)  SPECIAL MEMBER LOADS DEBUG PRINT (FOR API) SET TO ',I5)", {value})});
      return;
  }
}

void special_options(bool& LOGERR) {
  if (counters().opti <= 0) return;
  section_heading("SPECIAL OPTIONS INTENDED FOR COMPARATIVE STUDIES:");
  // OPTI holds nine words, one per option. A word of 0 leaves that option out of the summary.
  for (std::int32_t option = 1; option <= 9; ++option) {
    const std::int32_t value = MEMTAB.OPTI[static_cast<std::size_t>(option - 1)];
    if (value != 0) option_lines(option, value, LOGERR);
  }
}

}  // namespace

// In interface mode a given IGFSAV 1 becomes 0. In interface mode with ILFSAV 1 and no FWAVE card,
// FWAV takes the FMOD name. Without a LONO card LCINI becomes 0. Applying it again changes
// nothing.
void settle_execution_words() {
  if (ANCTRL.IMODE != 0 && ANCTRL.IGFSAV == 1) ANCTRL.IGFSAV = 0;
  if (ANCTRL.IMODE != 0 && counters().fwav <= 0 && ANCTRL.ILFSAV == 1) ANCTRL.FWAV = ANCTRL.FMOD;
  if (counters().lono <= 0) ANCTRL.LCINI = 0;
}

// The sections print in this order. LOGERR is only ever set true here, never cleared, so the
// caller's earlier errors survive.
void SEXE81(bool LOGCHK, bool& LOGERR) {
  trace_summary_entry("SEXE81", "    WITH INPUT PARAMETERS:,", LOGCHK);
  opening(LOGCHK);
  program_execution(LOGERR);
  file_usage();
  units(LOGERR);
  redefinitions();
  debug_switches();
  initial_load_case(LOGERR);
  special_options(LOGERR);
  trace_summary_exit("SEXE81", LOGERR);
}

}  // namespace torvi
