/*
 * Builds the batch-mode structure from the card input tables and describes it as one superelement
 * type. GPRP81 first clears BGEOM, then copies the member numbers and node coordinates. It turns
 * each member's two end-node numbers into positions among the NODE rows and gives each member the
 * diameter of its category from the DIAM rows. Any end node or category that no row matches stays
 * 0. At debug level 4 the raw definitions are printed before the build, and with CHCK the built
 * structure is printed after it.
 */
#include "analysis/driver/batch_structure.hpp"

#include <algorithm>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// Turns a 1-based card or row number into a 0-based index, so member 1 is element 0.
std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i - 1); }

// The card counts, limited to the sizes of the tables.
std::int32_t members() { return std::clamp(INPCNT.memb_cards, 0, 400); }
std::int32_t nodes() { return std::clamp(INPCNT.node_cards, 0, 300); }
std::int32_t diameters() { return std::clamp(INPCNT.diam_cards, 0, 200); }

// Column 1 of NODE holds the node number as a float; it is made an integer here so that it can be
// compared with the integer end-node fields of MEMB.
std::int32_t node_number(std::int32_t k) { return itrunc_nudged(INPTAB.NODE(k, 1), 0.1f); }

// Positions of the end nodes; the last node row with a number wins.
void end_nodes() {
  // The node scan does not stop at a match, so a node number given on two NODE rows resolves to
  // the later one: node 7 on rows 3 and 9 gives position 9. The work is members times nodes, at
  // most 400 × 300 comparisons.
  for (std::int32_t i = 1; i <= members(); ++i) {
    for (std::int32_t k = 1; k <= nodes(); ++k) {
      const std::int32_t n = node_number(k);
      // What is stored is the row position k, not the node number, so it indexes X, Y and Z
      // directly.
      if (n == INPCNT.MEMB(i, 2)) BGEOM.INOD1[at(i)] = k;
      if (n == INPCNT.MEMB(i, 3)) BGEOM.INOD2[at(i)] = k;
    }
  }
}

// Diameters by category; the last matching DIAM row wins.
void member_diameters() {
  // Because DIAM rows are the outer loop, a later row overwrites an earlier one of the same
  // category: category 2 on row 1 (0.5) and row 4 (0.8) leaves 0.8.
  for (std::int32_t r = 1; r <= diameters(); ++r) {
    const std::int32_t category = itrunc_nudged(INPTAB.diam_categories[at(r)], 0.1f);
    for (std::int32_t i = 1; i <= members(); ++i)
      if (category == INPCNT.MEMB(i, 4)) BGEOM.DIAM[at(i)] = INPTAB.diameters[at(r)];
  }
}

void print_definitions() {
  print_block({"    WITH COMMON INPUT PARAMETERS:", "    MEMBERS DEFINITION:"});
  for (std::int32_t i = 1; i <= members(); ++i)
    print_block({edit_line("(4X,5I8)", {i, INPCNT.MEMB(i, 1), INPCNT.MEMB(i, 2), INPCNT.MEMB(i, 3),
                                        INPCNT.MEMB(i, 4)})});
  print_block({"    NODES DEFINITION:"});
  for (std::int32_t k = 1; k <= nodes(); ++k)
    print_block({edit_line("(4X,I8,4G14.6)", {k, INPTAB.NODE(k, 1), INPTAB.NODE(k, 2), INPTAB.NODE(k, 3),
                                              INPTAB.NODE(k, 4)})});
  print_block({"    DIAMETER DEFINITION:"});
  for (std::int32_t r = 1; r <= diameters(); ++r)
    print_block({edit_line("(4X,I8,2G14.6)", {r, INPTAB.diam_categories[at(r)], INPTAB.diameters[at(r)]})});
}

void print_structure() {
  LINCNT(100);
  print_block({"", "", " BATCH MODE GEOMETRIC STRUCTURE AS SET UP:", " " + std::string(41, '-'),
               "    NODES INPUT"});
  for (std::int32_t k = 1; k <= nodes(); ++k)
    print_block({edit_line("(4X,I5,I8,3F12.3)", {k, BGEOM.NODEX[at(k)], BGEOM.X[at(k)], BGEOM.Y[at(k)],
                                                 BGEOM.Z[at(k)]})});
  print_block({"", "    MEMBERS RE-INDEXED AND DIAMETER"});
  for (std::int32_t i = 1; i <= members(); ++i)
    print_block({edit_line("(4X,I5,I8,2I6,F12.3)", {i, BGEOM.MEMBEX[at(i)], BGEOM.INOD1[at(i)],
                                                    BGEOM.INOD2[at(i)], BGEOM.DIAM[at(i)]})});
}

}  // namespace

void GPRP81(bool CHCK, std::int32_t& IERR) {
  (void)IERR;
  // trace_entering is always evaluated first, so the definitions print only when the trace also
  // printed.
  if (trace_entering("GPRP81", 3) && debug_level_at_least(4)) print_definitions();
  // Clearing BGEOM leaves 0 wherever nothing matches and removes the results of an earlier call.
  BGEOM = {};
  for (std::int32_t i = 1; i <= members(); ++i) BGEOM.MEMBEX[at(i)] = INPCNT.MEMB(i, 1);
  end_nodes();
  member_diameters();
  for (std::int32_t k = 1; k <= nodes(); ++k) {
    BGEOM.NODEX[at(k)] = node_number(k);
    BGEOM.X[at(k)] = INPTAB.NODE(k, 2);
    BGEOM.Y[at(k)] = INPTAB.NODE(k, 3);
    BGEOM.Z[at(k)] = INPTAB.NODE(k, 4);
  }
  // The single type spans members 1 to members() and nodes 1 to nodes(), with the counts stored as
  // floats in the type table.
  WAVDEF.NTYPE = 1;
  WAVDEF.types(1, 1) = 0.0f;                             // ISETYP
  WAVDEF.types(1, 2) = 1.0f;                             // IDM1
  WAVDEF.types(1, 3) = static_cast<float>(members());    // NBELM
  WAVDEF.types(1, 4) = 1.0f;                             // IDN1
  WAVDEF.types(1, 5) = static_cast<float>(nodes());      // NNOD
  WAVDEF.types(1, 6) = 1.0f;                             // NSEL
  // This print comes after the build, so it shows the resolved node positions and diameters.
  if (CHCK) print_structure();
  trace_leaving("GPRP81", 3);
}

}  // namespace torvi
