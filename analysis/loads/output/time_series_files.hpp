// The time-series files of a time-domain run: the sea-surface elevation at
// the origin (S1030), the six total load components (S1031-S1036) and the
// three force components of each saved member (S1037 onward), one formatted
// text file per series on unit 7 with the file type ".SER".
//
// Every open, write and close of a series file is checked: a failure prints
// what went wrong and ends the routine with a negative flag, so that the run
// ends with the error return instead of a normal end over a missing or cut
// file. The files of water depth n > 1 carry the depth in their names
// (S21030 for depth 2), so that no depth replaces the files of another.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace torvi {

struct LoadPhase;

// Unit of the series files.
inline constexpr std::int32_t kSeriesUnit = 7;
// Words of the work array that buffers the values of a series.
inline constexpr float kSeriesArrayWords = 180120.0f;
// Members whose load histories are saved at most.
inline constexpr std::int32_t kSavedMembers = 20;

// The values of one batch: 1024 when the buffer of ARRDIM words holds that
// many, else 512 or 256, below 256 the buffer itself.
std::int32_t series_batch_size(float ARRDIM);

// The parameter words of the writer, the value buffer and the load-phase
// words that the open of a file takes from them.
struct SeriesWriter {
  // Parameter words: set before each call of WRITAL.
  std::int32_t STYPE = 0;   // superelement type, 0 for the surface and the totals
  std::int32_t INDEX = 0;   // occurrence of the type
  std::int32_t MEMBNO = 0;  // member number
  std::int32_t member = 0;  // ordinal m of the saved member, 0 for the surface and the totals
  std::int32_t kind = 0;    // 0 surface, 1-3 force x, y, z, 4-6 moment x, y, z
  std::int32_t NSTEP = 0;   // time steps of the series
  std::int32_t count = 0;   // values in the batch
  // The values of the batch, ARR(1 .. count).
  std::vector<float> ARR;
  float ARRDIM = kSeriesArrayWords;
  // The words taken at the open of the file now being written.
  struct Opened {
    std::int32_t STYPE = 0, INDEX = 0, MEMBNO = 0, NSTEP = 0;
    std::int32_t series = 0;  // series number n
  } opened;
  // The water depth whose files are written (1 for the first).
  std::int32_t depth = 1;

  void clear_words() { STYPE = INDEX = MEMBNO = member = kind = NSTEP = count = 0; }
};

// Opens a new series file and writes its four head lines (IOPEN = 1), writes
// the COUNT values of the batch eight to a line, and closes the file
// (ICLOSE = 1). IERR -2 when the name cannot be formed or the file cannot be
// opened, -3 when a line cannot be written or the file closed (the unit is
// then closed); an incoming or outgoing negative IERR prints the error return.
void WRITAL(SeriesWriter& writer, std::int32_t IOPEN, std::int32_t ICLOSE, std::int32_t& IERR);

// The steps and words of the simulation that the series are written for.
struct TimeSeriesRun {
  std::int32_t NSTEP = 0;
  float T0 = 0.0f;
  float DELTAT = 0.0f;
  std::int32_t surface_option = 0;  // sea-surface saving option: 3 saves the total load history
  std::int32_t member_option = 0;   // member-history saving option: 3 saves the member histories
  std::int32_t history_file = 7;    // work file of the load histories
  std::int32_t total_base = 1;      // word of the first total load (6 words per step)
  std::int32_t member_base = 1;     // word of the 12-word head of the member histories
  std::int32_t depth = 1;           // water depth of the run
};

// The run words as the time-domain set-up left them in phase.simulation:
// the steps, start time, time step, saving options, the load-history file
// and the bases of its total and member histories; and the water depth.
TimeSeriesRun time_series_run(const LoadPhase& phase);

// What the set-up of a sea made at points asks of the point series at the
// origin: NELDIR directions (radians from x), NFREQ = N/2 + 1 frequencies of
// step DW, N = 2^P rows.
struct PointSeriesRequest {
  std::int32_t NELDIR = 1;
  std::vector<float> directions;
  std::int32_t NFREQ = 0;
  std::int32_t P = 0;
  std::int32_t N = 0;
  float DW = 0.0f;
};

// The simulated sea surface at the origin of the structure axes, as the
// time-domain set-up provides it.
struct OriginSurface {
  // Grid form: the surface height above the sea bed at the origin at TIME;
  // IERR negative when the grid cannot give it.
  std::function<void(float TIME, float& ZW, std::int32_t& IERR)> height;
  // Point form: the series at the origin, 7 (N + 1) words of which words 0
  // to N are the elevations above still water at times i 2 pi/(N DW); IERR
  // negative on failure.
  std::function<void(const PointSeriesRequest& request, std::span<float> SERIES, std::int32_t& IERR)> series;

  void reset() { *this = OriginSurface{}; }
};

// Saves the sea-surface elevation at the origin as series 1030: from the
// kinematics grid when the simulation step (generation word 22) is below
// 1.0E-6, else from the point series of the sea made at points,
// interpolated at the step times. IERR -1 on failure.
void SURORG(const OriginSurface& surface, const TimeSeriesRun& run, std::int32_t& IERR);

// Saves the total load history (sea-surface option 3) and the load
// histories of the saved members (member option 3) from the load-history
// work file. IERR -1 on failure.
void HISLOA(const TimeSeriesRun& run, std::int32_t& IERR);

}  // namespace torvi
