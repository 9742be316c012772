// The hydrodynamic input summary: its frame and the drag and inertia
// coefficient section.
#include "analysis/driver/summary_hydrodynamic.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/summary_hydrodynamic_forms.hpp"
#include "analysis/driver/summary_hydrodynamic_sections.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace hydro {

namespace {

// Card values are stored as floats; this turns one into an integer through itrunc_nudged with a
// margin of 0.1, as the member columns do in Truncated mode.
std::int32_t truncated(float v) { return itrunc_nudged(v, 0.1f); }

// The right single quotation mark of the print file's code page.
constexpr std::string_view kApostrophe = "\x92";

// Prints what the API options select, then checks them: CDRG or CMAS cards conflict with API, and
// SEAF or SEAS cards make it an error.
void print_api_options(bool& LOGERR) {
  text_lines({"DRAG AND INERTIA COEFFICIENTS ARE CALCULATED  ACCORDING TO API RP 2A-WSD.", "", ""});
  if (ANCTRL.api_doppler_option < 0) text_lines({"DOPPLER EFFECTS ARE NEGLECTED."});
  const std::string angle = edit_line("(F3.0)", {ANCTRL.api_wake_angle});
  // A wake option below 0 means no adjustment; 0 adjusts members within the angle of the vertical,
  // and above 0 those within the angle of the orbital plane.
  if (ANCTRL.api_wake_option < 0) {
    text_lines({"COEFFICIENTS ARE NOT ADJUSTED FOR  WAKE ENCOUNTER EFFECTS."});
  } else if (ANCTRL.api_wake_option == 0) {
    text_lines({"COEFFICIENTS FOR MEMBERS WITHIN " + angle +
                " DEGREES OF THE VERTICAL ARE ADJUSTED FOR WAKE ENCOUNTER EFFECTS."});
  } else {
    text_lines({"COEFFICIENTS FOR MEMBERS WITHIN " + angle + " DEGREES OF THE WAVEKINEMATIC" +
                std::string(kApostrophe) +
                "S ORBITAL PLAN ARE ADJUSTED FOR WAKE ENCOUNTER EFFECTS."});
  }
  // The current note is printed only while some wake adjustment is selected.
  if (ANCTRL.api_current_option < 0 && ANCTRL.api_wake_option >= 0)
    text_lines({"THE WAKE ENCOUNTER AMPLIFICATION FACTOR IS NOT ADJUSTED DUE TO CURRENT."});
  if (INPCTL.CDRG.cards > 0) conflict(LOGERR, "DO NOT USE CDRG COMBINED WITH API ***");
  if (CTABS.CMAS.cards > 0) conflict(LOGERR, "DO NOT USE CMAS COMBINED WITH API ***");
  if (MEMTAB.counters.seaf > 0 || MEMTAB.counters.seas > 0)
    summary_error(LOGERR,
                  " THE API COMMAND IS ONLY APPLICABLE FOR DETERMINISTIC WAVE LOAD ANALYSIS *** ");
}

void print_depth_table() {
  text_lines({"DRAG AND INERTIA COEFFICIENTS AS FUNCTION OF DEPTH ARE GIVEN BY:",
              "BETWEEN ELEVATIONS     Z1   AND   Z2         CDN         CDL         CMN    "});
  bool longitudinal = false;
  for (std::int32_t r = 1; r <= HDPTAB.coef_cards; ++r) {
    bool large = false;
    // A row switches to E11.4 for all five values when any of them reaches 1.0E6 in magnitude,
    // which F11.3 would not hold.
    for (std::int32_t c = 1; c <= 5; ++c) large = large || std::abs(HDPTAB.COEF(r, c)) >= 1.0E6f;
    // Column 4 is the CDL column of the header; a nonzero CDL in any row gives a single warning
    // after the table, and only when ILFSAV is positive.
    longitudinal = longitudinal || HDPTAB.COEF(r, 4) != 0.0f;
    print_block({edit_line(large ? "(18X,5E11.4)" : "(18X,5F11.3)",
                           {HDPTAB.COEF(r, 1), HDPTAB.COEF(r, 2), HDPTAB.COEF(r, 3),
                            HDPTAB.COEF(r, 4), HDPTAB.COEF(r, 5)})});
  }
  if (longitudinal && ANCTRL.ILFSAV > 0) longitudinal_warning();
}

void print_diameter_table() {
  text_lines({"", "DRAG AND INERTIA COEFFICIENTS AS FUNCTION OF MEMBER DIAMETER ARE GIVEN BY:",
              "MEMBER DIAMETER     CDN        CMN"});
  // Each CDIA card fills two rows, so 3 cards give 6 rows; only the last row is dropped, and only
  // when all its values are zero.
  const std::int32_t rows = 2 * INPCTL.cdia_cards;
  for (std::int32_t r = 1; r <= rows; ++r) {
    const float d = INPCTL.CDIA(r, 1), cd = INPCTL.CDIA(r, 2), cm = INPCTL.CDIA(r, 3);
    if (r == rows && d == 0.0f && cd == 0.0f && cm == 0.0f) break;
    print_block({edit_line("(4X,3F12.3)", {d, cd, cm})});
  }
}

// The texts that tell the CDRG block from the CMAS block.
struct BlockTexts {
  std::string_view keyword;
  std::string_view rn_title;
  std::string_view rn_header;
  std::string_view kc_title;
  std::string_view kc_header;
  std::string_view mixed;
  std::string_view partner_missing_rn;
  std::string_view partner_missing_kc;
};

constexpr BlockTexts kDrag{
    "CDRG",
    "DRAG COEFFICIENTS AS FUNCTION OF ROUGHNESS COEFFICIENT AND REYNOLDSNUMBER ARE GIVEN BY:",
    "ROUGHNUM      RN       CDN",
    "DRAG COEFFICIENTS AS FUNCTION OF ROUGHNESS COEFFICIENT AND KEULEGAN-CARPENTER NUMBER ARE"
    " GIVEN BY:",
    "ROUGHNUM      KC       CDN",
    "CDN AS FUNCTION OF BOTH REYNOLDS NUMBER AND KEULEGAN CARPENTER NUMBER ARE SPECIFIED *** ",
    "SPECIFICATION OF INERTIA COEFFICIENTS AS FUNCTION OF REYNOLDSNUMBER ARE MISSING *** ",
    "SPECIFICATION OF INERTIA COEEFICIENTS AS FUNCTION OF KEULEGAN-CARPENTER NUMBER ARE MISSING"
    " *** ",
};

constexpr BlockTexts kInertia{
    "CMAS",
    "INERTIA COEFFICIENTS AS FUNCTION OF ROUGHNESS COEFFICIENT AND REYNOLDSNUMBER ARE GIVEN BY:",
    "ROUGHNUM      RN        CMN",
    "INERTIA COEFFICIENTS AS FUNCTION OF ROUGHNESS COEFFICIENT AND KEULEGAN-CARPENTER NUMBER ARE"
    " GIVEN BY:",
    "ROUGHNUM      KC       CMN",
    "CMN AS FUNCTION OF BOTH REYNOLDS NUMBER AND KEULEGAN CARPENTER NUMBER ARE SPECIFIED *** ",
    " SPECIFICATION OF DRAG COEFFICIENTS AS FUNCTION OF REYNOLDSNUMBER ARE MISSING *** ",
    " SPECIFICATION OF DRAG COEFFICIENTS AS FUNCTION OF KEULEGAN-CARPENTER NUMBER ARE MISSING"
    " *** ",
};

// At most five roughness tables are read per block; a negative count gives none.
std::int32_t table_count(const CoefficientBlock& block) {
  return std::clamp(block.roughness_count, 0, 5);
}

// Column 1 of each table is its roughness; the count of exact zeros drives check_roughness and is
// handed on to the marine growth section.
std::int32_t zero_roughness_tables(const CoefficientBlock& block) {
  std::int32_t zero = 0;
  for (std::int32_t j = 1; j <= table_count(block); ++j)
    if (block.TAB(j, 1) == 0.0f) ++zero;
  return zero;
}

// The point lines of every table of the block; a line with a value that does
// not fit its field is followed by the out-of-range warning.
void print_points(const CoefficientBlock& block, bool reynolds) {
  // RN values use E10.2 and KC values F5.1. Table row j holds the roughness in column 1 and pair k
  // in columns 2k and 2k + 1, so with at most 9 pairs the last pair sits in columns 18 and 19.
  const std::string_view format =
      reynolds ? "(4X,2X,F6.4,1P,E10.2,0P,3X,F5.3)" : "(4X,2X,F6.4,5X,F5.1,3X,F5.3)";
  for (std::int32_t j = 1; j <= table_count(block); ++j) {
    print_block({""});
    const std::int32_t pairs = std::clamp(block.pair_counts[static_cast<std::size_t>(j - 1)], 0, 9);
    for (std::int32_t k = 1; k <= pairs; ++k) {
      const std::string line =
          edit_line(format, {block.TAB(j, 1), block.TAB(j, 2 * k), block.TAB(j, 2 * k + 1)});
      print_block({line});
      // An asterisk in the edited line marks a value too wide for its field; the warning follows
      // that line, once per such line.
      if (line.find('*') != std::string::npos)
        summary_warning(" ROUGHNUM AND/OR RN-VALUE OUTSIDE  NORMAL RANGE *** ");
    }
  }
}

// Counts MGRW rows with a positive column 4, the nonzero roughness the messages call HROUGH.
std::int32_t mgrw_rows_with_roughness() {
  std::int32_t h = 0;
  for (std::int32_t r = 1; r <= MEMTAB.mgrw_cards; ++r)
    if (MEMTAB.MGRW(r, 4) > 0.0f) ++h;
  return h;
}

void check_roughness(const CoefficientBlock& block, const BlockTexts& texts, std::int32_t g,
                     bool& LOGERR) {
  const std::int32_t h = mgrw_rows_with_roughness();
  const std::string key(texts.keyword);
  // Only the first matching case is reported. Example: three tables with roughness 0, 0.1 and 0.2
  // and no positive MGRW roughness give g = 1 and h = 0; they pass the first two tests and draw
  // the warning that the nonzero tables are ignored.
  if (g > 0 && block.TAB(1, 1) != 0.0f) {
    summary_error(LOGERR,
                  " " + key + "-TABLE FOR ROUGHNUM=0 MUST BE THE FIRST TABLE SPECIFIED *** ");
  } else if (g == 0 && h == 0) {
    summary_error(LOGERR, " NO ROUGHNUM=0 IS SPECIFIED TO USE WITH HROUGH=0 *** ");
  } else if (g < table_count(block) && h == 0) {
    summary_warning(" " + key + "-TABLES FOR NONZERO ROUGHNUM WILL BE IGNORED BECAUSE NO NONZERO",
                    {warning_more("HROUGH-VALUES HAVE BEEN SPECIFIED ON CARD TYPE MGRW *** ")});
    print_block({""});
  }
}

// One block (CDRG or CMAS) on a page of its own; returns the number of its
// tables whose roughness is 0.
std::int32_t print_block_tables(const CoefficientBlock& block, const CoefficientBlock& partner,
                                const BlockTexts& texts, bool& LOGERR) {
  // g is counted before the CTID test, so the caller gets it even for a rejected block.
  const std::int32_t g = zero_roughness_tables(block);
  // Counting 100 lines puts the block on a page of its own, as the comment above says.
  LINCNT(100);
  // CTID 1 selects Reynolds number tables and 2 Keulegan-Carpenter tables; any other value is
  // reported as both given, and the block is neither printed nor checked further.
  if (block.CTID != 1 && block.CTID != 2) {
    conflict(LOGERR, texts.mixed);
    return g;
  }
  const bool reynolds = block.CTID == 1;
  text_lines({reynolds ? texts.rn_title : texts.kc_title, "",
              reynolds ? texts.rn_header : texts.kc_header});
  print_points(block, reynolds);
  // Viscosity is required only for Reynolds tables, and only when UNITS truncates to 1 and VISWAT
  // is exactly 0.
  if (reynolds && truncated(ANCTRL.UNITS) == 1 && ANCTRL.VISWAT == 0.0f)
    summary_error(LOGERR, " FLUID KINEMATIC VISCOSITY MUST BE SPECIFIED WHEN COEFFICIENTS",
                  {error_more("ARE SPECIFIED AS FUNCTION OF REYNOLDS NUMBER ***")});
  if (partner.cards == 0)
    summary_error(LOGERR, reynolds ? texts.partner_missing_rn : texts.partner_missing_kc);
  check_roughness(block, texts, g, LOGERR);
  return g;
}

// Checks of drag and inertia tables given together.
void cross_check_tables(bool& LOGERR) {
  const CoefficientBlock& drag = INPCTL.CDRG;
  const CoefficientBlock& inertia = CTABS.CMAS;
  // Both blocks must use the same CTID, and neither may be combined with CDIA diameter tables.
  if (drag.CTID != inertia.CTID)
    conflict(LOGERR,
             "FUNCTION IDENTIFIER CTID IS NOT EQUAL FOR DRAG AND INERTIA COEFFICIENT "
             "SPECIFICATION *** ");
  if (INPCTL.cdia_cards > 0)
    conflict(LOGERR,
             "CDN AND CMN AS FUNCTION OF BOTH KC/RN-NUMBER AND MEMBER DIAMETER IS "
             "SPECIFIED *** ");
  if (drag.CTID == 2 && inertia.CTID == 2 && HDPTAB.coef_cards == 0 && INPCTL.cdia_cards == 0) {
    // This check runs only with KC tables on both sides and no COEF or CDIA tables; at most
    // kSeaStates SEA rows are read, and each matching row reports its own conflict.
    for (std::int32_t r = 1; r <= std::min(INPCNT.sea_cards, kSeaStates); ++r)
      if (truncated(INPTAB.SEA(r, 1)) == 9 && truncated(INPTAB.SEA(r, 2)) > 0)
        conflict(LOGERR, "KEULEGAN-CARPENTER NUMBER DEPENDENCE IS NOT APPLICABLE",
                 "IN CALM SEA CONDITIONS WITH CURRENT *** ");
  }
  if (MEMTAB.counters.seas > 0)
    conflict(LOGERR, "REYNOLDS OR KEULEGAN CARPENTER NUMBER DEPENDENCE OF",
             "HYDRODYNAMIC COEFFICIENTS IS NOT APPLICABLE FOR TIMESIMULATIONS ***");
  // SEAFRQ(1, 1) is the LINMET that frequency_domain_section stores; a value of 1 rules out RN and
  // KC dependence.
  if (MEMTAB.counters.seaf > 0 && truncated(INPTAB.SEAFRQ(1, 1)) == 1)
    conflict(LOGERR,
             "REYNOLDS OR KEULEGAN CARPENTER NUMBER DEPENDENCE OF HYDRODYNAMIC "
             "COEFFICIENTS",
             "IS NOT APPLICABLE FOR FREQUENCY DOMAIN CALCULATIONS WITH EQUIVALENT "
             "LINEARIZATION ***");
}

void warn_no_coefficients() {
  // The wording depends on whether SPEC or CDIR cards give some of the coefficients; either way
  // only a warning is printed.
  if (MEMTAB.spec_cards > 0 || MEMTAB.cdir_cards > 0) {
    summary_warning(
        " HYDRODYNAMIC COEFFICIENTS ARE ONLY SPECIFIED ON CARD TYPE SPEC/CDIR THROUGH THE",
        {warning_more("TORVI ANALYSIS CONTROL DATA. BE SURE THAT ANY LACKING INFORMATION"
                      " IS GIVEN ON THE"),
         warning_more("ZEPLO INTERFACE FILE *** ")});
  } else {
    summary_warning(" HYDRODYNAMIC COEFFICIENTS HAVE NOT BEEN SPECIFIED BY THE TORVI ANALYSIS",
                    {warning_more("CONTROL DATA. ENSURE THAT THE COEFFICIENTS ARE SPECIFIED ON THE "
                                  "ZEPLO INTERFACE FILE *** ")});
  }
}

void print_special_api_members(bool& LOGERR) {
  // APIM rows are capped at kApimRows, and the heading asks for room for all rows plus 12 lines.
  const std::int32_t rows = std::clamp(MEMTAB.apim_cards, 0, kApimRows);
  if (ANCTRL.api_switch == 1) {
    heading("DEFINITION OF SPECIAL API MEMBERS:", rows + 12);
    if (rows == 0) {
      text_lines({"NO SPECIAL API MEMBERS HAVE BEEN DEFINED."});
    } else {
      text_lines({"THE FOLLOWING SPECIAL API MEMBERS HAVE BEEN DEFINED:", ""});
      MemberRangeList list(
          {{"ROUGH", 6}, {"WAKE", 6}, {"CDN", 7}, {"CDL", 7}, {"CMN", 7}, {"CML", 7}});
      for (std::int32_t n = 1; n <= rows; ++n) {
        const auto r = static_cast<std::size_t>(n - 1);
        // Member fields come from the 0-based MEMTAB.APIM arrays and the values from the 1-based
        // MEMTB3.APIM columns, so row n reads index n - 1 and row n. ROUGH and WAKE are truncated
        // to integers, and the four coefficients are printed as F7.3.
        const MemberRange entry{MEMTAB.APIM.first[r], MEMTAB.APIM.last[r],  MEMTAB.APIM.step[r],
                                MEMTAB.APIM.type[r],  MEMTAB.APIM.index[r], {}};
        list.row(member_range_text(entry, MemberRounding::Truncated) +
                 edit_line(
                     "(2I6,4F7.3)",
                     {truncated(MEMTB3.APIM(n, 1)), truncated(MEMTB3.APIM(n, 2)), MEMTB3.APIM(n, 3),
                      MEMTB3.APIM(n, 4), MEMTB3.APIM(n, 5), MEMTB3.APIM(n, 6)}));
      }
    }
  }
  if (rows > 0) summary_error(LOGERR, " APIMEM IS NOT IMPLEMENTED ***");
}

}  // namespace

