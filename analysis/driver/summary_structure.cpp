// The structure summary SGEO81: the batch structure or the interface-mode
// warnings, conductors, leg permeability, overlapping, flooded and
// eliminated members, eliminated superelement types and the mudplane.
#include <string>
#include <string_view>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/input_summaries.hpp"
#include "analysis/driver/summary_forms.hpp"
#include "analysis/driver/summary_structure.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// Prints and checks the structure input for SGEO81 in a fixed order: batch nodes, members and
// diameter categories, then conductor, leg, overlap, flooding and elimination data, eliminated
// superelement types and the mudplane. Batch structure data is listed only when IMODE is 0; in any
// other mode a single warning names card data that is ignored. The member list cross-checks
// diameter categories and end nodes against the lists read, so its checks depend on the NODE and
// DIAM counts. Member-range tables share range_list, which can add extra columns per row through a
// callback. Each error line goes through summary_error and sets LOGERR.
std::int32_t node_count() { return std::min(INPCNT.node_cards, INPTAB.NODE.kRows); }
std::int32_t member_count() { return std::min(INPCNT.memb_cards, INPCNT.MEMB.kRows); }
std::int32_t diam_count() { return std::min(INPCNT.diam_cards, 200); }

// Linear search of NODE column 1, with numbers truncated.
bool node_defined(std::int32_t number) {
  for (std::int32_t r = 1; r <= node_count(); ++r)
    if (truncated(INPTAB.NODE(r, 1)) == number) return true;
  return false;
}

// Linear search of the diameter category numbers, truncated.
bool category_defined(std::int32_t category) {
  for (std::int32_t r = 0; r < diam_count(); ++r)
    if (truncated(INPTAB.diam_categories[static_cast<std::size_t>(r)]) == category) return true;
  return false;
}

void node_list(bool& LOGERR) {
  if (INPCNT.node_cards <= 0) {
    summary_error(LOGERR, " NO NODE COORDINATES DEFINED *** ");
    return;
  }
  PagedList list({"    NODENUMBER   X-COORDINATE   Y-COORDINATE   Z-COORDINATE"});
  list.start({"", "    NODES DEFINED:"});
  for (std::int32_t r = 1; r <= node_count(); ++r) {
    list.row(edit_line("(4X,I10,3F15.3)", {truncated(INPTAB.NODE(r, 1)), INPTAB.NODE(r, 2),
                                           INPTAB.NODE(r, 3), INPTAB.NODE(r, 4)}));
  }
}

void member_list(bool& LOGERR) {
  if (INPCNT.memb_cards <= 0) {
    summary_error(LOGERR, " NO MEMBERS DEFINED *** ");
    return;
  }
  PagedList list(column_titles({{"MEMBER", "NUMBER", "------"},
                                {"NODE AT", "END 1", "-------"},
                                {"NODE AT", "END 2", "-------"},
                                {"DIAMETER", "CATEGORY", "--------"}}));
  list.start({"", "    MEMBERS DEFINED:"});
  // Undefined categories are collected, so the error appears once however many members refer to
  // them.
  bool undefined = false;
  for (std::int32_t r = 1; r <= member_count(); ++r) {
    const auto m = [r](std::int32_t c) { return INPCNT.MEMB(r, c); };
    list.row(edit_line("(4X,4I12)", {m(1), m(2), m(3), m(4)}));
    // Categories are checked only when DIAM cards exist; without them diameter_list reports their
    // absence instead.
    if (INPCNT.diam_cards > 0 && !category_defined(m(4))) undefined = true;
  }
  if (undefined)
    summary_error(LOGERR, " UNDEFINED DIAMETER CATEGORIES ARE REFERENCED ON CARD TYPE MEMB *** ");
  // End nodes are checked only when NODE cards exist, so the missing-node error from node_list is
  // not repeated for each member.
  if (INPCNT.node_cards > 0) check_member_nodes(LOGERR);
}

void diameter_list(bool& LOGERR) {
  if (INPCNT.diam_cards <= 0) {
    summary_error(LOGERR, " NO DIAMETER CATEGORIES DEFINED *** ");
    return;
  }
  PagedList list({"    CATEGORYNUMBER      DIAMETER"});
  list.start({"", "    DIAMETER CATEGORIES DEFINED:"});
  for (std::int32_t r = 0; r < diam_count(); ++r) {
    const auto k = static_cast<std::size_t>(r);
    list.row(edit_line("(4X,I14,F14.3)", {truncated(INPTAB.diam_categories[k]), INPTAB.diameters[k]}));
  }
}

