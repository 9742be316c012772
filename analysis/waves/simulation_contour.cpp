/*
 * Turns a pentagon of corners X, Y into the marked points of one level of the simulation grid.
 * PENTA derives the side lines and the extreme corners. CNTOUR lays a square grid of spacing DL
 * with corner 1 on line J0, column 1, and walks the upper and lower boundary to set INDARR marks.
 * PENLOW shrinks the pentagon for a deeper level and snaps corner 1 onto a grid point of the level
 * above before calling PENTA and CNTOUR. GRIRUN then numbers every column between the first and
 * last mark of each line. All routines share one SimulationGrid, so INDARR, XCOORD and YCOORD hold
 * only the level last built.
 */
#include "analysis/waves/simulation_contour.hpp"

#include <cmath>
#include <string>

#include "analysis/common/print_forms.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {
namespace {

// Converts a 1-based index to an array offset; an index of 0 or less wraps to a huge value.
std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i - 1); }

// The walk over the grid of one level: the current point, the side and the
// error state shared by the upper and the lower walk.
struct Walk {
  const PentagonSides& sides;
  const std::array<float, 5>& X;
  // x of column 1, which is corner 1's x.
  float x1;
  float ytop;
  float DL;
  SimulationGrid& GRID;
  // Becomes -3 for a point outside the grid or -4 for a side beyond 1..5; both walks stop on any
  // nonzero value.
  std::int32_t IERR = 0;
  // The walk's current point. mark sets it even when the point is refused, so the subscript
  // message can show the offending line and column.
  std::int32_t j = 0;     // line
  std::int32_t k = 0;     // column
  std::int32_t side = 0;

  float xc(std::int32_t col) const { return x1 + static_cast<float>(col - 1) * DL; }
  float yc(std::int32_t line) const { return ytop - static_cast<float>(line - 1) * DL; }
  // y - BCUTY - RCOEFF x at the grid point (line, col) for the current side.
  float above(std::int32_t line, std::int32_t col) const {
    return yc(line) - sides.BCUTY[at(side)] - sides.RCOEFF[at(side)] * xc(col);
  }
  // Reports -4 through the shared error routine before a side index reaches RCOEFF or BCUTY.
  bool side_ok() {
    if (side >= 1 && side <= 5) return true;
    fail_with_error_return(IERR, "CNTOUR", -4);
    return false;
  }
  bool mark(std::int32_t line, std::int32_t col) {
    j = line;
    k = col;
    if (line < 1 || line > kGridLines || col < 1 || col > kGridLines) {
      IERR = -3;
      return false;
    }
    GRID.INDARR(line, col) = 1;
    return true;
  }
};

// The whole number of spacings DL in SPAN; one line more than the grid holds
// when the quotient lies beyond the grid or is not a number (a huge area, a
// tiny spacing), so that no conversion leaves the range of an integer and
// the walk or the line count reports the grid as too small.
std::int32_t spacings(float span, float DL) {
  // For example, a span of 35 with DL 10 gives 3, because the conversion truncates toward zero.
  const float q = span / DL;
  constexpr auto kBeyond = static_cast<float>(kGridLines);
  // The negated range test also catches NaN, which fails every comparison.
  if (!(q > -kBeyond && q < kBeyond)) return kGridLines + 1;
  return static_cast<std::int32_t>(q);
}

void print_subscript_error(std::int32_t line, std::int32_t col, std::int32_t side) {
  print_error_return("CNTOUR", -3);
  print_block({"     SUBSCRIPT OUT OF RANGE:",
               edit_line("(8X,'JNDEX=',I5,'   MNL  =',I5)", {line, kGridLines}),
               edit_line("(8X,'INDEX=',I5,'   MNC  =',I5)", {col, kGridLines}),
               edit_line("(8X,'ILINE=',I5)", {side}), "",
               "     NUMBER OF COLUMNS OR LINES IN SIMULATION GRID TOO LARGE. ", "",
               "     PROBLEM MAY POSSIBLY BE SOLVED BY EITHER INCREACE THE CUTOFF PERIOD,", "",
               "     REDUCE THE HORIZONTAL GRID SIZE OR INCREACE THE SPACE BETWEEN GRIDCELLS.", "",
               "     IF THIS IS UNSATISFACTORY PLEASE CONTACT MAINTENACE DEPARTMENT.", "", ""});
}