// Sections print in a fixed order: API options, the COEF depth table, the CDIA diameter table, the
// CDRG then the CMAS block, their cross-checks when both exist, the no-coefficients warning when
// no source was given, and the special API members. A block without cards leaves its
// zero-roughness count at 0.
CoefficientFindings print_coefficients(bool& LOGERR) {
  CoefficientFindings found;
  heading("HYDRODYNAMIC COEFFICIENTS:");
  if (ANCTRL.api_switch == 1) print_api_options(LOGERR);
  if (HDPTAB.coef_cards > 0) print_depth_table();
  if (INPCTL.cdia_cards > 0) print_diameter_table();
  const bool drag = INPCTL.CDRG.cards > 0;
  const bool inertia = CTABS.CMAS.cards > 0;
  if (drag) found.cdrg_zero_roughness = print_block_tables(INPCTL.CDRG, CTABS.CMAS, kDrag, LOGERR);
  if (inertia)
    found.cmas_zero_roughness = print_block_tables(CTABS.CMAS, INPCTL.CDRG, kInertia, LOGERR);
  if (drag && inertia) cross_check_tables(LOGERR);
  if (MEMTAB.counters.api == 0 && HDPTAB.coef_cards == 0 && INPCTL.cdia_cards == 0 && !drag &&
      !inertia)
    warn_no_coefficients();
  print_special_api_members(LOGERR);
  return found;
}

}  // namespace hydro

// Runs the sections in print order. Any of them may set LOGERR and none clears it; the coefficient
// findings are passed on to the marine growth section.
void SHYD81(bool LOGCHK, bool& LOGERR) {
  if (trace_entering("SHYD81 ", 5) && debug_level_at_least(6))
    print_block({"    WITH INPUT PARAMETERS: ", edit_line("('       LOGCHK = ',L1)", {LOGCHK})});
  const hydro::CoefficientFindings found = hydro::print_coefficients(LOGERR);
  hydro::print_marine_growth(found);
  hydro::print_marine_growth_by_members(LOGERR);
  hydro::print_special_members();
  hydro::print_directional_members();
  hydro::print_priority(LOGERR);
  hydro::print_added_mass(LOGERR);
  hydro::print_air_drag(LOGERR);
  hydro::print_kinematics_factor(LOGERR);
  if (trace_leaving("SHYD81 ", 5) && debug_level_at_least(6))
    print_block({"    WITH OUTPUT PARAMETERS: ", edit_line("('       LOGERR = ',L1)", {LOGERR})});
}

}  // namespace torvi
