/*
 * Looks up, in column-major tables of row sets, how many integration segments a member part gets
 * and what marine growth applies at a height. Table clips the row count to what the array holds.
 * zone_row finds the row of a set whose half-open zone Z1 <= z < Z2 holds a height. GETSEG and
 * GETMGR fall back to set 0 when the member's set gives nothing, and segment_member feeds GETSEG
 * from a member's midpoint and places the points.
 */
#include "analysis/loads/segments_growth.hpp"

#include <algorithm>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/load_phase.hpp"
#include "numerics/table_interpolation.hpp"
#include "platform/conversions.hpp"
#include "platform/units.hpp"
#include "dhs/control_area.hpp"

namespace torvi {

namespace {

constexpr std::int32_t kFewest = 2;
constexpr std::int32_t kMost = 20;
// Values at or below this are taken as unset or zero.
constexpr float kNone = 1e-6f;

// Column-major table access from row and column 1.
struct Table {
  std::int32_t rows;
  std::int32_t ld;
  std::span<const float> words;
  float operator()(std::int32_t i, std::int32_t c) const {
    return words[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i - 1)];
  }
  // A slice of column C, rows I1 to I2.
  std::span<const float> column(std::int32_t c, std::int32_t i1, std::int32_t i2) const {
    return words.subspan(static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i1 - 1),
                         static_cast<std::size_t>(i2 - i1 + 1));
  }
};

// Rows NROW limited to LD and to what the array holds for NCOL columns.
Table table(std::int32_t NROW, std::int32_t LD, std::span<const float> TAB, std::int32_t ncol) {
  // HELD is the number of words left for the last of NCOL columns. With 95 words, LD 10 and 7
  // columns it is 35, so at most 10 rows are used; with 65 words it is 5.
  const std::int64_t ld = std::max(LD, 1);
  const std::int64_t held = static_cast<std::int64_t>(TAB.size()) - (ncol - 1) * ld;
  const auto rows = static_cast<std::int32_t>(std::clamp<std::int64_t>(NROW, 0, std::clamp<std::int64_t>(held, 0, ld)));
  return {rows, static_cast<std::int32_t>(ld), TAB};
}

// First and last row of set ISET (the set number in column C); false when
// the set has no rows.
bool set_rows(const Table& t, std::int32_t c, std::int32_t iset, std::int32_t& i1, std::int32_t& i2) {
  // The span runs from the first to the last row whose set number rounds to ISET.
  i1 = i2 = 0;
  for (std::int32_t i = 1; i <= t.rows; ++i) {
    if (nint(t(i, c)) != iset) continue;
    if (i1 == 0) i1 = i;
    i2 = i;
  }
  return i1 > 0;
}

// The first row of set ISET whose zone holds Z, 0 when none.
std::int32_t zone_row(const Table& t, std::int32_t set_column, std::int32_t iset, float z) {
  std::int32_t i1 = 0, i2 = 0;
  if (!set_rows(t, set_column, iset, i1, i2)) return 0;
  for (std::int32_t i = i1; i <= i2; ++i)
    if (t(i, 1) <= z && z < t(i, 2)) return i;
  return 0;
}

void report_error(std::int32_t IW, std::string_view name) {
  io::write_line(IW, std::string(" *** ERROR RETURN FROM ") + std::string(name));
  io::write_line(IW, edit_line("('     ERROR FLAG = ',I5)", {-1}));
}

struct Growth {
  std::int32_t INFLG = 0;
  float HMGRW = 0.0f, HROUGH = 0.0f, GRWFAC = 0.0f;
};

enum class Found { yes, no, error };

// The growth of one set at ZZ.
Found set_growth(const Table& t, std::int32_t iset, float zz, Growth& g) {
  std::int32_t i1 = 0, i2 = 0;
  if (!set_rows(t, 6, iset, i1, i2)) return Found::no;
  if (t(i1, 1) < 0.0f) {
    const std::int32_t n = i2 - i1 + 1;
    const auto heights = t.column(2, i1, i2);
    std::int32_t flag = 0;
    TABINT("C", "C", n, heights, t.column(3, i1, i2), zz, g.HMGRW, flag);
    // A TABINT flag of 1 or 2 on the growth thickness means no growth at ZZ, and any other nonzero
    // flag is an error. Only this first flag is looked at.
    if (flag == 1 || flag == 2) {
      g.HMGRW = 0.0f;
      return Found::no;
    }
    if (flag != 0) return Found::error;
    float inflg = 0.0f;
    TABINT("C", "C", n, heights, t.column(4, i1, i2), zz, g.HROUGH, flag);
    TABINT("C", "C", n, heights, t.column(5, i1, i2), zz, inflg, flag);
    TABINT("C", "C", n, heights, t.column(7, i1, i2), zz, g.GRWFAC, flag);
    g.INFLG = nint(inflg);
    return Found::yes;
  }
  for (std::int32_t i = i1; i <= i2; ++i) {
    if (!(t(i, 1) <= zz && zz < t(i, 2))) continue;
    g.HMGRW = t(i, 3);
    g.HROUGH = t(i, 4);
    g.INFLG = itrunc_nudged(t(i, 5), 0.1f);
    g.GRWFAC = t(i, 7);
    return Found::yes;
  }
  return Found::no;
}

}  // namespace