// Upper walk over the sides 1..ISTOP, points on or above the sides.
void upper_walk(Walk& w) {
  // Moves to the next side while the current column lies right of that side's end corner (side+1).
  // The ISTOP test comes first, so X is read only up to corner 5.
  const auto pass_sides = [&w] {
    while (w.side <= w.sides.ISTOP && w.xc(w.k) > w.X[at(w.side + 1)]) ++w.side;
  };
  pass_sides();
  while (w.IERR == 0 && w.side <= w.sides.ISTOP) {
    if (!w.side_ok()) return;
    // On a rising side the walk steps right while the next point stays on or above the line;
    // otherwise it climbs one line.
    if (w.sides.RCOEFF[at(w.side)] >= 0.0F) {
      if (w.above(w.j, w.k + 1) >= 0.0F) {
        if (!w.mark(w.j, w.k + 1)) return;
      } else if (w.j - 1 < 1) {
        if (!w.mark(1, w.k + 1)) return;
        ++w.side;
      } else {
        if (!w.mark(w.j - 1, w.k)) return;
      }
    } else if (w.above(w.j + 1, w.k) >= 0.0F) {
      // On a falling side the walk steps down while the point below stays on or above the line;
      // otherwise it steps right.
      if (!w.mark(w.j + 1, w.k)) return;
    } else {
      if (!w.mark(w.j, w.k + 1)) return;
    }
    pass_sides();
  }
}

// Lower walk over the sides 5 down to IXMAX, points on or below the sides.
void lower_walk(Walk& w) {
  // Side i's right end on the lower boundary is corner i, so the walk drops to the previous side
  // once the column passes X(side).
  const auto pass_sides = [&w] {
    while (w.side >= w.sides.IXMAX && w.xc(w.k) > w.X[at(w.side)]) --w.side;
  };
  pass_sides();
  while (w.IERR == 0 && w.side >= w.sides.IXMAX) {
    if (!w.side_ok()) return;
    // Mirror of the upper walk: falling sides step right while on or below the line, rising sides
    // climb while on or below.
    if (w.sides.RCOEFF[at(w.side)] <= 0.0F) {
      if (w.above(w.j, w.k + 1) <= 0.0F) {
        if (!w.mark(w.j, w.k + 1)) return;
      } else {
        if (!w.mark(w.j + 1, w.k)) return;
      }
    } else if (w.above(w.j - 1, w.k) <= 0.0F) {
      if (!w.mark(w.j - 1, w.k)) return;
    } else {
      if (!w.mark(w.j, w.k + 1)) return;
    }
    pass_sides();
  }
}

}  // namespace

void PENTA(const std::array<float, 5>& X, const std::array<float, 5>& Y, PentagonSides& s) {
  for (std::int32_t i = 1; i <= 5; ++i) {
    // Side 5 wraps back to corner 1.
    const std::int32_t n = i == 5 ? 1 : i + 1;
    s.RCOEFF[at(i)] = (Y[at(n)] - Y[at(i)]) / (X[at(n)] - X[at(i)]);
    s.BCUTY[at(i)] = Y[at(i)] - s.RCOEFF[at(i)] * X[at(i)];
  }
  for (float r : s.RCOEFF) {
    const float a = std::fabs(r);
    // On refusal IYMAX, IYMIN and IXMAX keep their previous values. PENLOW clears them to 0 first,
    // and CNTOUR then stops with -4.
    if (!(a >= 1.0E-6F && a <= 1.0E6F)) {  // a NaN slope is refused too
      print_block({"          INPUT-ERROR IN SUBROUTINE \"PENTA\"",
                   "          AT LEAST TWO OF THE PENTAGON SIDES ARE ALMOST PARALELL",
                   "          NOTE THAT NONE OF THE SIDES ARE ALLOWED TO HAVESLOPES .GT. 10**6 OR .LT.10**-6"});
      return;
    }
  }
  // Both scans use >= and <=, so on a tie the later corner wins.
  s.IYMAX = 1;
  s.IYMIN = 1;
  for (std::int32_t i = 2; i <= 5; ++i) {
    if (Y[at(i)] >= Y[at(s.IYMAX)]) s.IYMAX = i;
    if (Y[at(i)] <= Y[at(s.IYMIN)]) s.IYMIN = i;
  }
  // Corner 1 is left out of the search for the rightmost corner.
  s.IXMAX = 2;
  for (std::int32_t i = 3; i <= 5; ++i) {
    if (X[at(i)] >= X[at(s.IXMAX)]) s.IXMAX = i;
  }
  // Sides 1..ISTOP form the upper boundary from corner 1 to the rightmost corner; sides IXMAX..5
  // form the lower boundary.
  s.ISTOP = s.IXMAX - 1;
  for (std::int32_t i = 1; i <= 5; ++i) s.IUPLOW[at(i)] = i <= s.ISTOP ? 1 : 2;
}

