// Two table look-ups of the load integration: the number of segments of a
// member part from the segmentation table and the wave length, and the
// marine growth at a height from the marine-growth table. Both tables are
// column-major with leading dimension LD and hold sets of rows (the set
// number in a column); set 0 is the fallback of every member.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace torvi {

struct MemberWork;

// NSEG (2 to 20) for a part of length XLENG whose midpoint P selects a row
// (Z1 <= P(3) < Z2) of set ISET (columns Z1, Z2, SEG, SLMIN, SLMAX, IMEM),
// with the default coefficient SEG and the wave length WL (-1.0: no wave).
// IERR 0; -1 with NSEG 0 for a wave length of 1e-6 or less, reported on IW.
void GETSEG(std::int32_t NROW, std::int32_t LD, std::int32_t ISET, std::int32_t IW, const std::array<float, 3>& P,
            float XLENG, float SEG, std::span<const float> TAB, float WL, std::int32_t& NSEG, std::int32_t& IERR);

// The marine growth of set ISET at height Z + DZ (columns Z1, Z2, HMGRW,
// HROUGH, INFLG, IMEM, GRWFAC; a set whose first Z1 is negative is a table
// over its Z2 heights): all zero when no growth applies. IERR 0, or -1 when
// the interpolation fails, reported on IW.
void GETMGR(std::int32_t NROW, std::int32_t LD, std::int32_t ISET, std::int32_t IW, float Z, float DZ,
            std::span<const float> TAB, std::int32_t& INFLG, float& HMGRW, float& HROUGH, float& GRWFAC,
            std::int32_t& IERR);

// The integration points of a member's part: NSEG equal segments of length
// SLENG and the positions of the NSEG + 1 points along the member axis.
struct MemberSegments {
  static constexpr std::int32_t kMostPoints = 21;
  std::int32_t NSEG = 0;
  float SLENG = 0.0f;
  std::array<float, kMostPoints> position{};
};

// Divides the member's part (XLENG from DIST1) into the segments GETSEG gives
// for its midpoint, its segmentation set and the wave length WL, held to 2 to
// 20, and places its points. IERR from GETSEG.
void segment_member(const MemberWork& m, float WL, MemberSegments& s, std::int32_t& IERR);

}  // namespace torvi