// Only the first kind of card present is named, in the order NODE, MEMB, DIAM, so at most one
// warning is printed.
void ignored_in_interface_mode() {
  std::string_view key;
  if (INPCNT.node_cards > 0) key = "NODE";
  else if (INPCNT.memb_cards > 0) key = "MEMB";
  else if (INPCNT.diam_cards > 0) key = "DIAM";
  if (key.empty()) return;
  summary_warning(" INFORMATION ON CARD TYPE " + std::string(key) + " IS IGNORED IN INTERFACE MODE *** ");
}

void batch_structure(bool& LOGERR) {
  // Any nonzero IMODE is interface mode.
  if (ANCTRL.IMODE != 0) {
    ignored_in_interface_mode();
    return;
  }
  section_heading("BATCH MODE STRUCTURE DEFENITION:");
  node_list(LOGERR);
  member_list(LOGERR);
  diameter_list(LOGERR);
}

// A member-range list: its entries from the range columns and set names,
// with EXTRA giving the columns after the range (empty for none).
template <std::size_t ROWS>
void range_list(const RangeColumns<ROWS>& table, const MEMTB2::Names& names, std::int32_t count,
                const std::vector<std::array<const char*, 3>>& extra,
                std::string (*extra_fields)(std::int32_t)) {
  PagedList list(range_titles(extra));
  list.start();
  // Rows are capped at the table size, whatever count the cards gave.
  const std::int32_t n = std::min(count, RangeColumns<ROWS>::kRows);
  for (std::int32_t r = 0; r < n; ++r) {
    const auto k = static_cast<std::size_t>(r);
    const RangeEntry e{table.first[k], table.last[k], table.step[k], table.type[k], table.index[k],
                       text_view(names[k])};
    std::string line = range_columns(e, truncated, false);
    if (extra_fields != nullptr) {
      // The line is padded to the width of the indent and five 12-wide range columns, 64
      // characters, so the extra fields line up under their titles.
      line.resize(4 + 5 * 12, ' ');
      // The callback receives the 1-based row number.
      line += extra_fields(r + 1);
    }
    list.row(line);
  }
}

std::string conductor_offsets(std::int32_t n) {
  // The offsets come from COND columns 3 and 4 of row N.
  return edit_line("(2F12.3)", {MEMTB3.COND(n, 3), MEMTB3.COND(n, 4)});
}

void conductors() {
  // XXXX or ATCH cards bring only a notice, and add no error.
  if (CURPRF.xxxx_cards > 0 || CURPRF.atch_cards > 0) {
    section_heading("CONDUCTORS DEFENITION/ATTACHMENT:");
    print_block({"    CONDUCTORS CANNOT BE TREATED IN PRESENT VERSION OF TORVI. "});
  }
  // The COND member list does not depend on the notice above.
  if (MEMTAB.cond_cards <= 0) return;
  section_heading("CONDUCTOR ARRAY MEMBERS:");
  print_block({"    THE FOLLOWING MEMBERS HAVE BEEN SPECIFIED AS PART OF A CONDUCTOR ARRAY:", ""});
  range_list(MEMTAB.COND, MEMTB2.cond, MEMTAB.cond_cards, {{"DX", "", ""}, {"DY", "", ""}},
             conductor_offsets);
}

void leg_permeability() {
  section_heading("LEG PERMABILITY FACTORS:");
  // Without LEG cards the default is reported and no table is printed.
  if (MEMTAB.leg_cards <= 0) {
    print_block({"    DEFAULT VALUES FOR CPERM IS USED.", "    ALL LEGS ARE ASSUMED TO HAVE FULL BUOYANCY. "});
    return;
  }
  print_block({"    PERMABILITY FACTORS HAVE BEEN DEFINED FOR LEGS AS:", ""});
  PagedList list(column_titles({{"PERMABILITY", "FACTOR", ""},
                                {"NODE", "END 1", ""},
                                {"NODE", "END 2", ""},
                                {"SUPERELEM.", "TYPE", ""},
                                {"ACTUAL", "SUPERELEM.", "INDEX"}}));
  list.start();
  const std::int32_t n = std::min(MEMTAB.leg_cards, MEMTAB.LEG.kRows);
  for (std::int32_t r = 1; r <= n; ++r) {
    const auto v = [r](std::int32_t c) { return truncated(MEMTAB.LEG(r, c)); };
    // The factor in column 1 keeps its decimals; the node, type and index columns are truncated.
    list.row(edit_line("(4X,F12.3,4I12)", {MEMTAB.LEG(r, 1), v(2), v(3), v(4), v(5)}));
  }
}