void GETSEG(std::int32_t NROW, std::int32_t LD, std::int32_t ISET, std::int32_t IW, const std::array<float, 3>& P,
            float XLENG, float SEG, std::span<const float> TAB, float WL, std::int32_t& NSEG, std::int32_t& IERR) {
  IERR = 0;
  const Table t = table(NROW, LD, TAB, 6);
  std::int32_t row = zone_row(t, 6, ISET, P[2]);
  // A member set without a zone at P(3) falls back to set 0; set 0 itself has no fallback.
  if (row == 0 && ISET != 0) row = zone_row(t, 6, 0, P[2]);
  // Without a wave (WL exactly -1.0) the fewest segments serve, still subject to SLMIN and SLMAX
  // below.
  if (WL == -1.0f) {
    NSEG = kFewest;
  } else if (WL <= kNone) {
    NSEG = 0;
    IERR = -1;
    report_error(IW, "GETSEG");
    return;
  } else if (row == 0) {
    NSEG = itrunc(SEG * XLENG / WL);
  } else {
    // A row whose SEG is unset uses the default. For example, SEG 2, XLENG 30 and WL 100 give
    // itrunc(0.6) = 0, which is raised to 2.
    const float s = t(row, 3) < kNone ? SEG : t(row, 3);
    NSEG = std::clamp(itrunc(s * XLENG / WL), kFewest, kMost);
  }
  if (row > 0) {
    const float slmin = t(row, 4), slmax = t(row, 5);
    // Continuing the example with SLMAX 5: 30 / 2 = 15 exceeds it, so NSEG becomes nint(30 / 5) =
    // 6. When both bounds apply, SLMAX is tested last and wins.
    if (slmin > kNone && XLENG / static_cast<float>(NSEG) < slmin) NSEG = std::max(nint(XLENG / slmin), kFewest);
    if (slmax > kNone && XLENG / static_cast<float>(NSEG) > slmax) NSEG = std::min(nint(XLENG / slmax), kMost);
  }
  NSEG = std::clamp(NSEG, kFewest, kMost);
}

void GETMGR(std::int32_t NROW, std::int32_t LD, std::int32_t ISET, std::int32_t IW, float Z, float DZ,
            std::span<const float> TAB, std::int32_t& INFLG, float& HMGRW, float& HROUGH, float& GRWFAC,
            std::int32_t& IERR) {
  IERR = 0;
  const Table t = table(NROW, LD, TAB, 7);
  const float zz = Z + DZ;
  Growth g;
  Found found = set_growth(t, ISET, zz, g);
  // Only a set that gives no growth falls back to set 0; an interpolation error does not.
  if (found == Found::no && ISET != 0) {
    g = Growth{};
    found = set_growth(t, 0, zz, g);
  }
  // Any result but yes returns all zeros, including the partial values of a failed interpolation.
  if (found != Found::yes) g = Growth{};
  INFLG = g.INFLG;
  HMGRW = g.HMGRW;
  HROUGH = g.HROUGH;
  GRWFAC = g.GRWFAC;
  if (found != Found::error) return;
  IERR = -1;
  report_error(IW, "GETMGR");
}

void segment_member(const MemberWork& m, float WL, MemberSegments& s, std::int32_t& IERR) {
  const std::array<float, 3> mid{(m.XP1[0] + m.XP2[0]) * 0.5f, (m.XP1[1] + m.XP2[1]) * 0.5f,
                                 (m.XP1[2] + m.XP2[2]) * 0.5f};
  GETSEG(MEMTAB.segm_cards, 10, m.IMEMSG, KELE.IW, mid, m.XLENG, ANCTRL.SEG, MEMTAB.SEGM.words, WL, s.NSEG, IERR);
  if (IERR < 0) return;
  s.NSEG = std::clamp(s.NSEG, 2, MemberSegments::kMostPoints - 1);
  // With XLENG 12, NSEG 4 and DIST1 1, the points fall at 1, 4, 7, 10 and 13.
  s.SLENG = m.XLENG / static_cast<float>(s.NSEG);
  for (std::int32_t b = 1; b <= s.NSEG + 1; ++b)
    s.position[static_cast<std::size_t>(b - 1)] = static_cast<float>(b - 1) * s.SLENG + m.DIST1;
}

}  // namespace torvi
