/*
 * Prepares a time-domain simulation for one water depth. In the grid form, SETSIM first reads the
 * grid description from the wave kinematics file. That means a block of level pointers and header
 * words, then per-level tables, node numbers, cells and point coordinates, each located through a
 * header word. The grid is moved into phase.simulation only after every read and range check has
 * passed. SETSIM then copies the sea-state words into the simulation, the member loads and the
 * wave point, and builds the rotations. Finally it empties and reallocates the load-history area
 * on its work file and clears it in pieces.
 */
#include "analysis/loads/time_simulation.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/wave_point.hpp"
#include "dhs/allocation.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "platform/conversions.hpp"

namespace torvi {

namespace layout = wave_kinematics_layout;

namespace {

// The transfer routines report through KELE.IERR, which each step checks after its call.
bool failed() { return KELE.IERR < 0; }

// Reads NW words from word IPT on (IPT moves past them).
bool read_ints(std::int32_t file, std::int32_t& ipt, std::span<std::int32_t> to) {
  // A pointer below 1 fails without a read.
  if (ipt < 1) return false;
  MARD02(file, ipt, static_cast<std::int32_t>(to.size()), to);
  return !failed();
}

bool read_reals(std::int32_t file, std::int32_t& ipt, std::span<float> to) {
  std::vector<std::int32_t> words(to.size());
  if (!read_ints(file, ipt, words)) return false;
  // The file keeps reals as raw 32-bit words. Their bits are reinterpreted, not converted.
  std::transform(words.begin(), words.end(), to.begin(), [](std::int32_t w) { return std::bit_cast<float>(w); });
  return true;
}

std::int32_t header_word(const KinematicsGrid& g, std::int32_t k) { return g.header[static_cast<std::size_t>(k - 1)]; }

// A level table of LEV words at the pointer in header word K.
template <class T>
bool level_table(const KinematicsGrid& g, std::int32_t file, std::int32_t k, std::array<T, kGridLevels>& to) {
  std::int32_t ipt = header_word(g, k);
  // Only the first LEV entries are read. read_grid checks LEV against kGridLevels beforehand, so
  // the span fits the array.
  const auto part = std::span(to).first(static_cast<std::size_t>(g.LEV));
  if constexpr (std::is_same_v<T, float>)
    return read_reals(file, ipt, part);
  else
    return read_ints(file, ipt, part);
}

bool counts_in_range(const KinematicsGrid& g) {
  // Checked before nodes and points are read, so every level's row and column counts and the cell
  // and node counts fit the fixed grid tables.
  if (g.LEV < 1 || g.LEV > kGridLevels || g.NCEL < 0 || g.NCEL > kGridCells || g.NTOTAL < 0 || g.NTOTAL > kGridNodes)
    return false;
  for (std::size_t l = 0; l < static_cast<std::size_t>(g.LEV); ++l)
    if (g.NROWLV[l] < 0 || g.NROWLV[l] > kGridLines || g.NCOLLV[l] < 0 || g.NCOLLV[l] > kGridLines) return false;
  return true;
}

bool read_nodes(KinematicsGrid& g, std::int32_t file) {
  std::array<std::int32_t, kGridLines> row{};
  for (std::int32_t level = 1; level <= g.LEV; ++level) {
    // Each level's node numbers run row by row from its level pointer, NCOLLV words per row. IPT
    // moves on across the rows.
    std::int32_t ipt = g.level_pointers[static_cast<std::size_t>(level - 1)];
    const std::int32_t nc = g.NCOLLV[static_cast<std::size_t>(level - 1)];
    for (std::int32_t r = 1; r <= g.NROWLV[static_cast<std::size_t>(level - 1)]; ++r) {
      if (!read_ints(file, ipt, std::span(row).first(static_cast<std::size_t>(nc)))) return false;
      for (std::int32_t q = 1; q <= nc; ++q) g.node_at(level, r, q) = row[static_cast<std::size_t>(q - 1)];
    }
  }
  return true;
}

bool read_points(KinematicsGrid& g, std::int32_t file) {
  // Eight words per cell, read in one transfer from the pointer in header word 25 and then split
  // into NUMCEL.
  std::vector<std::int32_t> cells(static_cast<std::size_t>(g.NCEL) * 8);
  std::int32_t ipt = header_word(g, 25);
  if (!read_ints(file, ipt, cells)) return false;
  g.NUMCEL.assign(static_cast<std::size_t>(g.NCEL), {});
  for (std::size_t n = 0; n < g.NUMCEL.size(); ++n) std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(8 * n), 8, g.NUMCEL[n].begin());
  const auto n = static_cast<std::size_t>(g.NTOTAL);
  g.POINTX.assign(n, 0.0f), g.POINTY.assign(n, 0.0f), g.POINTZ.assign(n, 0.0f);
  for (const auto& [k, to] : {std::pair{layout::kPOINTX, &g.POINTX}, std::pair{layout::kPOINTY, &g.POINTY},
                              std::pair{layout::kPOINTZ, &g.POINTZ}}) {
    ipt = header_word(g, k);
    if (!read_reals(file, ipt, *to)) return false;
  }
  return true;
}

// The grid description of the wave kinematics file. False when a
// read failed or a count lies outside the tables.
bool read_grid(TimeSimulation& sim, std::int32_t file) {
  KinematicsGrid g;
  std::int32_t ipt = layout::kLevelPointers;
  // The level pointers and header words are consecutive, so the second read continues where the
  // first left IPT.
  if (!read_ints(file, ipt, g.level_pointers) || !read_ints(file, ipt, g.header)) return false;
  g.LEV = header_word(g, layout::kLEV);
  g.NCEL = header_word(g, 26);
  g.NTOTAL = header_word(g, layout::kNTOTAL);
  std::array<float, 1> dt{};
  // DELTAT sits at a fixed offset in the block that starts at the pointer in header word IPSTA2.
  ipt = header_word(g, layout::kIPSTA2) + layout::kScalarDELTAT;
  // LEV is checked here already, because level_table takes its first LEV entries.
  if (g.LEV < 1 || g.LEV > kGridLevels || !read_reals(file, ipt, dt)) return false;
  if (!level_table(g, file, layout::kNPOLEV, g.NPOLEV) || !level_table(g, file, layout::kNLINE, g.NROWLV) ||
      !level_table(g, file, layout::kNCOUL, g.NCOLLV) || !level_table(g, file, layout::kZPOINT, g.ZLEVEL) ||
      !level_table(g, file, layout::kDLEX, g.DXYLEV) || !level_table(g, file, layout::kLREM, g.IDBLLV))
    return false;
  if (!counts_in_range(g) || !read_nodes(g, file) || !read_points(g, file)) return false;
  sim.lookup.NSTWK = header_word(g, layout::kMPOINT);
  sim.lookup.DTWK = dt[0];
  // The grid and NSTWK/DTWK change only on full success. A failed read leaves the earlier values
  // in place.
  sim.grid = std::move(g);
  return true;
}

// The sea-state and rotation words of the simulated sea: steps, current
// table, times, surface and member-history options, and the grid rotation.
void sea_state_words(LoadPhase& phase, std::int32_t IFILE) {
  TimeSimulation& s = phase.simulation;
  const WordView<float> w = RUNCTL.SEASTS();
  // The sea-state words are reals. Adding 0.1 before truncating keeps a stored 2.9999 from
  // becoming 2.
  s.NSTEP = itrunc(w(seasts_word::kLoadSteps) + 0.1f);
  s.ICTAB = itrunc(w(seasts_word::kCurrentTable) + 0.1f);
  s.T0 = w(seasts_word::kLoadStart), s.T = w(seasts_word::kTZ), s.H = w(seasts_word::kHS);
  s.DELTAT = w(seasts_word::kLoadTimeStep);
  s.surface_option = itrunc(w(seasts_word::kLOACON) + 0.1f);
  s.member_history_option = itrunc(w(seasts_word::kMEMCON) + 0.1f);
  // Converts the rotation from degrees to radians. For example, 90 degrees gives CBETA ≈ 0, SBETA
  // = 1 and GRDROT {0, -1, 1, 0}.
  const float a = w(seasts_word::kRotation) / 180.0f * 4.0f * 0.7853982f;
  s.CBETA = std::cos(a), s.SBETA = std::sin(a);
  s.lookup.GRDROT = {s.CBETA, -s.SBETA, s.SBETA, s.CBETA};
  // GRDINV is the transpose of GRDROT, and so its inverse.
  s.lookup.GRDINV = {s.CBETA, s.SBETA, -s.SBETA, s.CBETA};
  s.lookup.ZSWL = SEADEF.DEPTH;
  s.lookup.IFWKIN = IFILE;
  s.CURFAC = 1.0f;
  s.MAXMEM = kHistoryMembers;
  // No member history is saved yet, and no time interval has been found yet for this depth.
  s.NUMMEM = 0;
  s.interval = 0;
  MemberLoads& l = phase.loads;
  l.NSTEP = s.NSTEP, l.ICTAB = s.ICTAB, l.T0 = s.T0, l.DELTAT = s.DELTAT;
  WavePoint& wave = phase.wave;
  // The wave point takes sea-state wave 1, then its heading is replaced by the simulation's
  // rotation.
  wave_point::load_sea_state_wave(wave, 1);
  wave.heading_angle = a, wave.heading_cos = s.CBETA, wave.heading_sin = s.SBETA;
}

// An empty load-history file, the new area, cleared.
bool history_area(TimeSimulation& s) {
  const std::int32_t file = s.history_file;
  const std::int32_t used = IFNW03(file, 1);
  if (failed()) return false;
  // Whatever the file held is released before the new area is allocated.
  if (used > 0) REMD03(file, 1, used);
  if (failed()) return false;
  const std::int64_t words = load_history_words(s.NSTEP);
  // The allocation takes a 32-bit word count, so a larger area fails here instead of wrapping.
  if (words > std::numeric_limits<std::int32_t>::max()) return false;
  std::int32_t f = file;
  const std::int32_t base = IAMD03(f, static_cast<std::int32_t>(words));
  if (failed() || base <= 0) return false;
  s.total_history_base = base;
  // The total history comes first (6 words per step), and the member histories follow it.
  s.member_history_base = base + 6 * s.NSTEP;
  s.history_words = static_cast<std::int32_t>(words);
  // One zero buffer, at most one piece long, serves every piece.
  const std::vector<std::int32_t> zeros(static_cast<std::size_t>(std::min<std::int64_t>(words, kHistoryFillWords)), 0);
  std::int32_t ipt = base;
  for (std::int64_t left = words; left > 0; left -= kHistoryFillWords) {
    const auto piece = static_cast<std::int32_t>(std::min<std::int64_t>(left, kHistoryFillWords));
    MAWT02(f, ipt, piece, std::span(zeros).first(static_cast<std::size_t>(piece)));
    if (failed()) return false;
  }
  return true;
}

}  // namespace

std::int64_t load_history_words(std::int32_t NSTEP) {
  const std::int64_t n = std::max<std::int64_t>(NSTEP, 0);
  // Example: NSTEP = 100 gives 12 × 20 × (300 + 12) + 600 = 75480 words. A negative NSTEP counts
  // as 0, which gives 2880.
  return std::int64_t{kHistoryHeadWords} * kHistoryMembers * (3 * n + kHistoryHeadWords) + 6 * n;
}

void SETSIM(LoadPhase& phase, std::int32_t IFILE, std::int32_t& IERR) {
  TimeSimulation& s = phase.simulation;
  bool ok = true;
  // Word 22 of the wave-generation words below 1.0E-6 selects the grid form. Only then is the
  // kinematics file read.
  if (SEADEF.WAVGEN()(22) < 1.0E-6f) ok = read_grid(s, IFILE);
  if (ok) sea_state_words(phase, IFILE);
  if (ok) ok = history_area(s);
  // IERR is set only on failure, so an incoming negative IERR survives and is reported again.
  if (!ok) IERR = -1;
  if (IERR < 0) print_error_return("SETSIM", IERR);
}

}  // namespace torvi
