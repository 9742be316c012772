// The load-and-environment summary SLOA81: its frame and its first sections
// (moment reference point, member segmentation, segmentation by member,
// water depths and current tables).
#include <string>
#include <string_view>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/input_summaries.hpp"
#include "analysis/driver/load_summary_sections.hpp"
#include "analysis/driver/summary_forms.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// Prints the opening sections of the load-and-environment summary SLOA81 from the shared input
// areas: moment reference point, member segmentation, segmentation by member, water depths and
// current tables. After those it hands over to the request, sea, frequency-domain, tank and wind
// sections in a fixed order. Each section clamps its card count to the capacity of its table
// before reading rows, then prints either a default text or the rows. The checks pass LOGERR to
// summary_error. LINCNT is given the negated line count of a block before that block is printed.
const CardCounters& counters() { return MEMTAB.counters; }

void moment_point() {
  section_heading("MOMENT REFERENCE POINT:");
  // A zero or negative moment-card count prints the origin text and returns before
  // ANCTRL.moment_point is read.
  if (counters().momt <= 0) {
    print_block({"    THE ORGIN OF THE GLOBAL COORDINATE SYSTEM WILL BE USED AS DEFAULT",
                 "    FOR THE MOMENT REFERENCE POINT, I.E. : XM=0.0   YM=0.0   ZM=0.0 "});
    return;
  }
  const auto& m = ANCTRL.moment_point;
  print_block({"    THE MOMENT REFERENCE POINT COORDINATES HAVE BEEN SPECIFIED AS:", "",
               edit_line("('    XM=',F12.3,'   YM=',F12.3,'   ZM=',F12.3)", {m[0], m[1], m[2]})});
}

// The SEGM card count is clamped to the table's row capacity, so extra cards are never read. A
// negative count makes every loop over it run zero times.
std::int32_t segm_rows() { return std::min(MEMTAB.segm_cards, MEMTAB.SEGM.kRows); }

void member_segmentation() {
  section_heading("MEMBER SEGMENTATION:");
  // The coefficient line is built first but printed last. When ranges exist, it follows the
  // lead-in "OUTSIDE THE SPECIFIED DEPTH RANGE - " and reads as the end of that sentence.
  const std::string coefficient =
      counters().mseg > 0
          ? edit_line("('    THE MEMBER SEGMENTATION COEFFICIENT IS SET TO SEG=',F8.1)", {ANCTRL.SEG})
          : "    THE DEFAULT VALUE SEG=1.0 IS USED FOR THE MEMBER SEGMENTATION COEFFICIENT. ";
  if (segm_rows() > 0) {
    print_block({"    MEMBER SEGMENTATION IS SPECIFIED FOR THE FOLLOWING DEPTH RANGES:", "",
                 "    BETWEEN ELEVATIONS        Z1    AND   Z2         SEG       SLMIN       SLMAX      IMEM"});
    for (std::int32_t r = 1; r <= segm_rows(); ++r) {
      // SEGM is indexed by 1-based row and column. Columns 1 to 5 print as reals, and column 6
      // (IMEM) is truncated to an integer for printing.
      const auto s = [r](std::int32_t c) { return MEMTAB.SEGM(r, c); };
      counted_line(edit_line("(20X,5F12.3,5X,I5)", {s(1), s(2), s(3), s(4), s(5), truncated(s(6))}));
    }
    print_block({"", "    OUTSIDE THE SPECIFIED DEPTH RANGE - "});
  }
  print_block({coefficient});
}

// Finds a SEGM row whose column 6, rounded, equals imem. segmentation_by_member uses it to check
// each member's reference.
bool segm_row_with(std::int32_t imem) {
  for (std::int32_t r = 1; r <= segm_rows(); ++r)
    if (rounded(MEMTAB.SEGM(r, 6)) == imem) return true;
  return false;
}

void segmentation_by_member(bool& LOGERR) {
  const std::int32_t rows = std::min(MEMTAB.mems_cards, kMemberRangeRows);
  // Reserves the member rows plus twelve lines before the heading. For example, 5 members pass
  // -17.
  LINCNT(-(rows + 12));
  section_heading("SEGMENTATION BY REFERENCE TO MEMBERS:");
  if (rows <= 0) {
    print_block({"    INDIVIDUAL SEGMENTATION IS NOT SPECIFIED FOR ANY MEMBERS."});
    return;
  }
  print_block({"    INDIVIDUAL SEGMENTATION ARE SPECIFIED FOR THE FOLLOWING MEMBERS:", ""});
  PagedList list(range_titles({{"IMEM", "", ""}}));
  list.start();
  for (std::int32_t r = 0; r < rows; ++r) {
    const auto k = static_cast<std::size_t>(r);
    const std::int32_t imem = rounded(MEMTAB.mems_index[k]);
    // A zero or negative IMEM and an IMEM with no matching SEGM row each give an error. The row is
    // printed in either case.
    if (imem < 1) {
      summary_error(LOGERR, " IMEM=0 IS AN ILLEGAL VALUE");
    } else if (!segm_row_with(imem)) {
      summary_error(LOGERR, edit_line("(' SEGM CARD WITH IMEM=',I5,' DO NOT EXISTS')", {imem}));
    }
    const auto& t = MEMTAB.MEMS;
    const RangeEntry e{t.first[k], t.last[k], t.step[k], t.type[k], t.index[k], text_view(MEMTB2.mems[k])};
    std::string line = range_columns(e, rounded, true);
    // The range text is padded or cut to 64 columns (4 + 5 × 12), so the IMEM column always starts
    // in the same place.
    line.resize(4 + 5 * 12, ' ');
    list.row(line + edit_line("(I12)", {imem}));
  }
}

