// The hydrodynamic input summary run on small card files: every check of the
// coefficient, marine growth, member, priority, added mass, air drag and
// kinematics factor sections, the priority list the load phase reads and the
// added-mass switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/driver/summary_hydrodynamic.hpp"
#include "card_run.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {
namespace {

using test::card;
using test::CardRun;
using test::layout;

// CDRG or CMAS: the function identifier in columns 6-10, then roughness and
// pairs in fields of 10.
std::string table_card(const std::string& key, const std::string& ctid,
                       std::initializer_list<std::string> values) {
  // The identifier is laid out in a five-column field after the keyword. The last character of
  // that line is then dropped so the table values can be appended to it, and the function ends the
  // line with one newline of its own.
  std::string line = layout(key, 5, {{5, ctid}});
  line.pop_back();
  // Each value is right-justified in a field of 10. For example, "0.7" gets seven leading spaces
  // and "100000." gets three, so {"0.", "100000.", "0.7"} becomes roughness, argument and
  // coefficient as three consecutive fields of 10.
  for (const std::string& v : values) line += std::string(10 - v.size(), ' ') + v;
  return line + "\n";
}
// MGRW: Z1, Z2, HMGRW, HROUGH, INFLG in fields of 10, IMEM and GRWFAC in 5.
std::string mgrw(const std::string& z1, const std::string& z2, const std::string& hrough,
                 const std::string& inflg, const std::string& imem) {
  // HMGRW is fixed at 0.05 and GRWFAC at 1., which is why the
  // GrowthRoughnessIgnoredByZeroRoughnessTables row reads 0.050 and 1.0000. Callers vary only the
  // depth range, HROUGH, INFLG and IMEM. In that case only the middle card has INFLG 1., and the
  // summary counts 1 of the 3 ranges as including growth in inertia forces.
  return layout("MGRW", 10,
                {{10, z1}, {10, z2}, {10, "0.05"}, {10, hrough}, {10, inflg}, {5, imem}, {5, "1."}});
}

// This is a GEOM data set shared by every run. It holds two NODE cards that differ only in their
// last value (0. and 40.), one MEMB card naming both nodes, and one DIAM card.
const std::string kStructure = "GEOM\n" + card("NODE", {"1.", "0.", "0.", "0."}) +
                               card("NODE", {"2.", "0.", "0.", "40."}) +
                               card("MEMB", {"1.", "1.", "2.", "1."}) +
                               card("DIAM", {"1.", "1.0"});
// A single water depth. The mass cases add a second DPTH card after it to draw the warning that
// more than one depth has been specified.
const std::string kDepth = card("DPTH", {"50."});
// One sea state in fixed columns. Together with kDepth it forms the LOAD data set of every case
// whose load text is empty.
const std::string kAirySea =
    "SEA    1.1   0.  10.       12.        0.        0.        1.       12.        0.\n";
// API with its first value 1. and the rest 0.. The API cases that change the second and fourth
// values show how those values select the wake-angle and current wording.
const std::string kApi = "API          1.   0.   0.   0.\n";
// Function identifier 1. makes the summary print the table's argument under RN, and identifier 2.
// under KC. Each of these four constants holds one row: roughness 0., argument 100000. or 10., and
// coefficient 0.7 for drag or 2.0 for inertia.
const std::string kRnDrag = table_card("CDRG", "1.", {"0.", "100000.", "0.7"});
const std::string kRnInertia = table_card("CMAS", "1.", {"0.", "100000.", "2.0"});
const std::string kKcDrag = table_card("CDRG", "2.", {"0.", "10.", "0.7"});
const std::string kKcInertia = table_card("CMAS", "2.", {"0.", "10.", "2.0"});
// One depth-table card that the summary prints as 0.000 100.000 0.700 0.000 2.000. Most cases add
// it so that coefficients are given and the no-coefficient warning stays away.
const std::string kCoef = card("COEF", {"0.", "100.", "0.7", "0.", "2.0"});
// A TORV MODE card. Every case that expects the longitudinal drag warning, which speaks of the
// loads interface files, puts this card in TORV.
const std::string kLoadsFiles = card("MODE", {"0.", "1.", "0."});
// A TORV CONS card with value 1.. With it in TORV, the Reynolds tables of
// ReynoldsTablesNeedTheViscosityInUserUnits draw the viscosity error.
const std::string kUserUnits = card("CONS", {"1."});
// Used twice before SEAS in the KC calm-sea case, where the calm-sea conflict is expected once for
// each of the two sea states.
const std::string kCalmSeaWithCurrent =
    "SEA    9.   1.   0.        0.        0.        0.        1.        1.        0.\n";

// The member columns: member (or set name), through member, by step of,
// superelement type, actual superelement index.
std::string members(const std::string& first, const std::string& last, const std::string& step,
                    const std::string& type, const std::string& index) {
  // Right-justifies S in W columns. After four leading spaces, the widths 12, 10, 10, 14 and 15
  // give the member table's columns, and empty strings stand for columns the summary leaves blank.
  auto r = [](const std::string& s, std::size_t w) { return std::string(w - s.size(), ' ') + s; };
  return "    " + r(first, 12) + r(last, 10) + r(step, 10) + r(type, 14) + r(index, 15);
}

// A row of the priority table: option, CPRI word, priority and YES/NO/---.
std::string priority_row(std::string option, std::string word, char priority,
                         const std::string& given) {
  // The option is padded to 24 columns and the CPRI word to 10, so a row matches the summary
  // exactly. For example, priority_row("API", "API", '1', "YES") gives the API row with priority
  // 1.
  option.resize(24, ' ');
  word.resize(10, ' ');
  return "    " + option + "     " + word + "           " + priority + "     " + given;
}

// The longitudinal warning spans two summary lines. Cases list both constants in order, with the
// blank lines the summary prints around them.
const std::string kLongitudinal1 = " *** WARNING : LONGITUDINAL DRAG COEFFICIENT DEFINED";
const std::string kLongitudinal2 =
    "               LONGITUDINAL DRAG FORCES ARE NOT TRANSFERRED TO THE LOADS INTERFACE FILES";
// The conflict heading precedes each conflict's own second line, so a case lists it once per
// conflict. in_order then needs a separate summary line for each occurrence.
const std::string kConflict = "    *** ERROR: INPUT SPECIFICATIONS IN CONFLICT.";
// The text stops where the summary line ends. Its continuation line is listed on its own in
// OnlyDirectionalCoefficients.
const std::string kAxes =
    " *** WARNING: DIRECTIONAL DEPENDENT COEFFICIENTS GIVEN THROUGH THE TORVI ANALYSIS CONTROL "
    "DATA, MUST BE";

// One card file and what its hydrodynamic summary must and must not print. When error is false,
// the test instead requires that no summary line holds "*** ERROR".
struct Case {
  const char* name;
  std::string torv;  // cards of data set TORV after CHCK
  std::string hydr;
  std::string load;                   // empty: one depth and one Airy wave
  std::vector<std::string> expected;  // lines of the summary, in this order
  std::vector<std::string> absent;    // texts that no line of the summary holds
  bool error;                         // the summary sets the input-error flag
};

// The hydrodynamic summary: from its first heading to the load summary.
std::vector<std::string> hydrodynamic_lines(const std::vector<std::string>& lines) {
  // Collects the lines from the coefficients heading (included) up to, but not including, the
  // moment reference heading. An input whose output never reaches the heading yields an empty
  // vector.
  std::vector<std::string> part;
  bool inside = false;
  for (const std::string& line : lines) {
    if (line == " HYDRODYNAMIC COEFFICIENTS:") inside = true;
    // This is checked before the push, so the stopping line is left out. If that line came before
    // the heading, the result would still be empty.
    if (line == " MOMENT REFERENCE POINT:") break;
    if (inside) part.push_back(line);
  }
  return part;
}

// True when EXPECTED appear in LINES in this order (others may lie between).
bool in_order(const std::vector<std::string>& lines, const std::vector<std::string>& expected,
              std::string& missing) {
  // Each search starts just after the previous match. A text expected twice, such as kConflict,
  // therefore needs two separate lines, and empty strings match successive blank lines in turn.
  auto at = lines.begin();
  for (const std::string& want : expected) {
    at = std::find(at, lines.end(), want);
    if (at == lines.end()) {
      // Only the first expected text that is not found is reported; the texts after it are not
      // searched for.
      missing = want;
      return false;
    }
    ++at;
  }
  return true;
}

// The first test runs each case on its own card file, and the case name is shown through
// SCOPED_TRACE when a check fails.
std::vector<Case> cases() {
  return {
      {"ApiWithWakeAngleFromVertical",
       "",
       "API         -1.   0.  20.  -1.\n",
       "",
       {"    DRAG AND INERTIA COEFFICIENTS ARE CALCULATED  ACCORDING TO API RP 2A-WSD.", "", "",
        "    DOPPLER EFFECTS ARE NEGLECTED.",
        "    COEFFICIENTS FOR MEMBERS WITHIN 20. DEGREES OF THE VERTICAL ARE ADJUSTED FOR WAKE "
        "ENCOUNTER EFFECTS.",
        "    THE WAKE ENCOUNTER AMPLIFICATION FACTOR IS NOT ADJUSTED DUE TO CURRENT.",
        " DEFINITION OF SPECIAL API MEMBERS:", "    NO SPECIAL API MEMBERS HAVE BEEN DEFINED."},
       {"HAVE NOT BEEN SPECIFIED"},
       false},
      {"ApiWithWakeInOrbitalPlane",
       "",
       "API          1.   1.   0.   0.\n",
       "",
       {"    COEFFICIENTS FOR MEMBERS WITHIN 15. DEGREES OF THE WAVEKINEMATIC\x92"
        "S ORBITAL PLAN ARE ADJUSTED FOR WAKE ENCOUNTER EFFECTS."},
       {"DOPPLER", "AMPLIFICATION"},
       false},
      {"ApiWithoutWakeIgnoresCurrentOption",
       "",
       "API          1.  -1.   0.  -1.\n",
       "",
       {"    COEFFICIENTS ARE NOT ADJUSTED FOR  WAKE ENCOUNTER EFFECTS."},
       {"AMPLIFICATION"},
       false},
      {"ApiWithTablesAndSimulation",
       "",
       kApi + kRnDrag + kRnInertia,
       kDepth + card("SEAS", {}),
       {kConflict, "               DO NOT USE CDRG COMBINED WITH API ***", kConflict,
        "               DO NOT USE CMAS COMBINED WITH API ***",
        "    *** ERROR: THE API COMMAND IS ONLY APPLICABLE FOR DETERMINISTIC WAVE LOAD ANALYSIS "
        "***"},
       {},
       true},
      {"DepthTableExponentRowAndLongitudinalWarning",
       kLoadsFiles,
       card("COEF", {"-2.0E6", "0.", "0.7", "0.1", "2.0"}) + kCoef,
       "",
       {"    DRAG AND INERTIA COEFFICIENTS AS FUNCTION OF DEPTH ARE GIVEN BY:",
        "                  -0.2000E+07 0.0000E+00 0.7000E+00 0.1000E+00 0.2000E+01",
        "                        0.000    100.000      0.700      0.000      2.000", "",
        kLongitudinal1, kLongitudinal2, ""},
       {},
       false},
      {"DiameterTableWithoutTheEmptyLastRow",
       "",
       card("CDIA", {"1.0", "0.7", "2.0"}),
       "",
       {"    DRAG AND INERTIA COEFFICIENTS AS FUNCTION OF MEMBER DIAMETER ARE GIVEN BY:",
        "    MEMBER DIAMETER     CDN        CMN", "           1.000       0.700       2.000"},
       {"       0.000       0.000       0.000"},
       false},
      {"ReynoldsTablesNeedTheViscosityInUserUnits",
       kUserUnits,
       kRnDrag + kRnInertia,
       "",
       {"    DRAG COEFFICIENTS AS FUNCTION OF ROUGHNESS COEFFICIENT AND REYNOLDSNUMBER ARE GIVEN "
        "BY:",
        "", "    ROUGHNUM      RN       CDN", "", "      0.0000  1.00E+05   0.700",
        "    *** ERROR: FLUID KINEMATIC VISCOSITY MUST BE SPECIFIED WHEN COEFFICIENTS",
        "               ARE SPECIFIED AS FUNCTION OF REYNOLDS NUMBER ***",
        "    INERTIA COEFFICIENTS AS FUNCTION OF ROUGHNESS COEFFICIENT AND REYNOLDSNUMBER ARE "
        "GIVEN "
        "BY:",
        "    ROUGHNUM      RN        CMN", "      0.0000  1.00E+05   2.000",
        "    *** ERROR: FLUID KINEMATIC VISCOSITY MUST BE SPECIFIED WHEN COEFFICIENTS"},
       {"MISSING", "ROUGHNUM=0", "CONFLICT"},
       true},
      {"KcDragTableOutOfRangeAndInertiaMissing",
       "",
       table_card("CDRG", "2.", {"0.", "1500.", "0.7", "10.", "0.7"}),
       "",
       {"    DRAG COEFFICIENTS AS FUNCTION OF ROUGHNESS COEFFICIENT AND KEULEGAN-CARPENTER NUMBER "
        "ARE "
        "GIVEN BY:",
        "    ROUGHNUM      KC       CDN", "      0.0000      10.0   0.700",
        "      0.0000     *****   0.700",
        "    *** WARNING: ROUGHNUM AND/OR RN-VALUE OUTSIDE  NORMAL RANGE ***",
        "    *** ERROR:SPECIFICATION OF INERTIA COEEFICIENTS AS FUNCTION OF KEULEGAN-CARPENTER "
        "NUMBER ARE MISSING ***"},
       {},
       true},
      {"ReynoldsDragWithoutInertia",
       "",
       kRnDrag,
       "",
       {"    *** ERROR:SPECIFICATION OF INERTIA COEFFICIENTS AS FUNCTION OF REYNOLDSNUMBER ARE "
        "MISSING ***"},
       {"VISCOSITY"},
       true},
      {"ReynoldsInertiaWithoutDrag",
       "",
       kRnInertia,
       "",
       {"    *** ERROR: SPECIFICATION OF DRAG COEFFICIENTS AS FUNCTION OF REYNOLDSNUMBER ARE "
        "MISSING ***"},
       {},
       true},
      {"KcInertiaWithoutDrag",
       "",
       kKcInertia,
       "",
       {"    INERTIA COEFFICIENTS AS FUNCTION OF ROUGHNESS COEFFICIENT AND KEULEGAN-CARPENTER "
        "NUMBER "
        "ARE GIVEN BY:",
        "    ROUGHNUM      KC       CMN", "      0.0000      10.0   2.000",
        "    *** ERROR: SPECIFICATION OF DRAG COEFFICIENTS AS FUNCTION OF KEULEGAN-CARPENTER "
        "NUMBER "
        "ARE MISSING ***"},
       {},
       true},
      {"MixedArgumentsConflictWithoutTables",
       "",
       kRnDrag + table_card("CDRG", "2.", {"0.", "20.", "0.6"}) + kRnInertia +
           table_card("CMAS", "2.", {"0.", "20.", "1.8"}),
       "",
       {kConflict,
        "               CDN AS FUNCTION OF BOTH REYNOLDS NUMBER AND KEULEGAN CARPENTER NUMBER ARE "
        "SPECIFIED ***",
        kConflict,
        "               CMN AS FUNCTION OF BOTH REYNOLDS NUMBER AND KEULEGAN CARPENTER NUMBER ARE "
        "SPECIFIED ***"},
       {"ROUGHNUM", "CTID IS NOT EQUAL", "MISSING"},
       true},
      {"NegativeRoughnessSortedBeforeZero",
       "",
       kRnDrag + table_card("CDRG", "1.", {"-0.05", "100000.", "0.8"}) + kRnInertia +
           table_card("CMAS", "1.", {"-0.05", "100000.", "2.1"}),
       "",
       {"      -.0500  1.00E+05   0.800",
        "    *** ERROR: CDRG-TABLE FOR ROUGHNUM=0 MUST BE THE FIRST TABLE SPECIFIED ***",
        "    *** ERROR: CMAS-TABLE FOR ROUGHNUM=0 MUST BE THE FIRST TABLE SPECIFIED ***"},
       {"NO ROUGHNUM=0"},
       true},
      {"NoZeroRoughnessTable",
       "",
       table_card("CDRG", "1.", {"0.05", "100000.", "0.7"}) +
           table_card("CMAS", "1.", {"0.05", "100000.", "2.0"}),
       "",
       {"    *** ERROR: NO ROUGHNUM=0 IS SPECIFIED TO USE WITH HROUGH=0 ***",
        "    *** ERROR: NO ROUGHNUM=0 IS SPECIFIED TO USE WITH HROUGH=0 ***"},
       {"WILL BE IGNORED"},
       true},
      {"RoughTablesIgnoredWithoutGrowthRoughness",
       "",
       kRnDrag + table_card("CDRG", "1.", {"0.05", "100000.", "0.9"}) + kRnInertia +
           table_card("CMAS", "1.", {"0.05", "100000.", "2.2"}) +
           mgrw("0.", "10.", "0.", "0.", "1."),
       "",
       {"    *** WARNING: CDRG-TABLES FOR NONZERO ROUGHNUM WILL BE IGNORED BECAUSE NO NONZERO",
        "                 HROUGH-VALUES HAVE BEEN SPECIFIED ON CARD TYPE MGRW ***", "",
        "    *** WARNING: CMAS-TABLES FOR NONZERO ROUGHNUM WILL BE IGNORED BECAUSE NO NONZERO"},
       {},
       false},
      {"CrossChecksOfDragAndInertiaTables",
       "",
       kRnDrag + kKcInertia + card("CDIA", {"1.0", "0.7", "2.0"}),
       kDepth + layout("SEAF", 6, {{4, "1."}}),
       {kConflict,
        "               FUNCTION IDENTIFIER CTID IS NOT EQUAL FOR DRAG AND INERTIA COEFFICIENT "
        "SPECIFICATION ***",
        kConflict,
        "               CDN AND CMN AS FUNCTION OF BOTH KC/RN-NUMBER AND MEMBER DIAMETER IS "
        "SPECIFIED ***",
        kConflict,
        "               REYNOLDS OR KEULEGAN CARPENTER NUMBER DEPENDENCE OF HYDRODYNAMIC "
        "COEFFICIENTS",
        "               IS NOT APPLICABLE FOR FREQUENCY DOMAIN CALCULATIONS WITH EQUIVALENT "
        "LINEARIZATION ***"},
       {"TIMESIMULATIONS"},
       true},
      {"KcTablesInCalmSeaWithCurrentOncePerSeaState",
       "",
       kKcDrag + kKcInertia,
       kDepth + kCalmSeaWithCurrent + kCalmSeaWithCurrent + card("SEAS", {}),
       {kConflict, "               KEULEGAN-CARPENTER NUMBER DEPENDENCE IS NOT APPLICABLE",
        "               IN CALM SEA CONDITIONS WITH CURRENT ***", kConflict,
        "               KEULEGAN-CARPENTER NUMBER DEPENDENCE IS NOT APPLICABLE", kConflict,
        "               REYNOLDS OR KEULEGAN CARPENTER NUMBER DEPENDENCE OF",
        "               HYDRODYNAMIC COEFFICIENTS IS NOT APPLICABLE FOR TIMESIMULATIONS ***"},
       {},
       true},
      {"NoCoefficientCards",
       "",
       "",
       "",
       {"    *** WARNING: HYDRODYNAMIC COEFFICIENTS HAVE NOT BEEN SPECIFIED BY THE TORVI ANALYSIS",
        "                 CONTROL DATA. ENSURE THAT THE COEFFICIENTS ARE SPECIFIED ON THE ZEPLO "
        "INTERFACE FILE ***",
        "    THE PRIORITY HIERARCHY IS  N O T  MODIFED. DEFAULT HIERARCHY WILL BE USED.",
        "    CALCULATED ADDED MASS IS  N O T  TRANSFERRED"},
       {"DEFINITION OF SPECIAL API MEMBERS", "DAMPING IS", "AIR DRAG", "KINEMATICS ADJUSTMENT"},
       false},
      {"OnlyDirectionalCoefficients",
       "",
       layout("CDIR", 5,
              {{5, "3."},
               {5, "0."},
               {5, "0."},
               {5, "1."},
               {5, "0."},
               {5, "1."},
               {5, "0."},
               {5, "1."},
               {5, "2."},
               {5, "0."},
               {5, "2."}}),
       "",
       {"    *** WARNING: HYDRODYNAMIC COEFFICIENTS ARE ONLY SPECIFIED ON CARD TYPE SPEC/CDIR "
        "THROUGH THE",
        "                 TORVI ANALYSIS CONTROL DATA. BE SURE THAT ANY LACKING INFORMATION IS "
        "GIVEN "
        "ON THE",
        "                 ZEPLO INTERFACE FILE ***", "", kAxes,
        "              HAVING CREATED THE MODEL.",
        "    THE FOLLOWING MEMBERS HAVE BEEN DEFINED WITH DIRECTIONAL HYDRODYNAMIC COEFFICIENTS",
        members("3", "", "", "1", "1") + "  1.000  0.000  1.000  2.000  0.000  2.000",
        priority_row("DIRECTIONAL", "CDIR", '1', "YES")},
       {"HAVE NOT BEEN SPECIFIED", "LONGITUDINAL"},
       false},
      {"SpecialApiMembersListedAndRefused",
       "",
       kApi + "APIM         1.        5.        8.   1.   1.   1.   1.   1. 0.80 0.10 2.00 0.20\n",
       "",
       {" DEFINITION OF SPECIAL API MEMBERS:",
        "    THE FOLLOWING SPECIAL API MEMBERS HAVE BEEN DEFINED:",
        members("5", "8", "1", "1", "1") + "     1     1  0.800  0.100  2.000  0.200",
        "    *** ERROR: APIMEM IS NOT IMPLEMENTED ***"},
       {},
       true},
      {"SpecialApiMembersRefusedWithoutApi",
       "",
       "APIM         1.        5.        8.   1.   1.   1.   1.   1. 0.80 0.10 2.00 0.20\n",
       "",
       {"    *** ERROR: APIMEM IS NOT IMPLEMENTED ***"},
       {"DEFINITION OF SPECIAL API MEMBERS"},
       true},
      {"GrowthRoughnessIgnoredByZeroRoughnessTables",
       "",
       kCoef + kRnDrag + kRnInertia + mgrw("0.", "10.", "0.", "0.", "1.") +
           mgrw("10.", "20.", "0.02", "1.", "1.") + mgrw("20.", "30.", "0.", "0.", "1."),
       "",
       {"    MARINE GROWTH AND ROUGHNESS IS SPECIFIED IN THE FOLLOWING DEPTH RANGES:",
        std::string(23, ' ') +
            "10.000      20.000       0.050       0.020        1       1   1.0000",
        "    *** WARNING: NONZERO HROUGH VALUES WILL BE IGNORED IN DRAGFORCE CALCULATIONS AS NO "
        "NONZERO",
        "                 ROUGHNUM VALUES IS SPECIFIED IN CDRG-TABLE ***",
        "    *** WARNING: NONZERO HROUGH VALUES WILL BE IGNORED IN INERTIA FORCE CALCULATIONS AS "
        "NO "
        "NONZERO",
        "                 ROUGHNUM VALUES IS SPECIFIED IN CMAS-TABLE ***",
        "    MARINE GROWTH IS INCLUDED IN INERTIA FORCES FOR  1 DEPTHRANGES / INTERPOLATION POINTS",
        "    OUT OF THE  3 DEPTHRANGES / POINTS DEFINED."},
       {"NOT TAKEN INTO ACCOUNT"},
       false},
      {"GrowthByMembersWithUnknownAndIllegalIndex",
       "",
       kCoef + mgrw("0.", "10.", "0.", "0.", "1.") + mgrw("10.", "20.", "0.", "0.", "2.") +
           layout("MEMG", 10,
                  {{10, "10."}, {10, "20."}, {10, "0."}, {5, "1."}, {5, "0."}, {5, "4."}}) +
           layout("MEMG", 10, {{30, "PILES"}, {5, "2."}, {5, "3."}, {5, "0.4"}}),
       "",
       {"    MARINE GROWTH IS NOT INCLUDED IN INERTIA FORCE CALCULATION.",
        "    INDIVIDUAL MARINE GROWTH AND ROUGHNESS ARE SPECIFIED FOR THE FOLLOWING MEMBERS:",
        "    *** ERROR: MGRW CARD WITH IMEM=    4 DO NOT EXISTS",
        members("10", "20", "1", "1", "1") + "      4", "    *** ERROR: IMEM=0 IS AN ILLEGAL VALUE",
        members("PILES   ", "", "", "2", "3") + "      0"},
       {"NOT TAKEN INTO ACCOUNT"},
       true},
      {"SpecialMembersRetainedDiameterAndLongitudinalWarning",
       kLoadsFiles,
       kCoef + layout("SPEC", 5,
                      {{5, "7."},
                       {5, "0."},
                       {5, "0."},
                       {5, "1."},
                       {5, "0."},
                       {10, "-1."},
                       {10, "0.8"},
                       {10, "-1."},
                       {10, "2.0"},
                       {10, "0.5"}}),
       "",
       {members("7", "", "", "1", "1") + "  RETAINED    0.800 -1.000  2.000  0.500", "",
        kLongitudinal1, kLongitudinal2, "", "", priority_row("INDIVIDUAL", "SPEC", '2', "YES")},
       {},
       false},
      {"DirectionalMembersLongitudinalWarning",
       kLoadsFiles,
       kCoef + layout("CDIR", 5,
                      {{5, "3."},
                       {5, "4."},
                       {5, "0."},
                       {5, "1."},
                       {5, "0."},
                       {5, "1."},
                       {5, "0."},
                       {5, "1."},
                       {5, "2."},
                       {5, "0.5"},
                       {5, "2."}}),
       "",
       {kAxes, members("3", "4", "1", "1", "1") + "  1.000  0.000  1.000  2.000  0.500  2.000", "",
        kLongitudinal1, kLongitudinal2},
       {},
       false},
      {"PriorityWordsCoefThenApi",
       "",
       kApi + kCoef + "CPRI      COEF\nCPRI      API\n",
       "",
       {"    THE PRIORITY HIERARCHY IS MODIFED.",
        priority_row("INPUT INTERFACE FILE", "FEM", '6', "---"),
        priority_row("DIAMETER", "FUNC", '5', "NO"), priority_row("KC. NUMBER", "FUNC", '5', "NO"),
        priority_row("RN. NUMBER", "FUNC", '5', "NO"),
        priority_row("INDIVIDUAL", "SPEC", '4', "NO"),
        priority_row("DIRECTIONAL", "CDIR", '3', "NO"),
        priority_row("VERTICAL POSITION", "COEF", '2', "YES"),
        priority_row("API", "API", '1', "YES")},
       {"ILLEGAL TYPE"},
       false},
      {"IllegalPriorityWordsLeaveTheList",
       "",
       kCoef + kRnDrag + kRnInertia + card("CDIA", {"1.0", "0.7", "2.0"}) +
           "CPRI      coef\nCPRI      CDIR\nCPRI      DIAM\n",
       "",
       {"", " *** ERROR: ILLEGAL TYPE ON CARD CPRI : coef", "", "",
        " *** ERROR: ILLEGAL TYPE ON CARD CPRI : DIAM", "",
        "    THE PRIORITY HIERARCHY IS MODIFED.", priority_row("API", "API", '5', "NO"),
        priority_row("DIAMETER", "FUNC", '3', "YES"), priority_row("KC. NUMBER", "FUNC", '3', "NO"),
        priority_row("RN. NUMBER", "FUNC", '3', "YES"),
        priority_row("DIRECTIONAL", "CDIR", '1', "NO")},
       {},
       true},
      {"IllegalMassSwitchesAfterTheDepthWarning",
       "",
       kCoef + card("MASS", {"3.", "2."}),
       kDepth + card("DPTH", {"60."}) + kAirySea,
       {" TRANSFER OF ADDED MASS AND/OR DAMPING FOR DYNAMIC STRUCTURAL ANALYSIS :", "",
        " *** WARNING: MORE THAN ONE DEPTH HAS BEEN SPECIFIED. ONLY ADDED MASS AND/OR DAMPING FROM "
        "THE FIRST",
        "              DEPTH SPECIFIED WILL BE WRITTEN TO THE LOADS INTERFACE FILE", "",
        " *** ERROR : ILLEGAL VALUE OF IMASS : IMASS =     3", "",
        " *** ERROR : ILLEGAL VALUE OF IDAMP : IDAMP =     2"},
       {},
       true},
      {"MassWithInternalWaterAndDamping",
       "",
       kCoef + card("MASS", {"2.", "1."}),
       "",
       {"    CALCULATED ADDED MASS IS TRANSFERRED, INCLUDING",
        "    THE CONTRIBUTION FROM INTERNAL WATER IN FLOODED",
        "    MEMBERS ( BELOW STILL WATER LEVEL )", "    CALCULATED DAMPING IS TRANSFERRED"},
       {"MORE THAN ONE DEPTH"},
       false},
      {"AirDragTableChecksAndMembers",
       "",
       kCoef +
           layout("CDWR", 10,
                  {{10, "100000."},
                   {5, "0.7"},
                   {5, "0."},
                   {5, "0.6"},
                   {10, "100000."},
                   {5, "0.7"},
                   {5, "0."},
                   {5, "0.6"}}) +
           layout("CDWR", 10,
                  {{10, "200000."},
                   {5, "0.7"},
                   {5, "0."},
                   {5, "0.6"},
                   {10, "-1."},
                   {5, "-0.5"},
                   {5, "0."},
                   {5, "0.6"}}) +
           layout("CDWN", 10,
                  {{10, "5."},
                   {10, "0."},
                   {10, "0."},
                   {5, "1."},
                   {5, "0."},
                   {5, "0.8"},
                   {5, "0."},
                   {5, "0.9"}}),
       "",
       {" AIR DRAG COEFFICIENTS:", kAxes,
        "    AIR DRAG COEFFICIENTS AS A FUNTION OF REYNOLDS NUMBER ARE GIVEN BY:",
        "            RN       CDX             CDZ",
        "    *** ERROR: NEGATIVE REYNOLDS NUMBER SPECIFIED ***",
        "    *** ERROR: NEGATIVE AIR DRAG COEFFICIENT  SPECIFIED ***",
        "     -1.00E+00     -.500           0.600", "      1.00E+05     0.700           0.600",
        "    *** ERROR: AMBIGUOUS DEFINITION OF AIR DRAG COEFFICIENTS AS FUNCTION OF REYNOLDS "
        "NUMBER ***",
        "      1.00E+05     0.700           0.600", "      2.00E+05     0.700           0.600",
        "    THE FOLLOWING MEMBERS HAVE BEEN DEFINED WITH AIR DRAG COEFFICIENTS:",
        members("5", "", "", "1", "1") + "  0.800  0.900"},
       {},
       true},
      {"KinematicsFactorForDeterministicSeas",
       "",
       kCoef + "KSCA       1.20\n",
       "",
       {" WAVE KINEMATICS ADJUSTMENT FACTOR:",
        "    THE WAVE KINEMATICS FACTOR HAS BEEN SPECIFIED TO KINSCA=      1.2000"},
       {},
       false},
      {"KinematicsFactorRefusedForSimulation",
       "",
       kCoef + "KSCA       1.20\n",
       kDepth + card("SEAS", {}),
       {"    *** ERROR: THE KSCA COMMAND IS ONLY APPLICABLE FOR DETERMINISTIC WAVE LOAD ANALYSIS "
        "***"},
       {"KINSCA="},
       true},
  };
}

// Builds the whole card file in this order: TORVI and CHCK, the case's TORV cards, the shared GEOM
// structure, then HYDR with the case's cards. LOAD follows with the case's cards or, when none are
// given, one depth and one sea card, and the file ends with END.
std::string input_of(const Case& c) {
  return "TORVI\nCHCK\n" + c.torv + kStructure + "HYDR\n" + c.hydr + "LOAD\n" +
         (c.load.empty() ? kDepth + kAirySea : c.load) + "END\n";
}

// For each case, drive the program, cut out the hydrodynamic summary and check three things: the
// expected lines in order, each absent text against every line, and the error flag.
TEST(HydrodynamicSummary, EveryCheckOnASmallCardFile) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // A fresh run per case, so the output of one case cannot reach another case's summary.
    CardRun run;
    const auto part = hydrodynamic_lines(run.drive(input_of(c)));
    // An empty part means the coefficients heading never appeared. ASSERT returns from the whole
    // test, so the cases after this one are not run.
    ASSERT_FALSE(part.empty());
    std::string missing;
    if (!in_order(part, c.expected, missing)) {
      std::string printed;
      // Each summary line is printed in brackets so that leading and trailing spaces are visible
      // when a line fails to match.
      for (const std::string& line : part) printed += "[" + line + "]\n";
      ADD_FAILURE() << "missing or out of order: [" << missing << "]\nsummary:\n" << printed;
    }
    // Every absent text is checked against every summary line, including headings and blank lines.
    for (const std::string& text : c.absent)
      for (const std::string& line : part) EXPECT_EQ(line.find(text), std::string::npos) << line;
    if (c.error) {
      // INPCTL.input_error is read after the run. Error cases check only that the flag is set, not
      // which message set it.
      EXPECT_NE(INPCTL.input_error, 0);
    } else {
      // Cases without an error look for error messages only in the summary part, not in the rest
      // of the printed output.
      for (const std::string& line : part)
        EXPECT_EQ(line.find("*** ERROR"), std::string::npos) << line;
    }
  }
}

