/*
 * Locates a structure point in the generated wave grid and keeps the two time records of its cell
 * around the current time. GRIPNT rotates a global point into grid axes and tells whether the
 * current cell still holds it. If it does not, GRIFND finds the layer and the two faces and
 * matches their corner nodes against the cell table. SWITCH then slides or rereads the record
 * window through MARS02. SURFEL chains these steps and interpolates the elevation bilinearly over
 * the face and linearly in time; all mutable state lives in KinematicsLookup.
 */
#include "analysis/waves/kinematics_lookup.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>

#include "analysis/common/print_forms.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"

namespace torvi {

namespace layout = wave_kinematics_layout;

namespace {

// Each level is a kGridLines by kGridLines block, level-major. There is no range check: NODLEV
// checks its indices, node_at does not.
std::size_t node_index(std::int32_t level, std::int32_t row, std::int32_t column) {
  return (static_cast<std::size_t>(level - 1) * kGridLines + static_cast<std::size_t>(row - 1)) * kGridLines +
         static_cast<std::size_t>(column - 1);
}

float point_x(const KinematicsGrid& g, std::int32_t node) { return g.POINTX[static_cast<std::size_t>(node - 1)]; }
float point_y(const KinematicsGrid& g, std::int32_t node) { return g.POINTY[static_cast<std::size_t>(node - 1)]; }
bool valid_node(const KinematicsGrid& g, std::int32_t node) {
  return node >= 1 && static_cast<std::size_t>(node) <= g.POINTX.size() && static_cast<std::size_t>(node) <= g.POINTY.size();
}

// The row and column of the level's face under the grid point, and the
// lower corner (x0, y0) of the level's node field.
struct Face {
  std::int32_t row = 1, column = 1;
};

// x0: first node of column 1 from the top row down; y0: first node of the
// bottom row from the left. False when the level has no such node.
bool level_origin(const KinematicsGrid& g, std::int32_t level, float& x0, float& y0) {
  const std::int32_t nr = g.NROWLV[static_cast<std::size_t>(level - 1)];
  const std::int32_t nc = g.NCOLLV[static_cast<std::size_t>(level - 1)];
  std::int32_t nx = 0, ny = 0;
  // Row 1 has the largest y, so walking column 1 downward finds its first present node and walking
  // the bottom row finds the lowest one; leading empty slots are skipped.
  for (std::int32_t r = 1; r <= nr && nx == 0; ++r) nx = g.NODLEV(level, r, 1);
  for (std::int32_t c = 1; c <= nc && ny == 0; ++c) ny = g.NODLEV(level, nr, c);
  if (!valid_node(g, nx) || !valid_node(g, ny)) return false;
  x0 = point_x(g, nx);
  y0 = point_y(g, ny);
  return true;
}

bool find_face(const KinematicsGrid& g, std::int32_t level, float x, float y, Face& f) {
  float x0 = 0.0f, y0 = 0.0f;
  if (!level_origin(g, level, x0, y0)) return false;
  const float d = g.DXYLEV[static_cast<std::size_t>(level - 1)];
  const std::int32_t nr = g.NROWLV[static_cast<std::size_t>(level - 1)];
  const std::int32_t nc = g.NCOLLV[static_cast<std::size_t>(level - 1)];
  f.row = 1;
  for (std::int32_t i = 1; i <= nr; ++i)
    if (y < y0 + static_cast<float>(i) * d) {
      f.row = nr + 1 - i;
      break;
    }
  // A point right of the last band keeps column nc and one above the top keeps row 1. Either is
  // rejected later, by a missing corner node or by the final box test.
  f.column = nc;
  for (std::int32_t k = 1; k <= nc; ++k)
    if (x < x0 + static_cast<float>(k) * d) {
      f.column = k;
      break;
    }
  return true;
}

// The four corners (k, j), (k+s, j), (k+s, j-s), (k, j-s) of a level.
void corners(const KinematicsGrid& g, std::int32_t level, std::int32_t k, std::int32_t j, std::int32_t s,
             std::span<std::int32_t> out) {
  // Row j is the lower edge and j - s the upper one. An index past the level's rows or columns
  // gives node 0.
  out[0] = g.NODLEV(level, j, k);
  out[1] = g.NODLEV(level, j, k + s);
  out[2] = g.NODLEV(level, j - s, k + s);
  out[3] = g.NODLEV(level, j - s, k);
}

bool in_box(const GridCell& c, float x, float y, float z) {
  // Uses corner 0 (lower left), 1 (right), 2 (top) and the lower and upper level heights. A
  // not-a-number coordinate fails every comparison.
  return c.ZCEL[0] <= z && z <= c.ZCEL[4] && c.XCEL[0] <= x && x <= c.XCEL[1] && c.YCEL[0] <= y && y <= c.YCEL[2];
}

// The cell whose corner nodes are NODCEL, 0 for none.
std::int32_t matching_cell(const KinematicsGrid& g, const std::array<std::int32_t, 8>& nodcel) {
  for (std::int32_t c = 0; c < 8; ++c)
    if (nodcel[static_cast<std::size_t>(c)] == 0) return 0;
  // The eight corners must equal a table row in the same order; the first match wins.
  for (std::size_t n = 0; n < g.NUMCEL.size() && n < static_cast<std::size_t>(g.NCEL); ++n)
    if (g.NUMCEL[n] == nodcel) return static_cast<std::int32_t>(n) + 1;
  return 0;
}

// Layer of the height z: the first level strictly below it is the lower
// face, the level above it the upper face.
std::int32_t lower_level(const KinematicsGrid& g, float z) {
  // With ZLEVEL 0, -10, -20, a height of -15 returns 3 (upper face at level 2). Any height above 0
  // returns 2 through the max, and one below -20 falls through to the lowest layer.
  for (std::int32_t l = 1; l <= g.LEV; ++l)
    if (g.ZLEVEL[static_cast<std::size_t>(l - 1)] < z) return std::max(l, 2);
  return g.LEV;
}

bool search(const KinematicsGrid& g, GridCell& cell, float x, float y, float z) {
  if (g.LEV < 2 || g.LEV > kGridLevels || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
  const std::int32_t L = lower_level(g, z);
  cell.LEVCEL = L;
  cell.LEVUP = L - 1;
  for (std::size_t c = 0; c < 4; ++c)
    cell.ZCEL[c] = g.ZLEVEL[static_cast<std::size_t>(L - 1)], cell.ZCEL[c + 4] = g.ZLEVEL[static_cast<std::size_t>(L - 2)];
  Face lower, upper;
  if (!find_face(g, L, x, y, lower) || !find_face(g, L - 1, x, y, upper)) return false;
  corners(g, L, lower.column, lower.row, 1, std::span(cell.NODCEL).first(4));
  if (!valid_node(g, cell.NODCEL[0])) return false;
  const bool doubled = g.IDBLLV[static_cast<std::size_t>(L - 1)] != 0;
  // If the upper level's node at the found face is at least 0.01 off corner 0 in x, the column
  // steps back one; if it is more than 0.01 off in y, the row steps one down. The upper face then
  // starts over corner 0 before its corners are taken two lines apart.
  if (doubled) {
    const std::int32_t n = g.NODLEV(L - 1, upper.row, upper.column);
    if (!valid_node(g, n)) return false;
    const float dx = std::fabs(point_x(g, n) - point_x(g, cell.NODCEL[0]));
    const float dy = std::fabs(point_y(g, n) - point_y(g, cell.NODCEL[0]));
    if (dx >= 0.01f) --upper.column;
    if (dy > 0.01f) ++upper.row;
  }
  corners(g, L - 1, upper.column, upper.row, doubled ? 2 : 1, std::span(cell.NODCEL).last(4));
  cell.ICELL = matching_cell(g, cell.NODCEL);
  if (cell.ICELL == 0) return false;
  for (std::size_t c = 0; c < 8; ++c) {
    if (!valid_node(g, cell.NODCEL[c])) return false;
    cell.XCEL[c] = point_x(g, cell.NODCEL[c]);
    cell.YCEL[c] = point_y(g, cell.NODCEL[c]);
  }
  // The row and column searches place a point beyond the node field in the
  // border cell; such a point lies outside the generated grid. (A point
  // below the lowest level keeps the lowest layer.)
  return cell.XCEL[0] <= x && x <= cell.XCEL[1] && cell.YCEL[0] <= y && y <= cell.YCEL[2];
}

// Reads NW words from word IPT of the file into TO. False on a failed read.
bool read_words(std::int32_t file, std::int64_t word, std::span<float> to) {
  // Rejects word numbers below 1 and reads that would run past the 32-bit word pointer handed to
  // MARS02.
  if (word < 1 || word > std::numeric_limits<std::int32_t>::max() - static_cast<std::int64_t>(to.size())) return false;
  std::int32_t ipt = static_cast<std::int32_t>(word);
  MARS02(file, ipt, static_cast<std::int32_t>(to.size()), to);
  return KELE.IERR >= 0;
}

bool read_window(const KinematicsGrid& grid, KinematicsLookup& s, bool both) {
  // A full read starts at record m-1 and fetches both records in one transfer, WKLOW first. A
  // slide reads only record m into WKUPP.
  const std::int32_t first = both ? s.window - 1 : s.window;
  const std::int64_t word = layout::final_record_word(grid.base(), s.NSTWK, s.cell.ICELL, first);
  if (both) {
    std::array<float, layout::kWindowWords> buffer{};
    if (!read_words(s.IFWKIN, word, buffer)) return false;
    std::copy_n(buffer.begin(), layout::kRecordWords, s.WKLOW.begin());
    std::copy_n(buffer.begin() + layout::kRecordWords, layout::kRecordWords, s.WKUPP.begin());
    s.records_read += 2;
  } else {
    if (!read_words(s.IFWKIN, word, s.WKUPP)) return false;
    s.records_read += 1;
  }
  return true;
}

void set_window(KinematicsLookup& s, std::int32_t m) {
  s.window = m;
  // Record m lies at time m * DTWK, so window m spans (m-1) DTWK to m DTWK.
  s.TUPP = static_cast<float>(m) * s.DTWK;
  s.TLOW = s.TUPP - s.DTWK;
}

// False when TIME lies outside the records or no cell is current.
bool move_window(const KinematicsGrid& grid, KinematicsLookup& s, float TIME, bool fresh) {
  const float end = static_cast<float>(s.NSTWK) * s.DTWK;
  if (s.cell.ICELL < 1 || !(s.DTWK > 0.0f) || s.NSTWK < 1 || !(TIME >= 0.0f) || !(TIME <= end)) return false;
  if (!fresh && s.TLOW <= TIME && TIME <= s.TUPP) return true;
  // Stepping into the next interval reuses the old upper record and reads only one record. A
  // larger jump, a step back or a fresh cell rereads both.
  if (!fresh && s.TUPP < TIME && TIME <= s.TUPP + s.DTWK && s.window < s.NSTWK) {
    s.WKLOW = s.WKUPP;
    set_window(s, s.window + 1);
    return read_window(grid, s, false);
  }
  // With DTWK 0.5 and NSTWK 100, TIME 1.2 gives 3.4 and window 3 (1.0 to 1.5), and TIME 1.0 also
  // gives 3. TIME 50 gives 101, which is capped to 100 (49.5 to 50).
  const float steps = TIME / s.DTWK + 1.0f;
  std::int32_t m = steps >= static_cast<float>(s.NSTWK) ? s.NSTWK : static_cast<std::int32_t>(steps);
  m = std::max(m, 1);
  set_window(s, m);
  return read_window(grid, s, true);
}

}  // namespace

std::int32_t KinematicsGrid::NODLEV(std::int32_t level, std::int32_t row, std::int32_t column) const {
  if (level < 1 || level > kGridLevels || row < 1 || column < 1) return 0;
  if (row > NROWLV[static_cast<std::size_t>(level - 1)] || column > NCOLLV[static_cast<std::size_t>(level - 1)]) return 0;
  if (row > kGridLines || column > kGridLines) return 0;
  return nodes[node_index(level, row, column)];
}

std::int32_t& KinematicsGrid::node_at(std::int32_t level, std::int32_t row, std::int32_t column) {
  return nodes[node_index(level, row, column)];
}

void GRIPNT(KinematicsLookup& lookup, float& X, float& Y, float& Z, std::int32_t& IFLAG) {
  const auto& r = lookup.GRDROT;  // by columns: r[0] R11, r[1] R21, r[2] R12, r[3] R22
  // The inputs are copied first because the new Y needs the original X.
  const float x = X, y = Y;
  X = r[0] * x + r[2] * y;
  Y = r[1] * x + r[3] * y;
  Z = Z - lookup.ZSWL;
  if (lookup.first_call) {
    lookup.first_call = false;
    IFLAG = -1;
    return;
  }
  IFLAG = lookup.cell.ICELL > 0 && in_box(lookup.cell, X, Y, Z) ? 0 : -1;
}

void GRIFND(const KinematicsGrid& grid, KinematicsLookup& lookup, float X, float Y, float Z, std::int32_t& IERR) {
  // Searching into a local cell keeps a half-finished search out of lookup. On failure ICELL is
  // zeroed so that GRIPNT and SWITCH no longer accept the old cell.
  GridCell cell;
  if (search(grid, cell, X, Y, Z)) {
    lookup.cell = cell;
    return;
  }
  lookup.cell.ICELL = 0;
  IERR = -1;
}

void SWITCH(const KinematicsGrid& grid, KinematicsLookup& lookup, float TIME, std::int32_t NEWCEL, std::int32_t& IERR) {
  if (!move_window(grid, lookup, TIME, NEWCEL != 0)) IERR = -1;
  if (IERR < 0) print_error_return("SWITCH", IERR);
}

void print_outside_grid(const char* name, float X, float Y, float Z) {
  print_error_return(name, -2);
  print_block({"", "     THE POINT ON THE STRUCTURE WITH COORDINATES:",
               edit_line("('     X =',F12.3,'   Y =',F12.3,'   Z =',F12.3)", {X, Y, Z}),
               "     IS OUTSIDE THE GENERATED SIMULATION GRID.  ", "     PARAMETER RADMAX ON THE GRID CARD TOO SMALL",
               ""});
}

void SURFEL(const KinematicsGrid& grid, KinematicsLookup& lookup, float TIME, const std::array<float, 3>& P,
            float& ZW, std::int32_t& IERR) {
  // Z starts at still water, so after GRIPNT the search height is 0 and the cell lies in the top
  // layer.
  float x = P[0], y = P[1], z = lookup.ZSWL;
  std::int32_t flag = 0;
  GRIPNT(lookup, x, y, z, flag);
  if (flag != 0) {
    std::int32_t ierr = 0;
    GRIFND(grid, lookup, x, y, z, ierr);
    if (ierr < 0) {
      IERR = -2;
      print_outside_grid("SURFEL", P[0], P[1], P[2]);
      return;
    }
  }
  std::int32_t ierr = 0;
  // flag is non-zero after a new search or on the first call, which forces both records to be
  // reread.
  SWITCH(grid, lookup, TIME, flag, ierr);
  if (ierr < 0) {
    fail_with_error_return(IERR, "SURFEL");
    return;
  }
  const GridCell& c = lookup.cell;
  const float d = grid.DXYLEV[static_cast<std::size_t>(c.LEVCEL - 1)];
  const float xi = (x - c.XCEL[0]) / d, eta = (y - c.YCEL[0]) / d;
  // The weights use the lower level's spacing: xi = 0.25 and eta = 0.5 give 0.375, 0.125, 0.125
  // and 0.375 for corners 5 to 8, which sum to 1.
  const float w5 = (1.0f - xi) * (1.0f - eta), w6 = xi * (1.0f - eta), w7 = xi * eta, w8 = (1.0f - xi) * eta;
  const auto elevation = [&](const KinematicsRecord& r) {
    // Only the upper-face corners 5 to 8 are read, each from the first word of its group of
    // kPointValues words.
    const auto e = [&](std::size_t group) { return r[(group - 1) * layout::kPointValues]; };
    return w5 * e(5) + w6 * e(6) + w8 * e(8) + w7 * e(7);
  };
  const float e1 = elevation(lookup.WKLOW), e2 = elevation(lookup.WKUPP);
  // For TIME 1.2 in the window 1.0 to 1.5, e2 is weighted 0.4. Adding ZSWL turns the result into a
  // height above the sea bed.
  ZW = lookup.ZSWL + e1 + (TIME - lookup.TLOW) * (e2 - e1) / lookup.DTWK;
}

}  // namespace torvi