void CNTOUR(const PentagonSides& sides, float DL, const std::array<float, 5>& X,
            const std::array<float, 5>& Y, SimulationGrid& GRID, std::int32_t& NLINE,
            std::int32_t& NCOUL, std::int32_t& IERR) {
  IERR = 0;
  GRID.INDARR_.fill(0);
  GRID.XCOORD.fill(0.0F);
  GRID.YCOORD.fill(0.0F);
  NLINE = 0;
  NCOUL = 0;
  // Catches indices left unset by a refused PENTA.
  if (sides.IXMAX < 2 || sides.IXMAX > 5 || sides.IYMAX < 1 || sides.IYMIN < 1) {
    fail_with_error_return(IERR, "CNTOUR", -4);  // the side lines were refused by PENTA
    return;
  }
  // Whole spacings from corner 1 up to the top corner. For example, Y1 0, top 25 and DL 10 give
  // NUP 2.
  const std::int32_t NUP = spacings(Y[at(sides.IYMAX)] - Y[0], DL);
  const std::int32_t J0 = sides.RCOEFF[0] > 0.0F ? NUP + 2 : 1;
  Walk w{sides, X, X[0], Y[0] + static_cast<float>(J0 - 1) * DL, DL, GRID};
  // Corner 1 and the first point of the upper walk.
  bool ok = w.mark(J0, 1);
  if (ok) ok = sides.RCOEFF[0] > 0.0F ? w.mark(J0 - 1, 1) : w.mark(J0, 2);
  w.side = 1;
  if (ok) upper_walk(w);
  // The line where the upper walk ended; the lower walk overwrites w.j and w.k.
  const std::int32_t jup = w.j;
  if (w.IERR == 0) {
    w.side = 5;
    // A falling side 5 drops below corner 1 at once; otherwise the lower walk also starts one
    // column right.
    ok = sides.RCOEFF[4] < 0.0F ? w.mark(J0 + 1, 1) : w.mark(J0, 2);
    if (ok) lower_walk(w);
  }
  // Close the right end between the two walks.
  for (std::int32_t line = jup + 1; w.IERR == 0 && line < w.j; ++line) {
    // Marks the lines between the two walks' end points in the lower walk's last column, so each
    // line of the right edge has a mark.
    GRID.INDARR(line, w.k) = 1;
  }
  if (w.IERR == 0) {
    // A corner that is itself the extreme gives -1. The count is the spacings above and below plus
    // three lines: NUP 2 and ND 1 give 6.
    const std::int32_t NU = sides.IYMAX == 1 ? -1 : NUP;
    const std::int32_t ND = sides.IYMIN == 1 ? -1 : spacings(Y[0] - Y[at(sides.IYMIN)], DL);
    NLINE = NU + ND + 3;
    // One column beyond the last whole spacing to the rightmost corner.
    NCOUL = spacings(X[at(sides.IXMAX)] - X[0], DL) + 2;
    if (NLINE > kGridLines || NCOUL > kGridLines) {
      // The counts stand in for the point so that the message shows them.
      w.IERR = -3;
      w.j = NLINE;
      w.k = NCOUL;
    }
  }
  IERR = w.IERR;
  if (IERR == -3) print_subscript_error(w.j, w.k, w.side);
  if (IERR != 0) return;
  // Coordinates are written only on success, so a failed level leaves them at 0.
  for (std::int32_t j = 1; j <= NLINE; ++j) GRID.YCOORD[at(j)] = w.yc(j);
  for (std::int32_t k = 1; k <= NCOUL; ++k) GRID.XCOORD[at(k)] = w.xc(k);
}