// Turns a fixed 10-character priority word slot into a std::string with the padding trimmed.
std::string word(const std::array<char, 10>& w) { return std::string(trim_text(text_view(w))); }

// With CPRI COEF then CPRI API, the slots from first to last follow the priority rows 6 down to 1
// printed in PriorityWordsCoefThenApi, so the word given last ends at the end of the list.
TEST(HydrodynamicSummary, PriorityListInTheOrderTheLoadPhaseReads) {
  CardRun run;
  run.drive(
      input_of({"", "", kApi + kCoef + "CPRI      COEF\nCPRI      API\n", "", {}, {}, false}));
  std::vector<std::string> slots;
  for (const auto& w : HYDWRD.default_words) slots.push_back(word(w));
  const std::vector<std::string> expected = {"FEM", "FUNC", "SPEC", "CDIR", "COEF", "API"};
  // FEM first and API last: index 0 of default_words holds the word whose printed priority is 6.
  EXPECT_EQ(slots, expected);
  // The same words again leave the list as it is.
  EXPECT_TRUE(apply_priority_words().empty());
  // Cleared so the second reading starts from an empty vector rather than growing to twelve
  // entries.
  slots.clear();
  for (const auto& w : HYDWRD.default_words) slots.push_back(word(w));
  // After the second application the list is unchanged, so applying the same words twice gives the
  // same order.
  EXPECT_EQ(slots, expected);
}

