/*
 * Builds the time series of the simulated sea at every grid point by inverse FFT and sums them
 * into the generated format of the wave kinematics file, either on the file or in a zeroed memory
 * area. synthesise_grid reads the header, level pointers and per-level counts. It zero-fills the
 * file area through GRIPRE unless the series fit in memory, then calls GRICEL once per level.
 * GRICEL walks each level along lines of points lying at one distance along a direction and hands
 * each line to CELKIN, which reads the component blocks, forms each quantity, synthesises one
 * series and adds it to every node of the line.
 */
#include "analysis/waves/grid_cell_kinematics.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include "analysis/waves/wave_kinematics_layout.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"

namespace torvi {

namespace layout = wave_kinematics_layout;

namespace {

constexpr float kHalfPi = 1.5707963f;
constexpr float kPiFourDigits = 3.1416f;  // the vertical acceleration's phase shift as kept in the files
constexpr float kDiagonal = 0.707107f;

// Narrows a 64-bit file word to the 32-bit pointer the transfer routines take; a word above the
// 32-bit range becomes -1 instead of wrapping.
std::int32_t word32(std::int64_t word) {
  return word > std::numeric_limits<std::int32_t>::max() ? -1 : static_cast<std::int32_t>(word);
}

}  // namespace

void GridSynthesis::reset() { *this = GridSynthesis{}; }

bool GridSynthesis::hold_in_memory(std::int32_t first, std::int64_t words) {
  memory_first_ = first;
  memory_ = io::ZeroedReals(static_cast<std::size_t>(std::max<std::int64_t>(words, 0)));
  return !memory_.empty();
}

void GridSynthesis::read_block(std::int32_t IFILE, std::int64_t first, std::int32_t NC,
                               std::vector<float>& to) {
  to.resize(static_cast<std::size_t>(NC));
  std::int32_t ipt = word32(first);
  MARS02(IFILE, ipt, NC, to);
}

void GridSynthesis::synthesise(float DW, std::int32_t NC) {
  std::int32_t ierr = 0;
  FFTSYN(*fft_, DW, NC, ordinates_, phases_, sergrd_, ierr);
  // A failed transform leaves a zero series, so the nodes receive nothing for this quantity rather
  // than the previous quantity's values.
  if (ierr != 0) std::fill(sergrd_.begin(), sergrd_.end(), 0.0f);
}

void GridSynthesis::add_to_nodes(std::int32_t IFILE, std::span<const std::int32_t> NODES,
                                 std::int32_t value, float factor, std::int32_t N,
                                 std::int32_t IPOUT0, std::int32_t NSURF) {
  const std::int32_t words = N + 1;
  if (!memory_.empty()) {
    // The same sums as on the file, in the same order, in place.
    const std::span<float> held = memory_.reals();
    for (const std::int32_t P : NODES) {
      const std::int64_t q = layout::generated_series_number(NSURF, P, value);
      const std::int64_t at = layout::generated_series_word(IPOUT0, N, q);
      const std::int64_t from = at - memory_first_;
      // A series lying wholly or partly outside the held area is skipped rather than written past
      // the buffer, and it then leaves last_pointer_ unchanged.
      if (from < 0 || from + words > static_cast<std::int64_t>(held.size())) continue;
      float* series = held.data() + from;
      for (std::size_t j = 0; j < static_cast<std::size_t>(words); ++j) series[j] += sergrd_[j] * factor;
      last_pointer_ = static_cast<std::int32_t>(at + words);
    }
    return;
  }
  node_.resize(static_cast<std::size_t>(words));
  for (const std::int32_t P : NODES) {
    const std::int64_t q = layout::generated_series_number(NSURF, P, value);
    std::int32_t ipt = word32(layout::generated_series_word(IPOUT0, N, q));
    const std::int32_t at = ipt;
    // Every direction adds into the same node series, so the words on the file are read, summed
    // and written back; GRIPRE makes them zero before the first contribution.
    MARS02(IFILE, ipt, words, node_);
    for (std::size_t j = 0; j < node_.size(); ++j) node_[j] += sergrd_[j] * factor;
    ipt = at;
    MAWS02(IFILE, ipt, words, node_);
    last_pointer_ = ipt;
  }
}

void GridSynthesis::CELKIN(float X, std::int32_t LEVEL, std::int32_t IDIR, std::int32_t ND,
                           std::int32_t NC, std::int32_t IFILE, std::int32_t M, std::int32_t N,
                           float DW, std::span<const std::int32_t> NODES, float F1, float F2,
                           std::int32_t IP0, std::int32_t IPOUT0, std::int32_t NSURF,
                           std::int32_t& IPMAX) {
  // The transform is rebuilt only when the exponent M changes; a construction error leaves fft_
  // empty, and the check below then skips all synthesis.
  if (!fft_ || M_ != M) {
    std::int32_t ierr = 0;
    fft_ = std::make_unique<InverseRealFft>(M, ierr);
    M_ = M;
    if (ierr != 0) fft_.reset();
  }
  // Work proceeds only when the transform length matches N and NC is the half-spectrum size N/2 +
  // 1, e.g. N = 1024 needs NC = 513; otherwise nothing is added, but IPMAX is still reported.
  if (fft_ && fft_->parameters().N == N && NC == N / 2 + 1) {
    sergrd_.assign(static_cast<std::size_t>(N) + 1, 0.0f);
    // The component block is a run of NC-word blocks: 0 to ND - 1 phases per direction, ND omega,
    // ND + 1 to 2 ND ordinates per direction, 2 ND + 1 wave numbers, then a horizontal and a
    // vertical decay block per level. With ND = 5 and LEVEL = 2 these are blocks 14 and 15.
    const auto block = [&](std::int64_t b) { return std::int64_t{IP0} + b * NC; };
    const auto nc = static_cast<std::size_t>(NC);
    // One quantity: ordinates (omega^power * decay)^2 * S, phases psi - shift.
    const auto quantity = [&](std::int32_t power, std::int64_t decay_block, float shift) {
      // All blocks are read again for every quantity because the scaling below overwrites
      // ordinates_ in place.
      read_block(IFILE, block(IDIR - 1), NC, base_phase_);
      read_block(IFILE, block(ND), NC, omega_);
      read_block(IFILE, block(ND + IDIR), NC, ordinates_);
      read_block(IFILE, block(2 * ND + 1), NC, wave_numbers_);
      if (power > 0) read_block(IFILE, block(decay_block), NC, decay_);
      phases_.resize(nc);
      for (std::size_t i = 0; i < nc; ++i) {
        phases_[i] = base_phase_[i] + wave_numbers_[i] * X - shift;
        if (power == 0) continue;
        // Power 1 scales the amplitude by omega, power 2 by omega squared; squaring a keeps the
        // ordinates in spectral units, e.g. omega 0.5 and decay 0.8 give a^2 = 0.16 times S for
        // power 1 and 0.04 for power 2.
        const float w = power == 1 ? omega_[i] : omega_[i] * omega_[i];
        const float a = w * decay_[i];
        ordinates_[i] = a * a * ordinates_[i];
      }
      synthesise(DW, NC);
    };
    const std::int64_t horizontal = 2 * std::int64_t{ND} + 2 * LEVEL;
    const std::int64_t vertical = horizontal + 1;
    // Elevation does not depend on the level, so it is written once, with level 1. The value
    // numbers 2 and 3, like 5 and 6, take the same horizontal series split by the direction's
    // cosine F1 and sine F2.
    if (LEVEL == 1) {
      quantity(0, 0, 0.0f);
      add_to_nodes(IFILE, NODES, 1, 1.0f, N, IPOUT0, NSURF);
    }
    quantity(1, horizontal, 0.0f);
    add_to_nodes(IFILE, NODES, 2, F1, N, IPOUT0, NSURF);
    add_to_nodes(IFILE, NODES, 3, F2, N, IPOUT0, NSURF);
    quantity(1, vertical, kHalfPi);
    add_to_nodes(IFILE, NODES, 4, 1.0f, N, IPOUT0, NSURF);
    quantity(2, horizontal, kHalfPi);
    add_to_nodes(IFILE, NODES, 5, F1, N, IPOUT0, NSURF);
    add_to_nodes(IFILE, NODES, 6, F2, N, IPOUT0, NSURF);
    quantity(2, vertical, kPiFourDigits);
    add_to_nodes(IFILE, NODES, 7, 1.0f, N, IPOUT0, NSURF);
  }
  // The maximum is kept across calls, so IPMAX reports the furthest word of the run even when a
  // later line ends lower.
  ipmax_ = std::max(ipmax_, last_pointer_);
  IPMAX = ipmax_;
}

void GRIPRE(std::int32_t IFILE, std::int32_t IP, std::int32_t MPOINT, std::int32_t NTOTAL,
            std::int32_t NSURF) {
  const std::vector<float> zeros(static_cast<std::size_t>(layout::kWorkWords), 0.0f);
  const std::int64_t words = layout::series_count(NSURF, NTOTAL) * (std::int64_t{MPOINT} + 1);
  // Integer division plus one record: a size of exactly two records writes three, so the area is
  // always covered, with at most one record beyond it.
  const std::int64_t records = words / layout::kWorkWords + 1;
  std::int32_t ipt = IP;
  for (std::int64_t r = 0; r < records && KELE.IERR >= 0; ++r)
    MAWS02(IFILE, ipt, layout::kWorkWords, zeros);
}

namespace {

struct Direction {
  std::int32_t number;
  float cosine, sine;
};

// The directions and their order: one along +x, or five.
std::span<const Direction> directions(std::int32_t NELDIR) {
  // The direction number is the IDIR of the component blocks, so this order only sets the walk
  // order. Any NELDIR other than 1 takes all five: the two diagonals, +x, -y and +y.
  static constexpr std::array<Direction, 1> one{{{1, 1.0f, 0.0f}}};
  static constexpr std::array<Direction, 5> five{{{4, kDiagonal, kDiagonal},
                                                  {2, kDiagonal, -kDiagonal},
                                                  {3, 1.0f, 0.0f},
                                                  {1, 0.0f, -1.0f},
                                                  {5, 0.0f, 1.0f}}};
  if (NELDIR == 1) return one;
  return five;
}

}  // namespace

void GRICEL(std::int32_t LEVEL, std::int32_t NLINE, std::int32_t NCOUL, const GridSeries& grid,
            std::int32_t NPLPTR, GridSynthesis& synthesis, std::int32_t& IPNEXT) {
  const auto lines = static_cast<std::size_t>(std::max(NLINE, 0));
  const auto columns = static_cast<std::size_t>(std::max(NCOUL, 0));
  std::vector<std::int32_t> npore(lines * columns);
  std::int32_t ipt = NPLPTR;
  MARD02(grid.IFILE, ipt, static_cast<std::int32_t>(npore.size()), npore);
  std::vector<float> px(static_cast<std::size_t>(grid.NTOTAL)), py(px.size());
  ipt = grid.POINTX;
  MARS02(grid.IFILE, ipt, grid.NTOTAL, px);
  ipt = grid.POINTY;
  MARS02(grid.IFILE, ipt, grid.NTOTAL, py);
  if (KELE.IERR < 0) return;
  const auto point = [&](std::int32_t j, std::int32_t k) {
    // NPOREF is stored line by line, NCOUL entries to a line; entries of 0 are not points and are
    // skipped by the walk.
    return npore[static_cast<std::size_t>(j - 1) * columns + static_cast<std::size_t>(k - 1)];
  };
  std::vector<std::int32_t> list;
  for (const Direction& d : directions(grid.NELDIR)) {
    const bool diagonal = d.cosine != 0.0f && d.sine != 0.0f;
    // A line of points with the same phase: walk (j, k) from a start by a step.
    const auto walk = [&](std::int32_t j, std::int32_t k, std::int32_t dj, std::int32_t dk) {
      list.clear();
      for (; j >= 1 && j <= NLINE && k >= 1 && k <= NCOUL; j += dj, k += dk)
        if (point(j, k) != 0) list.push_back(point(j, k));
      if (list.empty()) return;
      // Point numbers are 1-based into POINTX, POINTY. The first point's projection serves the
      // whole line, e.g. (10, 4) on the +x+y diagonal gives (10 + 4) * 0.707107 = 9.90.
      const auto at = static_cast<std::size_t>(list.front() - 1);
      const float s = diagonal ? (d.sine > 0.0f ? px[at] + py[at] : px[at] - py[at]) * kDiagonal
                               : px[at] * d.cosine + py[at] * d.sine;
      synthesis.CELKIN(s, LEVEL, d.number, grid.NELDIR, grid.NORAN, grid.IFILE, grid.p, grid.MPOINT,
                       grid.DELOM, list, d.cosine, d.sine, grid.IPSTA1, grid.IPDATA, grid.NSURF,
                       IPNEXT);
    };
    if (!diagonal && d.sine == 0.0f) {
      for (std::int32_t k = 1; k <= NCOUL; ++k) walk(1, k, 1, 0);  // columns: constant x
    } else if (!diagonal) {
      for (std::int32_t j = 1; j <= NLINE; ++j) walk(j, 1, 0, 1);  // lines: constant y
    } else if (d.sine > 0.0f) {
      // Constant x + y: k - j constant (lines run downward in y).
      for (std::int32_t k = 1; k <= NCOUL; ++k) walk(1, k, 1, 1);
      for (std::int32_t j = 2; j <= NLINE; ++j) walk(j, 1, 1, 1);
    } else {
      // Constant x - y: k + j constant.
      for (std::int32_t k = 1; k <= NCOUL; ++k) walk(1, k, 1, -1);
      for (std::int32_t j = 2; j <= NLINE; ++j) walk(j, NCOUL, 1, -1);
    }
  }
}

void synthesise_grid(std::int32_t IFILE, std::int32_t NELDIR, GridSynthesis& synthesis,
                     std::int32_t& IPNEXT) {
  std::array<std::int32_t, layout::kLevelPointerWords> nplptr{};
  std::array<std::int32_t, layout::kHeaderWords> ihelp{};
  std::int32_t ipt = layout::kLevelPointers;
  MARD02(IFILE, ipt, layout::kLevelPointerWords, nplptr);
  ipt = layout::kHeader;
  MARD02(IFILE, ipt, layout::kHeaderWords, ihelp);
  const auto h = [&](std::int32_t word) { return ihelp[static_cast<std::size_t>(word - 1)]; };
  std::array<float, layout::kSeaScalars> scalars{};
  ipt = h(layout::kIPSTA2);
  MARS02(IFILE, ipt, layout::kSeaScalars, scalars);
  // Clamping keeps nplptr from being indexed past its end, and a negative count reads nothing.
  const std::int32_t LEV = std::clamp(h(layout::kLEV), 0, layout::kLevelPointerWords);
  std::vector<std::int32_t> npolev(static_cast<std::size_t>(LEV)), nline(npolev.size()),
      ncoul(npolev.size());
  ipt = h(layout::kNPOLEV);
  MARD02(IFILE, ipt, LEV, npolev);
  ipt = h(layout::kNLINE);
  MARD02(IFILE, ipt, LEV, nline);
  ipt = h(layout::kNCOUL);
  MARD02(IFILE, ipt, LEV, ncoul);
  if (KELE.IERR < 0 || LEV < 1) return;
  GridSeries grid;
  grid.IFILE = IFILE;
  grid.NELDIR = NELDIR;
  grid.NORAN = h(layout::kNORAN);
  grid.MPOINT = h(layout::kMPOINT);
  // For a power-of-two MPOINT the trailing zero count is its exponent, e.g. 4096 gives 12.
  grid.p = std::countr_zero(static_cast<std::uint32_t>(grid.MPOINT));
  grid.DELOM = scalars[layout::kScalarDELOM];
  grid.IPSTA1 = h(layout::kIPSTA1);
  grid.IPDATA = h(layout::kIPWKIN);
  grid.NSURF = npolev[0];
  grid.NTOTAL = h(layout::kNTOTAL);
  grid.POINTX = h(layout::kPOINTX);
  grid.POINTY = h(layout::kPOINTY);
  const std::int64_t words = layout::series_count(grid.NSURF, grid.NTOTAL) * (std::int64_t{grid.MPOINT} + 1);
  // The series are held in memory only when they fit the budget and their last file word fits a
  // 32-bit pointer. hold_in_memory is called only once both tests pass, and it must also succeed.
  const bool in_memory = words > 0 && words <= synthesis.memory_budget() &&
                         grid.IPDATA - 1 + words <= std::numeric_limits<std::int32_t>::max() &&
                         synthesis.hold_in_memory(grid.IPDATA, words);
  // On the file path the area is zeroed first, since CELKIN only adds into it.
  if (!in_memory) GRIPRE(IFILE, grid.IPDATA, grid.MPOINT, grid.NTOTAL, grid.NSURF);
  for (std::int32_t L = 1; L <= LEV && KELE.IERR >= 0; ++L) {
    const auto at = static_cast<std::size_t>(L - 1);
    GRICEL(L, nline[at], ncoul[at], grid, nplptr[at], synthesis, IPNEXT);
  }
}

}  // namespace torvi