namespace {

// The grid line (of the level above) for corner 1 of a deeper level.
struct Alignment {
  std::int32_t JNDEX = 1;
  std::int32_t INDEX1 = 0;
  std::int32_t INDEX2 = 0;
  std::int32_t INDEX = 0;
  float Y1 = 0.0F;
  float Y5 = 0.0F;
};

// Chooses the grid point of the level above onto which the deeper level's corner 1 is moved. The
// result is column JNDEX and line INDEX.
Alignment align_corner(float ZP, const std::array<float, 5>& XC, const std::array<float, 5>& YC,
                       std::int32_t NL, std::int32_t NC, const SimulationGrid& GRID) {
  Alignment a;
  for (std::int32_t k = 1; k <= NC; ++k) {
    // XCOORD of the level above ascends, so this keeps the last column at or left of the shrunk
    // corner 1, or column 1 if none.
    if (GRID.XCOORD[at(k)] <= XC[0]) a.JNDEX = k;
  }
  const float r5 = (YC[0] - YC[4]) / (XC[0] - XC[4]);
  const float r1 = (YC[1] - YC[0]) / (XC[1] - XC[0]);
  for (;;) {
    const float x = GRID.XCOORD[at(a.JNDEX)];
    // Height of side 5 at the column, raised by 0.0001 so that a line lying on side 5 counts as
    // below it.
    a.Y5 = YC[0] + r5 * (x - XC[0]) + 0.0001F;
    a.Y1 = YC[0] + r1 * (x - XC[0]);
    // INDEX1 becomes the smallest line index, the highest line, whose y is at or below Y5; it
    // stays NL if no line qualifies.
    a.INDEX1 = NL;
    for (std::int32_t j = NL; j >= 1; --j) {
      if (GRID.YCOORD[at(j)] <= a.Y5) a.INDEX1 = j;
    }
    // A level at or above about z 0 takes that line directly.
    if (ZP > -0.0001F) {
      a.INDEX = a.INDEX1;
      return a;
    }
    // When side 1 at this column lies at or above line INDEX1, the search moves one column left
    // and starts again.
    if (a.Y1 >= GRID.YCOORD[at(a.INDEX1)] && a.JNDEX > 1) {
      --a.JNDEX;
      continue;
    }
    a.INDEX2 = a.INDEX1;
    // INDEX2 is the lowest line still at or above side 1, or INDEX1 if none.
    for (std::int32_t j = 1; j <= NL; ++j) {
      if (GRID.YCOORD[at(j)] >= a.Y1) a.INDEX2 = j;
    }
    a.INDEX = a.INDEX1;
    // Among lines INDEX1..INDEX2 the one nearest corner 1's height wins; a tie keeps the upper
    // line.
    float best = std::fabs(GRID.YCOORD[at(a.INDEX1)] - YC[0]);
    for (std::int32_t j = a.INDEX1 + 1; j <= a.INDEX2; ++j) {
      const float d = std::fabs(GRID.YCOORD[at(j)] - YC[0]);
      if (d < best) {
        best = d;
        a.INDEX = j;
      }
    }
    return a;
  }
}

void trace_penlow(float ZP, const std::array<float, 5>& XC, const std::array<float, 5>& YC,
                  const Alignment& a, std::int32_t NLINE, std::int32_t NCOUL,
                  SimulationGrid& GRID) {
  print_line(edit_line("(' PENLOW XCUT  :',5E11.3)", {XC[0], XC[1], XC[2], XC[3], XC[4]}));
  print_line(edit_line("(' PENLOW YCUT  :',5E11.3)", {YC[0], YC[1], YC[2], YC[3], YC[4]}));
  if (ZP > -0.0001F) {
    print_line(edit_line("(' PENLOW JNDEX =',I11,' INDEX1=',I11,' INDEX =',I11,' Y1    =',E11.3,"
                         "' Y5    =',E11.3)",
                         {a.JNDEX, a.INDEX1, a.INDEX, a.Y1, a.Y5}));
  } else {
    print_line(edit_line("(' PENLOW JNDEX =',I11,' INDEX1=',I11,' INDEX2=',I11,' INDEX =',I11,"
                         "' Y1    =',E11.3,' Y5    =',E11.3)",
                         {a.JNDEX, a.INDEX1, a.INDEX2, a.INDEX, a.Y1, a.Y5}));
  }
  for (std::int32_t j = 1; j <= NLINE; ++j) {
    std::string line = " PENLOW INDARR:";
    for (std::int32_t k = 1; k <= NCOUL; ++k) line += edit_line("(I11)", {GRID.INDARR(j, k)});
    print_line(line);
  }
  std::string xs = " PENLOW XCOORD:";
  for (std::int32_t k = 1; k <= NCOUL; ++k) xs += edit_line("(E11.3)", {GRID.XCOORD[at(k)]});
  print_line(xs);
  std::string ys = " PENLOW YCOORD:";
  for (std::int32_t j = 1; j <= NLINE; ++j) ys += edit_line("(E11.3)", {GRID.YCOORD[at(j)]});
  print_line(ys);
}

}  // namespace

