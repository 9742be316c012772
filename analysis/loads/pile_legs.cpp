/*
 * Sets the permeability factor CPERM of the members that form each pile leg of the current
 * superelement occurrence. MLEG84 reads up to 50 LEG cards and keeps those whose STYPE and INDEX
 * match the occurrence. For each kept card it finds the bottom and top nodes, checks their heights
 * and climbs from the bottom node. At every node the climb takes the steepest upward member within
 * 67.5 degrees of the vertical, gives it the card's factor and leaves it by its far node. The
 * first card that fails prints its lines and ends the card loop with its flag in IERR.
 */
#include "analysis/loads/pile_legs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"
#include "toolkit/element_properties.hpp"
#include "toolkit/geometry.hpp"

namespace torvi {

namespace {

using Vec = std::array<float, 3>;

// Members leaning more than 3 pi / 8 (67.5 degrees) from the vertical are not
// leg members.
constexpr float kSteepest = 1.1780972f;

// One LEG card: the factor, then as integers the two external node numbers and the superelement
// type and index it applies to.
struct LegCard {
  std::int32_t number = 0;
  float CPERM = 1.0f;
  std::int32_t NODBOT = 0, NODTOP = 0, STYPE = 0, INDEX = 0;
};

LegCard read_card(std::int32_t k) {
  // Columns 2 to 5 hold whole numbers stored as floats and go through itrunc_nudged; column 1, the
  // factor, is taken as it stands.
  const auto num = [&](std::int32_t c) { return itrunc_nudged(MEMTAB.LEG(k, c), 0.1f); };
  return {k, MEMTAB.LEG(k, 1), num(2), num(3), num(4), num(5)};
}

template <class T>
T& at(std::vector<T>& v, std::int32_t i) {
  return v[static_cast<std::size_t>(i - 1)];
}

// The ends of element E oriented away from node NC: A at NC, B at the other
// end. False when the model cannot give the flexible end points.
bool oriented_ends(LoadPhase& phase, std::int32_t e, std::int32_t nc, Vec& a, Vec& b) {
  TypeTables& tab = phase.tables;
  const bool first_at_nc = at(tab.INOD1, e) == nc;
  // With IMODE 0 or OPTI[7] set, the node coordinates serve: A is node NC itself and B the
  // element's other node.
  if (ANCTRL.IMODE == 0 || MEMTAB.OPTI[7] != 0) {
    a = at(tab.XYZNOD, nc);
    b = at(tab.XYZNOD, first_at_nc ? at(tab.INOD2, e) : at(tab.INOD1, e));
    return true;
  }
  // Otherwise KAFLEN gives the six coordinates of the flexible part's ends, the first three taken
  // as the end at INOD1; a nonzero ierr gives false.
  float length = 0.0f;
  std::array<float, 6> ends{};
  std::int32_t ierr = 0;
  KAFLEN(e, length, ends, ierr);
  if (ierr != 0) return false;
  Vec p1{ends[0], ends[1], ends[2]}, p2{ends[3], ends[4], ends[5]};
  GEOTRP(p1);
  GEOTRP(p2);
  a = first_at_nc ? p1 : p2;
  b = first_at_nc ? p2 : p1;
  return true;
}

// The most vertical member going up from NC (0 when none), the first of
// equal angles winning. False when end points cannot be read.
bool steepest_member(LoadPhase& phase, std::int32_t nc, std::int32_t& chosen) {
  chosen = 0;
  float best = 0.0f;
  for (std::int32_t e = 1; e <= phase.type.NBELM; ++e) {
    if (at(phase.tables.INOD1, e) != nc && at(phase.tables.INOD2, e) != nc) continue;
    Vec a{}, b{};
    if (!oriented_ends(phase, e, nc, a, b)) return false;
    const float dz = b[2] - a[2];
    // Members that are level or go down from NC are never taken.
    if (dz <= 0.0f) continue;
    const float h = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]));
    // The angle from the vertical is asin of the horizontal run over the length. A run of 3 and a
    // rise of 4 give asin(0.6) = 0.64 rad, which is taken. A run of 3 and a rise of 1 give 1.25
    // rad, beyond kSteepest, which is skipped.
    const float angle = std::asin(h / std::sqrt(h * h + dz * dz));
    // A later member replaces the chosen one only when it is strictly steeper.
    if (angle >= kSteepest || (chosen > 0 && angle >= best)) continue;
    chosen = e;
    best = angle;
  }
  return true;
}

