// Lookup in the wave kinematics file of a simulated sea: the grid that the
// set-up reads from the file header, the grid cell that holds a structure
// point, and the window of two consecutive time records of that cell, from
// which the surface elevation and the kinematics are interpolated.
//
// Grid axes: the global axes turned about the vertical so that grid x runs
// along the heading of the sea; heights measured upward from still water.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/waves/simulation_contour.hpp"
#include "analysis/waves/wave_kinematics_layout.hpp"

namespace torvi {

inline constexpr std::int32_t kGridCells = 1960;
inline constexpr std::int32_t kGridNodes = 2250;

// The grid description of the file.
struct KinematicsGrid {
  std::array<std::int32_t, 10> level_pointers{};  // first word of each level's node rows
  std::array<std::int32_t, 26> header{};           // the main header from word 110
  std::int32_t LEV = 0;
  std::array<float, kGridLevels> ZLEVEL{};  // level heights, level 1 at still water, decreasing
  std::array<float, kGridLevels> DXYLEV{};  // node spacing of the level
  std::array<std::int32_t, kGridLevels> NROWLV{}, NCOLLV{};
  std::array<std::int32_t, kGridLevels> IDBLLV{};  // non-zero: a cell spans two spacings of the level above
  std::array<std::int32_t, kGridLevels> NPOLEV{};  // further level table of the header (kept, not read)
  // Node numbers by level, row (1 the row of largest y) and column (1 the
  // column of smallest x); 0 where the level has no node.
  std::array<std::int32_t, kGridLevels * kGridLines * kGridLines> nodes{};
  std::int32_t NCEL = 0;
  std::vector<std::array<std::int32_t, 8>> NUMCEL;  // corner nodes of each cell
  std::int32_t NTOTAL = 0;
  std::vector<float> POINTX, POINTY, POINTZ;

  // Node at (level, row, column), all from 1; 0 outside the level's rows
  // and columns.
  std::int32_t NODLEV(std::int32_t level, std::int32_t row, std::int32_t column) const;
  std::int32_t& node_at(std::int32_t level, std::int32_t row, std::int32_t column);
  // First word of the final-format records (header word 23).
  std::int32_t base() const { return header[wave_kinematics_layout::kIPWKIN - 1]; }
};

// The cell found last.
struct GridCell {
  std::int32_t ICELL = 0;  // 0 when the last search found none
  std::array<std::int32_t, 8> NODCEL{};
  std::int32_t LEVUP = 0;
  std::int32_t LEVCEL = 0;
  std::array<float, 8> XCEL{}, YCEL{}, ZCEL{};
};

using KinematicsRecord = std::array<float, wave_kinematics_layout::kRecordWords>;

// The file words, the rotation, the current cell and the two-record window.
// The first-call state and the window index live here, so that a run (or a
// test) owns them and can reset them.
struct KinematicsLookup {
  // Global to grid axes, by columns: x' = R11 x + R12 y, y' = R21 x + R22 y;
  // then the inverse rotation (grid to global), by columns.
  std::array<float, 4> GRDROT{};
  std::array<float, 4> GRDINV{};
  float ZSWL = 0.0f;          // still water level above the sea bed
  std::int32_t IFWKIN = 0;    // MD-file of the wave kinematics
  std::int32_t NSTWK = 0;     // time steps; records 0 .. NSTWK per cell
  float DTWK = 0.0f;          // time between records
  KinematicsRecord WKLOW{}, WKUPP{};
  float TLOW = 0.0f, TUPP = 0.0f;
  GridCell cell;
  bool first_call = true;     // no cell has been searched yet
  std::int32_t window = 0;    // m: WKLOW holds record m-1, WKUPP record m
  std::int64_t records_read = 0;  // records read from the file so far

  void reset() { *this = KinematicsLookup{}; }
};

// Turns the global point (X, Y, Z above the sea bed) into grid axes in place
// (Z above still water) and sets IFLAG 0 when it lies in the box of the
// current cell, bounds included, else -1 (always -1 on the first call, when
// no cell is current, or for a not-a-number coordinate).
void GRIPNT(KinematicsLookup& lookup, float& X, float& Y, float& Z, std::int32_t& IFLAG);

// Makes the cell that holds the grid point (X, Y, Z) current. IERR -1 and
// ICELL 0 when no cell holds it (a node missing, the point outside the
// generated grid or not a number); otherwise IERR is not changed.
void GRIFND(const KinematicsGrid& grid, KinematicsLookup& lookup, float X, float Y, float Z, std::int32_t& IERR);

// Brings the window to the two records of the current cell around TIME:
// NEWCEL not 0 reads both afresh. IERR -1 (with the error return) when a
// read fails, when no cell is current, or when TIME lies outside
// 0 .. NSTWK DTWK (a time exactly at the end uses the last interval).
void SWITCH(const KinematicsGrid& grid, KinematicsLookup& lookup, float TIME, std::int32_t NEWCEL, std::int32_t& IERR);

// The sea surface above the global point P at TIME, as a height above the
// sea bed, interpolated in the current cell and window. IERR -2 (point
// outside the grid, with the RADMAX message) or -1 (window not read); ZW is
// then not written and IERR otherwise not changed.
void SURFEL(const KinematicsGrid& grid, KinematicsLookup& lookup, float TIME, const std::array<float, 3>& P,
            float& ZW, std::int32_t& IERR);

// The point-outside message of SURFEL and ACCVEL: the error return of NAME
// with -2 and the coordinates X, Y, Z.
void print_outside_grid(const char* name, float X, float Y, float Z);

}  // namespace torvi