void PENLOW(float ZP, const std::array<float, 5>& X, const std::array<float, 5>& Y, float A,
            float B, float DEPTH, float DL, std::int32_t NL, std::int32_t NC, PentagonSides& sides,
            SimulationGrid& GRID, std::int32_t& NLINE, std::int32_t& NCOUL, std::int32_t& IERR) {
  // ZB lies A percent of DEPTH below the surface; S is the scale there. For example, A 50, DEPTH
  // 100 and B 80 give ZB -50 and S 0.8.
  const float ZB = -(A / 100.0F) * DEPTH;
  const float S = B / 100.0F;
  std::array<float, 5> XC{};
  std::array<float, 5> YC{};
  for (std::size_t i = 0; i < 5; ++i) {
    // Between the surface and ZB the corners shrink linearly: ZP -25 scales by 1 + (0.8 - 1)(0.5)
    // = 0.9.
    if (ZP >= ZB) {
      XC[i] = X[i] + (S * X[i] - X[i]) * ZP / ZB;
      YC[i] = Y[i] + (S * Y[i] - Y[i]) * ZP / ZB;
    } else {
      // Below ZB the scale falls linearly from S to 0 at the bottom: ZP -75 gives f 1 - 25/50 =
      // 0.5 and 0.4 X.
      const float f = 1.0F - (ZB - ZP) / (ZB + DEPTH);
      XC[i] = S * X[i] * f;
      YC[i] = S * Y[i] * f;
    }
  }
  const Alignment a = align_corner(ZP, XC, YC, NL, NC, GRID);
  // Corner 1 is moved onto a point of the level above, so this level's lines and columns coincide
  // with that grid.
  XC[0] = GRID.XCOORD[at(a.JNDEX)];
  YC[0] = GRID.YCOORD[at(a.INDEX)];
  // Cleared so that a refused PENTA leaves the zero indices CNTOUR rejects.
  sides = PentagonSides{};
  PENTA(XC, YC, sides);
  CNTOUR(sides, DL, XC, YC, GRID, NLINE, NCOUL, IERR);
  if (IERR == 0 && debug_level_at_least(2)) trace_penlow(ZP, XC, YC, a, NLINE, NCOUL, GRID);
}

void GRIRUN(const std::array<float, kGridLevels>& ZPOINT, std::int32_t LEVEL, std::int32_t NLINE,
            std::int32_t NCOUL, std::int32_t NSTART, SimulationGrid& GRID, std::int32_t& NTOT) {
  // The whole 15 by 15 table of the level is cleared, not only NLINE by NCOUL.
  for (std::int32_t j = 1; j <= kGridLines; ++j) {
    for (std::int32_t k = 1; k <= kGridLines; ++k) GRID.NPOREF(LEVEL, j, k) = 0;
  }
  std::int32_t n = NSTART;
  for (std::int32_t j = 1; j <= NLINE; ++j) {
    std::int32_t first = 0;
    std::int32_t last = 0;
    for (std::int32_t k = 1; k <= NCOUL; ++k) {
      if (GRID.INDARR(j, k) == 0) continue;
      if (first == 0) first = k;
      last = k;
    }
    if (first == 0) continue;
    // Every column from the first to the last mark is numbered, interior included. Marks at
    // columns 2 and 5 with NSTART 10 give points 11..14.
    for (std::int32_t k = first; k <= last; ++k) {
      ++n;
      GRID.NPOREF(LEVEL, j, k) = n;
      GRID.POINTX[at(n)] = GRID.XCOORD[at(k)];
      GRID.POINTY[at(n)] = GRID.YCOORD[at(j)];
      GRID.POINTZ[at(n)] = ZPOINT[at(LEVEL)];
    }
  }
  // The count of this level's points; the next level passes NSTART + NTOT.
  NTOT = n - NSTART;
}

}  // namespace torvi