// Internal numbers of the card's nodes; false when either is missing.
bool find_nodes(const LoadPhase& phase, const LegCard& c, std::int32_t& nb, std::int32_t& nt) {
  nb = nt = 0;
  // The scan stops once both nodes are found; the first internal node carrying each external
  // number wins.
  for (std::int32_t n = 1; n <= phase.type.NNOD && (nb == 0 || nt == 0); ++n) {
    const std::int32_t ext = phase.tables.NODEX[static_cast<std::size_t>(n - 1)];
    if (nb == 0 && ext == c.NODBOT) nb = n;
    if (nt == 0 && ext == c.NODTOP) nt = n;
  }
  return nb > 0 && nt > 0;
}

// The default case carries -6; FIRST_MEMBER is 0 unless the climb took its first step.
void print_failure(const LoadPhase& phase, const LegCard& c, std::int32_t flag, std::int32_t first_member) {
  const std::int32_t isetyp = phase.type.ISETYP, isel = phase.type.ISEL;
  print_block({"", " *** ERROR RETURN FROM MLEG84", edit_line("('     ERROR FLAG =',I5)", {flag})});
  switch (flag) {
    case -1:
      print_block({"     NODENUMBER(S) NODTOP AND/OR NODBOT DO NOT EXIST IN THIS SUPERELEMENT",
                   edit_line("('     NODBOT=',I5,' NODTOP=',I5,' STYPE=',I3,' INDEX=',I3)",
                             {c.NODBOT, c.NODTOP, isetyp, isel})});
      break;
    case -2:
      print_block({"     NODTOP IS SPECIFIED BELOW NODBOT",
                   edit_line("('     CPERM=',F4.2,' NODBOT=',I5,' NODTOP=',I5,' STYPE=',I3,' INDEX=',I3)",
                             {c.CPERM, c.NODBOT, c.NODTOP, isetyp, isel})});
      break;
    case -4:
      print_block({"", "     NO LINE OF ELEMENTS IS FOUND THAT CONNECTS THE NODES SPECIFIED ON THE LEG CARD",
                   edit_line("('     STYPE=',I5,' INDEX=',I5,'     NODBOT=',I5,' NODTOP=',I5)",
                             {isetyp, isel, c.NODBOT, c.NODTOP}),
                   "     SOLUTION IS TO SPECIFY A LEG CARD FOR EACH MEMBER OR FOR A SHORTER RANGE OF MEMBERS", ""});
      break;
    case -5: print_block({"", "     ERROR IN SETTING END COORDINATES OF FLEXIBLE PART OF MEMBER"}); break;
    default:
      print_block({edit_line("('     THE LINE OF ELEMENTS FROM NODBOT=',I5,' DOES NOT REACH NODTOP=',I5,"
                             "' WITHIN',I8,' STEPS')",
                             {c.NODBOT, c.NODTOP, phase.type.NBELM}),
                   edit_line("('     FIRST MEMBER OF THE LEG=',I10,' STYPE=',I5,' INDEX=',I5)",
                             {first_member, isetyp, isel})});
      break;
  }
}