void overlapping() {
  if (MEMTAB.ovlp_cards <= 0) return;
  section_heading("OVERLAPPING MEMBERS:");
  print_block({"    OVERLAPPING MEMBERS HAVE BEEN DEFINED AS:", ""});
  PagedList list(column_titles({{"MEMBER", "", ""},
                                {"INTERSECTING", "END", ""},
                                {"SUPERELEM.", "TYPE", ""},
                                {"ACTUAL", "SUPERELEM.", "INDEX"}},
                               14));
  list.start();
  const std::int32_t n = std::min(MEMTAB.ovlp_cards, MEMTAB.OVLP.kRows);
  for (std::int32_t r = 1; r <= n; ++r) {
    const auto v = [r](std::int32_t c) { return truncated(MEMTAB.OVLP(r, c)); };
    list.row(edit_line("(4X,4I14)", {v(1), v(2), v(3), v(4)}));
  }
}

void flooded_and_eliminated() {
  if (MEMTAB.floo_cards > 0) {
    section_heading("FLOODED MEMBERS:");
    print_block({"    THE FOLLOWING MEMBERS HAVE BEEN SPECIFIED AS FLOODED:", ""});
    range_list(MEMTAB.FLOO, MEMTB2.floo, MEMTAB.floo_cards, {}, nullptr);
  }
  if (MEMTAB.elim_cards > 0) {
    section_heading("ELIMINATED MEMBERS:");
    print_block({"    LOADS ARE  N O T  CALCULATED ON THE FOLLOWING MEMBERS:", ""});
    range_list(MEMTAB.ELIM, MEMTB2.elim, MEMTAB.elim_cards, {}, nullptr);
  }
}

void eliminated_types() {
  if (WAVDEF.NSELI <= 0) return;
  section_heading("ELIMINATED SUPERELEMENT TYPES:");
  print_block({"    THE FOLLOWING SUPERELEMENT TYPES ARE  E X C L U D E D  FROM THE ANALYSIS:"});
  // The count is capped at the size of the SELI list.
  const std::int32_t n = std::min<std::int32_t>(WAVDEF.NSELI, static_cast<std::int32_t>(WAVDEF.SELI.size()));
  for (std::int32_t k = 0; k < n; ++k)
    counted_line(edit_line("('    SUPERELEMENT TYPE:',I6)", {truncated(WAVDEF.SELI[static_cast<std::size_t>(k)])}));
}

void mudplane() {
  section_heading("MUDPLANE ELEVATION:");
  // Without a MUDP card the elevation is reported as 0.00.
  if (WAVDEF.mudp_cards > 0) {
    print_block({edit_line("('    THE MUDPLANE ELEVATION IS SET TO ',F10.3,' IN THE STRUCTURE COORDINATE "
                           "SYSTEM. ')",
                           {WAVDEF.mudplane})});
  } else {
    print_block({"    THE DEFAULT VALUE 0.00 IN THE STRUCTURE COORDINATE SYSTEM IS USED FOR THE "
                 "MUDPLANE ELEVATION. "});
  }
}

}  // namespace

// Scans every node for each end of each member, so the work grows as members times nodes.
void check_member_nodes(bool& LOGERR) {
  for (std::int32_t r = 1; r <= member_count(); ++r) {
    // Columns 2 and 3 hold the end nodes; a member with both ends missing gets two lines.
    for (std::int32_t c = 2; c <= 3; ++c) {
      if (node_defined(INPCNT.MEMB(r, c))) continue;
      summary_error(LOGERR, edit_line("(' MEMBER',I6,' REFERS TO NODE',I6,' WHICH IS NOT DEFINED ON "
                                      "CARD TYPE NODE ***')",
                                      {INPCNT.MEMB(r, 1), INPCNT.MEMB(r, c)}));
    }
  }
}

// LOGCHK goes only to the entry trace; LOGERR is passed to the exit trace after every section has
// run.
void SGEO81(bool LOGCHK, bool& LOGERR) {
  trace_summary_entry("SGEO81", "    WITH INPUT PARAMETERS:", LOGCHK);
  batch_structure(LOGERR);
  conductors();
  leg_permeability();
  overlapping();
  flooded_and_eliminated();
  eliminated_types();
  mudplane();
  trace_summary_exit("SGEO81", LOGERR);
}

}  // namespace torvi
