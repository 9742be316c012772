// The hydrodynamic input summary: marine growth by depth and by member, and
// the members with special and with directional coefficients.
#include <algorithm>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/summary_hydrodynamic_forms.hpp"
#include "analysis/driver/summary_hydrodynamic_sections.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/print_pages.hpp"

namespace torvi::hydro {

namespace {

// Prints the hydrodynamic summary sections on marine growth by depth (MGRW rows), marine growth by
// member (MEMG), and members with special (SPEC) and directional (CDIR) coefficients. Each public
// print function clamps its card count, opens its section through member_section_heading so the
// page break follows the row count, and prints either a short "not specified" text or a
// MemberRangeList of member ranges with value columns. entry_of builds each range from the MEMTAB
// range columns and the MEMTB2 names for the same 1-based row. Only the marine-growth-by-member
// section reports errors to LOGERR, by checking each IMEM against the MGRW rows.
std::int32_t truncated(float v) { return itrunc_nudged(v, 0.1f); }

// A negative count becomes 0 and a count above max becomes max. For example, 130 MGRW cards with
// max 100 give 100 rows.
std::int32_t rows_of(std::int32_t count, std::int32_t max) { return std::clamp(count, 0, max); }

// A member-range section with N rows starts on a new page when its rows and
// twelve lines more do not fit; one without rows needs six lines.
void member_section_heading(std::string_view title, std::int32_t n) {
  // For example, 8 rows ask for 20 lines, and an empty section asks for 6.
  heading(title, n > 0 ? n + 12 : 6);
}

// R is the capacity of the range table. n is 1-based and becomes one 0-based index shared by the
// columns and the names.
template <std::size_t R>
MemberRange entry_of(const RangeColumns<R>& table, std::int32_t n, const MEMTB2::Names& names) {
  const auto r = static_cast<std::size_t>(n - 1);
  return {table.first[r], table.last[r],  table.step[r],
          table.type[r],  table.index[r], text_view(names[r])};
}

void warn_roughness_ignored(const CoefficientFindings& found) {
  const CoefficientBlock& drag = INPCTL.CDRG;
  const CoefficientBlock& inertia = CTABS.CMAS;
  // The warning appears only when the CDRG block has cards and the zero-roughness count from the
  // findings equals the block's roughness count. The CMAS check below follows the same rule.
  if (drag.cards > 0 && found.cdrg_zero_roughness == drag.roughness_count)
    summary_warning(
        " NONZERO HROUGH VALUES WILL BE IGNORED IN DRAGFORCE CALCULATIONS AS NO NONZERO",
        {warning_more("ROUGHNUM VALUES IS SPECIFIED IN CDRG-TABLE *** ")});
  if (inertia.cards > 0 && found.cmas_zero_roughness == inertia.roughness_count)
    summary_warning(
        " NONZERO HROUGH VALUES WILL BE IGNORED IN INERTIA FORCE CALCULATIONS AS NO "
        "NONZERO",
        {warning_more("ROUGHNUM VALUES IS SPECIFIED IN CMAS-TABLE ***")});
}

void print_inertia_line(std::int32_t rows) {
  std::int32_t included = 0;
  // Counts rows with a nonzero column 5 (the INFLG column). For example, 3 such rows out of 5
  // print "FOR  3 ... OUT OF THE  5".
  for (std::int32_t r = 1; r <= rows; ++r)
    if (MEMTAB.MGRW(r, 5) != 0.0f) ++included;
  if (included == 0) {
    text_lines({"", "MARINE GROWTH IS NOT INCLUDED IN INERTIA FORCE CALCULATION. "});
    return;
  }
  text_lines({"",
              edit_line("('MARINE GROWTH IS INCLUDED IN INERTIA FORCES FOR ',I2,"
                        "' DEPTHRANGES / INTERPOLATION POINTS')",
                        {included}),
              edit_line("('OUT OF THE ',I2,' DEPTHRANGES / POINTS DEFINED.')", {rows})});
}

bool mgrw_row_with_index(std::int32_t imem) {
  // Uses the same 100-row clamp as print_marine_growth. Column 6 is rounded with nint before it is
  // compared.
  for (std::int32_t r = 1; r <= rows_of(MEMTAB.mgrw_cards, 100); ++r)
    if (nint(MEMTAB.MGRW(r, 6)) == imem) return true;
  return false;
}

}  // namespace

void print_marine_growth(const CoefficientFindings& found) {
  const std::int32_t rows = rows_of(MEMTAB.mgrw_cards, 100);
  member_section_heading("MARINE GROWTH:", rows);
  // With no MGRW rows only the heading is printed; the roughness warnings and the inertia line are
  // skipped too.
  if (rows == 0) return;
  text_lines({"MARINE GROWTH AND ROUGHNESS IS SPECIFIED IN THE FOLLOWING DEPTH RANGES:",
              "(Z1=-1.0 MEANS LINEAR VARYING MARINE GROWTH",
              "AND ROUGHNESS BETWEEN LEVELS GIVEN BY Z2)", "",
              "BETWEEN ELEVATIONS     Z1   AND   Z2          HMGRW      HROUGH    INFLG    IMEM"
              "   GRWFAC"});
  bool roughness = false;
  for (std::int32_t r = 1; r <= rows; ++r) {
    // Any row with a positive HROUGH (column 4) leads to the roughness checks after the table.
    roughness = roughness || MEMTAB.MGRW(r, 4) > 0.0f;
    print_block({edit_line(
        "(17X,4F12.3,8X,I1,3X,I5,F9.4)",
        {MEMTAB.MGRW(r, 1), MEMTAB.MGRW(r, 2), MEMTAB.MGRW(r, 3), MEMTAB.MGRW(r, 4),
         truncated(MEMTAB.MGRW(r, 5)), truncated(MEMTAB.MGRW(r, 6)), MEMTAB.MGRW(r, 7)})});
  }
  if (roughness) warn_roughness_ignored(found);
  print_inertia_line(rows);
}

void print_marine_growth_by_members(bool& LOGERR) {
  const std::int32_t rows = rows_of(MEMTAB.memg_cards, kMemberRangeRows);
  member_section_heading("MARINE GROWTH BY MEMBERS:", rows);
  if (rows == 0) {
    text_lines({"INDIVIDUAL MARINE GROWTH OR ROUGHNESS IS NOT SPECIFIED FOR ANY MEMBERS."});
  } else {
    text_lines(
        {"INDIVIDUAL MARINE GROWTH AND ROUGHNESS ARE SPECIFIED FOR THE FOLLOWING MEMBERS:", ""});
    MemberRangeList list({{"IMEM", 7}});
    for (std::int32_t n = 1; n <= rows; ++n) {
      // The IMEM comes from PHSTAB.memg_index, rounded, and is checked before the row is printed.
      // An error does not drop the row.
      const std::int32_t imem = nint(PHSTAB.memg_index[static_cast<std::size_t>(n - 1)]);
      if (imem < 1)
        summary_error(LOGERR, " IMEM=0 IS AN ILLEGAL VALUE");
      else if (!mgrw_row_with_index(imem))
        summary_error(LOGERR, edit_line("(' MGRW CARD WITH IMEM=',I5,' DO NOT EXISTS')", {imem}));
      list.row(member_range_text(entry_of(MEMTAB.MEMG, n, MEMTB2.memg), MemberRounding::Nearest) +
               edit_line("(2X,I5)", {imem}));
    }
  }
  print_block({""});
  // The closing remark follows the blank line and appears only when there are neither MGRW cards
  // nor MEMG rows.
  if (MEMTAB.mgrw_cards == 0 && rows == 0)
    text_lines({"MARINE GROWTH AND/OR ROUGHNESS IS NOT TAKEN INTO ACCOUNT. "});
}

void print_special_members() {
  const std::int32_t rows = rows_of(MEMTAB.spec_cards, kMemberRangeRows);
  member_section_heading("MEMBERS WITH SPECIAL HYDRODYNAMIC PROPERTIES:", rows);
  if (rows == 0) {
    text_lines({"NO MEMBERS HAVE BEEN DEFINED AS SPECIAL."});
    return;
  }
  text_lines({"THE FOLLOWING MEMBERS HAVE BEEN DEFINED WITH SPECIAL PROPERTIES:",
              "(VALUE -1.000 MEANS ORIGINAL VALUE RETAINED)", ""});
  MemberRangeList list({{"DIAM", 12}, {"CDN", 7}, {"CDL", 7}, {"CMN", 7}, {"CML", 7}});
  bool longitudinal = false;
  for (std::int32_t n = 1; n <= rows; ++n) {
    const auto& v = MEMTAB.SPEC_values;
    // A negative diameter prints "RETAINED", padded to the 12 columns of F12.3 so the later
    // columns stay aligned.
    const std::string diameter =
        v(n, 1) < 0.0f ? std::string("  RETAINED  ") : edit_line("(F12.3)", {v(n, 1)});
    list.row(member_range_text(entry_of(MEMTAB.SPEC, n, MEMTB2.spec), MemberRounding::Truncated) +
             diameter + edit_line("(4F7.3)", {v(n, 2), v(n, 3), v(n, 4), v(n, 5)}));
    // A positive CDL or CML (columns 3 and 5) on any row, with ANCTRL.ILFSAV positive, gives one
    // warning after the whole table.
    longitudinal = longitudinal || v(n, 3) > 0.0f || v(n, 5) > 0.0f;
  }
  if (longitudinal && ANCTRL.ILFSAV > 0) longitudinal_warning();
  print_block({""});
}

void print_directional_members() {
  const std::int32_t rows = rows_of(MEMTAB.cdir_cards, kMemberRangeRows);
  member_section_heading("MEMBERS WITH DIRECTIONAL HYDRODYNAMIC COEFFICIENTS:", rows);
  if (rows == 0) {
    text_lines({"NO MEMBERS HAVE DIRECTIONAL HYDRODYNAMIC COEFFICIENTS."});
    return;
  }
  member_axes_warning();
  text_lines({"",
              "THE FOLLOWING MEMBERS HAVE BEEN DEFINED WITH DIRECTIONAL HYDRODYNAMIC COEFFICIENTS",
              "(VALUE -1.000 MEANS ORIGINAL VALUE RETAINED)", ""});
  MemberRangeList list({{"CD1", 7}, {"CD2", 7}, {"CD3", 7}, {"CM1", 7}, {"CM2", 7}, {"CM3", 7}});
  bool longitudinal = false;
  for (std::int32_t n = 1; n <= rows; ++n) {
    const auto& v = MEMTAB.CDIR_values;
    list.row(member_range_text(entry_of(MEMTAB.CDIR, n, MEMTB2.cdir), MemberRounding::Truncated) +
             edit_line("(6F7.3)", {v(n, 1), v(n, 2), v(n, 3), v(n, 4), v(n, 5), v(n, 6)}));
    // For directional coefficients, columns 2 and 5 (CD2 and CM2) mark the longitudinal case.
    longitudinal = longitudinal || v(n, 2) > 0.0f || v(n, 5) > 0.0f;
  }
  if (longitudinal && ANCTRL.ILFSAV > 0) longitudinal_warning();
  print_block({""});
}

}  // namespace torvi::hydro
