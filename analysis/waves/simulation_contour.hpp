// The pentagonal area of the simulated sea turned into the points of each
// level of the simulation grid: the side lines of the pentagon, the square
// grid over it with its boundary marks, the grid of a deeper level aligned
// with the level above, and the numbering of the points of a level.
#pragma once

#include <array>
#include <cstdint>

namespace torvi {

inline constexpr std::int32_t kGridLevels = 10;   // levels of the grid
inline constexpr std::int32_t kGridLines = 15;    // lines (and columns) per level
inline constexpr std::int32_t kGridPoints = kGridLevels * kGridLines * kGridLines;

// The side lines of the pentagon: side i (1-based) runs from corner i to
// corner i+1 (side 5 back to corner 1) on y = RCOEFF(i) x + BCUTY(i).
struct PentagonSides {
  std::array<float, 5> RCOEFF{};
  std::array<float, 5> BCUTY{};
  std::array<std::int32_t, 5> IUPLOW{};
  std::int32_t IYMAX = 0;
  std::int32_t IYMIN = 0;
  std::int32_t IXMAX = 0;
  std::int32_t ISTOP = 0;
};

// The grid tables of the generation, shared by the contour, the numbering
// and the kinematics file. Indices are 1-based through the accessors.
struct SimulationGrid {
  std::array<std::int32_t, kGridLines * kGridLines> INDARR_{};  // by line, then column
  std::array<float, kGridLines> XCOORD{};
  std::array<float, kGridLines> YCOORD{};
  std::array<std::int32_t, kGridPoints> NPOREF_{};
  std::array<float, kGridPoints> POINTX{};
  std::array<float, kGridPoints> POINTY{};
  std::array<float, kGridPoints> POINTZ{};

  std::int32_t& INDARR(std::int32_t line, std::int32_t column) {
    return INDARR_[static_cast<std::size_t>((line - 1) * kGridLines + column - 1)];
  }
  std::int32_t& NPOREF(std::int32_t level, std::int32_t line, std::int32_t column) {
    return NPOREF_[static_cast<std::size_t>(((level - 1) * kGridLines + line - 1) * kGridLines + column - 1)];
  }
  std::int32_t NPOREF(std::int32_t level, std::int32_t line, std::int32_t column) const {
    return NPOREF_[static_cast<std::size_t>(((level - 1) * kGridLines + line - 1) * kGridLines + column - 1)];
  }
};

// Slopes and intercepts of the five sides and the extreme corners. Prints the
// parallel-sides message and leaves the corner indices unset when a slope is
// outside 1e-6..1e6 in magnitude.
void PENTA(const std::array<float, 5>& X, const std::array<float, 5>& Y, PentagonSides& sides);

// The grid of spacing DL over the pentagon and its boundary marks in
// GRID.INDARR, XCOORD, YCOORD; NLINE, NCOUL out. IERR 0, -3 (a line or
// column outside 1..15, with the advice text) or -4 (a side beyond 5).
void CNTOUR(const PentagonSides& sides, float DL, const std::array<float, 5>& X,
            const std::array<float, 5>& Y, SimulationGrid& GRID, std::int32_t& NLINE,
            std::int32_t& NCOUL, std::int32_t& IERR);

// The grid of a deeper level: the pentagon at the level above (z ZP, shape
// constants A and B), corner 1 moved onto a grid point of the level above
// (whose XCOORD, YCOORD and counts NL, NC are in GRID), then PENTA and
// CNTOUR with spacing DL. SIDES receives the level's side lines.
void PENLOW(float ZP, const std::array<float, 5>& X, const std::array<float, 5>& Y, float A,
            float B, float DEPTH, float DL, std::int32_t NL, std::int32_t NC, PentagonSides& sides,
            SimulationGrid& GRID, std::int32_t& NLINE, std::int32_t& NCOUL, std::int32_t& IERR);

// Numbers the points of level LEVEL: on each grid line every column from the
// first to the last mark gets the next number after NSTART. NTOT out.
void GRIRUN(const std::array<float, kGridLevels>& ZPOINT, std::int32_t LEVEL, std::int32_t NLINE,
            std::int32_t NCOUL, std::int32_t NSTART, SimulationGrid& GRID, std::int32_t& NTOT);

}  // namespace torvi