void water_depths(bool& LOGERR) {
  section_heading("WATER DEPTH SPECIFICATION:");
  const std::int32_t depths = std::min(counters().NDEPTH, kDepths);
  if (depths <= 0) {
    summary_error(LOGERR, " NO WATER DEPTH HAS BEEN SPECIFIED ON CARD TYPE DPTH *** ");
    return;
  }
  print_block({"    THE WATER DEPTH HAS BEEN SPECIFIED TO:", ""});
  // The shared DPTHTB.IDEPTH serves as the 1-based loop counter, so after the section it holds
  // depths + 1. DPTHTB.depths itself is indexed from 0.
  for (DPTHTB.IDEPTH = 1; DPTHTB.IDEPTH <= depths; ++DPTHTB.IDEPTH) {
    counted_line(edit_line("('    DEPTH=',F12.3)",
                           {DPTHTB.depths[static_cast<std::size_t>(DPTHTB.IDEPTH - 1)]}));
  }
  // With a single depth there is nothing more to check. With two or more, SEASIM cards and
  // unformatted loads files each raise their own error.
  if (depths <= 1) return;
  if (counters().seas > 0)
    summary_error(LOGERR, " ONLY ONE DEPTH IS POSSIBLE WHEN CARD TYPE SEASIM HAS BEEN SPECIFIED *** ");
  if (!ANCTRL.formatted_loads)
    summary_error(LOGERR,
                  " ONLY ONE DEPTH IS POSSIBLE WHEN UNFORMATTED LOADS FILES IS SPECIFIED ON THE "
                  "WINDOWS PLATFORM *** ");
}

// At most 50 tables are read, and levels_of clamps each table's level count to 0..20. The argument
// t is 1-based.
std::int32_t current_tables() { return std::min(CURPRF.tables, 50); }
std::int32_t levels_of(std::int32_t t) {
  return std::clamp(CURPRF.levels[static_cast<std::size_t>(t - 1)], 0, 20);
}

// The levels of table T: speed tables (mode 1 or more) print Z and V, the
// others Z and the three components.
void current_levels(std::int32_t t) {
  // The mode is truncated, so 1.5 gives a speed table while 0.9 or -1.0 gives a component table. A
  // negative mode also gets the note printed by currents().
  const bool speed = truncated(CURPRF.modes[static_cast<std::size_t>(t - 1)]) >= 1;
  print_line(edit_line("('    TABLE NO.',I3)", {truncated(CURPRF.numbers[static_cast<std::size_t>(t - 1)])}));
  print_line(speed ? "+" + std::string(30, ' ') + "Z          V   (THE CURRENT IS RUNNING WITH THE WAVE)"
                   : "+" + std::string(30, ' ') + "Z         VX         VY         VZ");
  for (std::int32_t l = 1; l <= levels_of(t); ++l) {
    const float z = CURPRF.profile(t, l, 1);
    if (speed) {
      const float v = CURPRF.profile(t, l, 5);
      // Exponent form is used when either magnitude reaches 1.0E6, since such values do not fit
      // F12.3/F11.3. For example, z = 2.5E6 switches the whole line to E11.4.
      const bool large = std::abs(z) >= 1.0E6f || std::abs(v) >= 1.0E6f;
      print_line(edit_line(large ? "(20X,1X,E11.4,E11.4)" : "(20X,F12.3,F11.3)", {z, v}));
    } else {
      print_line(edit_line("(20X,F12.3,3F11.3)",
                           {z, CURPRF.profile(t, l, 2), CURPRF.profile(t, l, 3), CURPRF.profile(t, l, 4)}));
    }
  }
  // Lines go out through print_line, so the table number line and its levels are counted here in
  // one call.
  LINCNT(1 + levels_of(t));
}

void currents() {
  const std::int32_t tables = current_tables();
  // Space is reserved only for the first table's levels plus twelve lines. Each later table
  // reserves its own levels plus two at the top of the loop.
  LINCNT(-((tables > 0 ? levels_of(1) : 0) + 12));
  section_heading("CURRENT SPECIFICATION:");
  if (tables <= 0) {
    print_block({"    NO CURRENT TABLES HAVE BEEN SPECIFIED. "});
    return;
  }
  print_block({"    CURRENT IS SPECIFIED BY THE FOLLOWING TABLE(S):"});
  for (std::int32_t t = 1; t <= tables; ++t) {
    if (t > 1) LINCNT(-(levels_of(t) + 2));
    print_block({""});
    current_levels(t);
    if (CURPRF.modes[static_cast<std::size_t>(t - 1)] < 0.0f) {
      print_block({"    NOTE :   CURRENT DIRECTION THETA HAS BEEN TAKEN INTO ACCOUNT",
                   "    WHEN SETTING UP THE TABLE ABOVE."});
    }
  }
}

}  // namespace

// Runs the sections in print order between the entry and exit traces. LOGCHK goes only to the
// entry trace; LOGERR is shared by each checking section and by the exit trace.
void SLOA81(bool LOGCHK, bool& LOGERR) {
  trace_summary_entry("SLOA81", "    WITH INPUT PARAMETERS:", LOGCHK);
  moment_point();
  member_segmentation();
  segmentation_by_member(LOGERR);
  water_depths(LOGERR);
  currents();
  print_request_sections(LOGERR);
  deterministic_sea_section(LOGERR);
  simulated_sea_sections(LOGERR);
  frequency_domain_section(LOGERR);
  tank_section(LOGERR);
  wind_section(LOGERR);
  trace_summary_exit("SLOA81", LOGERR);
}

}  // namespace torvi