// The climb of one card. 0, or the failure flag; FIRST_MEMBER the external
// number of the first member climbed.
std::int32_t climb(LoadPhase& phase, const LegCard& c, std::int32_t nb, std::int32_t nt, std::int32_t& first_member) {
  TypeTables& tab = phase.tables;
  std::int32_t nc = nb;
  // Each step climbs in the end points it measures; with eccentric ends the
  // nodes themselves may repeat, so a line longer than the element count
  // cannot end.
  for (std::int32_t step = 1; step <= std::max(phase.type.NBELM, 1); ++step) {
    // Without elements, the loop's single pass gives -4.
    if (phase.type.NBELM < 1) return -4;
    std::int32_t e = 0;
    if (!steepest_member(phase, nc, e)) return -5;
    if (e == 0) return -4;
    if (step == 1) first_member = at(tab.MEMBEX, e);
    // The factor is set before the top is tested, so members already climbed by a card that later
    // fails keep it.
    at(tab.CPERM, e) = c.CPERM;
    // The climb moves to the element's other node, whichever end points were measured.
    nc = at(tab.INOD1, e) == nc ? at(tab.INOD2, e) : at(tab.INOD1, e);
    // The top is tested only after a move, so a card whose two nodes are the same node still
    // climbs one member.
    if (nc == nt) return 0;
  }
  return -6;
}

// One card of the occurrence: 0 or the failure flag, printed.
std::int32_t apply_card(LoadPhase& phase, const LegCard& c) {
  std::int32_t nb = 0, nt = 0, first_member = 0, flag = 0;
  // The height test compares node coordinates, so a top level with the bottom passes.
  if (phase.type.NNOD < 1 || !find_nodes(phase, c, nb, nt))
    flag = -1;
  else if (at(phase.tables.XYZNOD, nb)[2] > at(phase.tables.XYZNOD, nt)[2])
    flag = -2;
  else
    flag = climb(phase, c, nb, nt, first_member);
  if (flag < 0) print_failure(phase, c, flag, first_member);
  return flag;
}

// Debug print of the counts and of CPERM, ten F5.1 values to a line: 25 elements give lines of 10,
// 10 and 5.
void print_internal(const LoadPhase& phase) {
  const std::int32_t nbelm = phase.type.NBELM;
  const std::int32_t lines = nbelm / 10 + 7;
  LINCNT(-lines);
  print_line("");
  print_line("    INTERNAL PARAMETERS MLEG84: ");
  print_line(edit_line("('    ISETYP =',I5)", {phase.type.ISETYP}));
  print_line(edit_line("('    ISEL   =',I5)", {phase.type.ISEL}));
  print_line(edit_line("('    NBELM  =',I5)", {nbelm}));
  print_line(edit_line("('    NCPERM =',I5)", {phase.NCPERM}));
  print_line("    CPERM( NBELM ): ");
  for (std::int32_t i = 0; i < nbelm; i += 10) {
    std::string line = "    ";
    for (std::int32_t j = i; j < std::min(i + 10, nbelm); ++j)
      line += edit_line("(F5.1)", {phase.tables.CPERM[static_cast<std::size_t>(j)]});
    print_line(line);
  }
  LINCNT(lines);
}

}  // namespace

void MLEG84(LoadPhase& phase, std::int32_t& IERR) {
  IERR = 0;
  if (trace_entering("MLEG84 ", 4) && debug_level_at_least(5))
    print_block({"     WITH COMMON INPUT PARAMETERS: ",
                 edit_line("('     ISETYP=',I5,' ISEL=',I5,' NBELM=',I5)",
                           {phase.type.ISETYP, phase.type.ISEL, phase.type.NBELM})});
  phase.NCPERM = 0;
  // At most 50 cards are read, and a negative count reads none.
  const std::int32_t cards = std::clamp(MEMTAB.leg_cards, 0, 50);
  for (std::int32_t k = 1; k <= cards && IERR == 0; ++k) {
    const LegCard c = read_card(k);
    // Cards of other superelement types or indices are skipped and are not counted in NCPERM.
    if (c.STYPE != phase.type.ISETYP || c.INDEX != phase.type.ISEL) continue;
    ++phase.NCPERM;
    IERR = apply_card(phase, c);
  }
  if (debug_level_at_least(7)) print_internal(phase);
  if (trace_leaving("MLEG84 ", 4) && debug_level_at_least(6))
    print_block({"     WITH OUTPUT PARAMETERS:", edit_line("('     IERR = ',I5)", {IERR})});
}

}  // namespace torvi