// IMASS and IDAMP keep their values while the mass counter is nonzero, and both are cleared when
// it is zero. reset_input_areas before and after keeps these shared areas from carrying values
// into other tests.
TEST(HydrodynamicSummary, AddedMassSwitchesClearedOnlyWithoutMassCard) {
  reset_input_areas();
  ANCTRL.IMASS = 2;
  ANCTRL.IDAMP = 1;
  MEMTAB.counters.mass = 1;
  settle_added_mass_switches();
  EXPECT_EQ(ANCTRL.IMASS, 2);
  EXPECT_EQ(ANCTRL.IDAMP, 1);
  MEMTAB.counters.mass = 0;
  // With the count at zero, the same call clears both switches whatever values they held.
  settle_added_mass_switches();
  EXPECT_EQ(ANCTRL.IMASS, 0);
  EXPECT_EQ(ANCTRL.IDAMP, 0);
  reset_input_areas();
}

// Seventy MEMG cards make the individual member list run over more than one page. Each member row
// must follow a column header printed on the same page.
TEST(HydrodynamicSummary, MemberHeaderRepeatedOnEveryPageOfALongList) {
  // kCoef keeps the no-coefficient warning away, and the MGRW card with IMEM 1. gives the MEMG
  // cards an existing index.
  std::string hydr = kCoef + mgrw("0.", "10.", "0.", "0.", "1.");
  // Member numbers 1. to 70., each with IMEM 1., so every row should end with 1 right-justified in
  // seven columns.
  for (int n = 1; n <= 70; ++n)
    hydr += layout(
        "MEMG", 10,
        {{10, std::to_string(n) + "."}, {10, "0."}, {10, "0."}, {5, "1."}, {5, "0."}, {5, "1."}});
  CardRun run;
  const auto part = hydrodynamic_lines(run.drive(input_of({"", "", hydr, "", {}, {}, false})));
  std::size_t headers = 0, rows = 0;
  bool header_seen_on_page = false;
  for (const std::string& line : part) {
    // A line starting with "1DATE:" begins a new page, so a header seen on the previous page no
    // longer counts.
    if (line.rfind("1DATE:", 0) == 0) header_seen_on_page = false;
    // The column header is recognised by its "OR SET NAME" text, and headers counts each printing
    // of it.
    if (line.find("OR SET NAME") != std::string::npos) {
      ++headers;
      header_seen_on_page = true;
    }
    // A member row is longer than 70 characters and ends in "      1" (IMEM 1). Lines holding
    // SUPEREL are header lines and are skipped even if they end the same way.
    if (line.size() > 70 && line.substr(line.size() - 7) == "      1" &&
        line.find("SUPEREL") == std::string::npos) {
      ++rows;
      EXPECT_TRUE(header_seen_on_page) << line;
    }
  }
  // Exactly one row per MEMG card. At least two headers holds only if the list broke across pages
  // and the header was printed again.
  EXPECT_EQ(rows, 70u);
  EXPECT_GE(headers, 2u);
}

}  // namespace
}  // namespace torvi
