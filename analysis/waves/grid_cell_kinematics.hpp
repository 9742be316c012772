// The synthesis of the kinematics series of the simulated sea at the points
// of the simulation grid, written into the generated format of the wave
// kinematics file: the zero pre-write of the area, the series of one line of
// points for one direction, and the walk over the lines of one level.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "analysis/waves/inverse_fft.hpp"
#include "platform/zeroed_reals.hpp"

namespace torvi {

// The series synthesis of the grid. Holds one transform per length, its
// work arrays, and the running maximum of the file words reached (1 after a
// reset), which is the only state carried from call to call. The series of
// the generated format may be held in memory instead of on the file (see
// synthesise_grid); the words reached are counted as if they were written.
class GridSynthesis {
 public:
  void reset();

  // The largest generated format, in words, that synthesise_grid keeps in
  // memory; 0 (the default) keeps it on the file.
  void set_memory_budget(std::int64_t words) { memory_budget_ = words; }
  std::int64_t memory_budget() const { return memory_budget_; }

  // Holds the generated format of WORDS words from file word FIRST in memory,
  // all zero, in place of the file area. False, with nothing held, when the
  // host refuses the memory.
  bool hold_in_memory(std::int32_t first, std::int64_t words);

  // The generated format held in memory, from its first word; empty when the
  // series are on the file.
  std::span<const float> series_in_memory() const { return memory_.reals(); }

  // Adds direction IDIR's contribution to the series of every point in
  // NODES, all lying at distance X along the direction on level LEVEL:
  // elevation (level 1 only), velocity and acceleration, horizontal parts
  // split by F1, F2 (cosine and sine of the direction). The component block
  // of ND directions and NC components lies from IP0, the generated-format
  // series from IPOUT0, NSURF surface points first. IPMAX out: the largest
  // word after a series write so far. File failures show in KELE.IERR.
  void CELKIN(float X, std::int32_t LEVEL, std::int32_t IDIR, std::int32_t ND, std::int32_t NC,
              std::int32_t IFILE, std::int32_t M, std::int32_t N, float DW,
              std::span<const std::int32_t> NODES, float F1, float F2, std::int32_t IP0,
              std::int32_t IPOUT0, std::int32_t NSURF, std::int32_t& IPMAX);

 private:
  void read_block(std::int32_t IFILE, std::int64_t first, std::int32_t NC, std::vector<float>& to);
  void synthesise(float DW, std::int32_t NC);
  void add_to_nodes(std::int32_t IFILE, std::span<const std::int32_t> NODES, std::int32_t value,
                    float factor, std::int32_t N, std::int32_t IPOUT0, std::int32_t NSURF);

  std::unique_ptr<InverseRealFft> fft_;
  std::int32_t M_ = 0;
  std::int32_t ipmax_ = 1;
  std::int32_t last_pointer_ = 1;
  std::vector<float> ordinates_, omega_, phases_, wave_numbers_, decay_, base_phase_;
  std::vector<float> sergrd_, node_;
  std::int64_t memory_budget_ = 0;
  std::int32_t memory_first_ = 0;  // file word of memory_[0]
  io::ZeroedReals memory_;
};

// Pre-writes the generated-format area from IP with whole records of 40960
// zeros: (NSURF + 6 NTOTAL)(MPOINT + 1) / 40960 + 1 records. Failures show
// in KELE.IERR.
void GRIPRE(std::int32_t IFILE, std::int32_t IP, std::int32_t MPOINT, std::int32_t NTOTAL,
            std::int32_t NSURF);

// What the synthesis of a level needs of the generation.
struct GridSeries {
  std::int32_t IFILE = 5;
  std::int32_t NELDIR = 1;
  std::int32_t NORAN = 0;
  std::int32_t p = 0;
  std::int32_t MPOINT = 0;
  float DELOM = 0.0f;
  std::int32_t IPSTA1 = 0;   // component block
  std::int32_t IPDATA = 0;   // generated-format series
  std::int32_t NSURF = 0;    // NPOLEV(1)
  std::int32_t NTOTAL = 0;
  std::int32_t POINTX = 0;   // first words of POINTX, POINTY
  std::int32_t POINTY = 0;
};

// Synthesises the series of every point of level LEVEL (NLINE grid lines,
// NCOUL columns, its NPOREF rows from word NPLPTR) by lines perpendicular to
// each component direction. IPNEXT out: the word after the highest written.
void GRICEL(std::int32_t LEVEL, std::int32_t NLINE, std::int32_t NCOUL, const GridSeries& grid,
            std::int32_t NPLPTR, GridSynthesis& synthesis, std::int32_t& IPNEXT);

// Pre-writes the generated area with zeros and synthesises every level of
// the grid described by the header words on the wave kinematics file IFILE
// (NPLPTR at word 100, IHELP at 110, the sea scalars at IHELP(5)) for
// NELDIR directions. IPNEXT as GRICEL. When the generated format fits the
// synthesis's memory budget it is held in memory instead: nothing of it is
// written to the file, and the reordering takes it from there.
void synthesise_grid(std::int32_t IFILE, std::int32_t NELDIR, GridSynthesis& synthesis,
                     std::int32_t& IPNEXT);

}  // namespace torvi
