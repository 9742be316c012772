// The wave components of a simulated irregular sea: the frequencies of an
// FFT of length 2^p, the random phases and spectral ordinates of every
// component direction, the wave numbers and, in the grid form, the depth
// factors of every grid level written to the wave kinematics file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/waves/direct_series.hpp"
#include "analysis/waves/simulation_spectra.hpp"

namespace torvi {

// What the components are drawn from.
struct ComponentInputs {
  std::int32_t p = 0;  // FFT length 2^p
  float HS = 0.0f;
  float TZ = 0.0f;
  float SIGMAA = 0.0f;
  float SIGMAB = 0.0f;
  float GAMMA = 0.0f;
  float ALPHA = 0.0f;
  std::int32_t ISPECT = 0;  // 1 Pierson-Moskowitz, 3 the table, any other JONSWAP
  TabulatedSpectrum table;  // the user spectrum of ISPECT 3
  float TWOPI = 6.2831855f;
  float G = 9.81f;
  std::int32_t seed = 0;
  std::span<const float> EPART;  // energy part of each direction
  std::int32_t NELDIR = 0;
};

// The time and frequency scales of the simulation and where the component
// block lies on the file.
struct ComponentScales {
  std::int32_t NORAN = 0;   // 2^p / 2 + 1 components, frequency 0 included
  std::int32_t MPOINT = 0;  // 2^p
  float DELOM = 0.0f;
  float FHIGH = 0.0f;
  float DELTAT = 0.0f;
  float OMCUT = 0.0f;
  std::int32_t IPSTA1 = 0;
  std::int32_t IPSTA2 = 0;
};

// Grid form: draws the components and writes them, with the depth factors of
// the LEV levels ZPOINT, on MD-file IFILE from IPT on (IPT moves past them).
// A failing write leaves the work database's error flag set.
void GRICOM(const ComponentInputs& in, std::int32_t IFILE, std::int32_t& IPT, float DEPTH,
            std::span<const float> ZPOINT, std::int32_t LEV, float TCUT, ComponentScales& out);

// The component table of the direct form, read by the series at a point
// during the load phase: NORAN frequencies and wave numbers, and NELDIR
// blocks of NORAN ordinates and of phases. It stays allocated for the run
// (wave_run.direct_components).
struct DirectComponentTable {
  std::vector<float> frequencies;
  std::vector<float> wave_numbers;
  std::vector<float> ordinates;  // direction d at (d-1)*NORAN
  std::vector<float> phases;     // direction d at (d-1)*NORAN
  bool allocated = false;
  void reset() { *this = DirectComponentTable{}; }
};

// The table as the series at a point read it: NC = NORAN components by
// NELDIR directions (an empty view when the table is not allocated). The
// view reads the table's arrays, so it holds until the table is filled again.
DirectComponents direct_components_view(const DirectComponentTable& table);

// Direct form: the same draws with DELTAT = TIMESTEP, into the run's table
// wave_run.direct_components; nothing is written to a file, IPSTA1 = IPSTA2 = IPT.
// The components are spaced by DELOM = 2 pi/(MPOINT TIMESTEP), the step of a
// series whose rows lie TIMESTEP apart, and those above OMCUT = 2 pi/TCUT
// have the ordinate 0.
// A second call in the run prints the allocation-error line for each of the
// four arrays and fills them again. IERR 0, or -1 when an array cannot be
// had.
void GRICOM_direct(const ComponentInputs& in, float TCUT, float TIMESTEP, std::int32_t IPT,
                   float DEPTH, ComponentScales& out, std::int32_t& IERR);

}  // namespace torvi
