// The sea-state areas that the input phase prepares and the wave and load
// phases read: the run control words with the sea-state table (RUNCTL), the
// sea-state definition with the wave tables (SEADEF) and the frequency and
// amplitude tables of the frequency-domain and simulated seas (SIMCTL).
//
// Two tables carry a second view of their storage, because the phases that
// use them address them by word: the time-domain words SEASTS are the first
// words of the sea-state table SEAST (column 1, rows 1 to 21), and the
// generation words WAVGEN are the first words of the wave table WAVE (column
// 1, rows 1 to 22). The frequency-domain table SEASTF is SEAST itself.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "analysis/areas/area_tables.hpp"

namespace torvi {

inline constexpr std::int32_t kSeaStates = 100;   // rows of SEAST and of the SEA table
inline constexpr std::int32_t kSeastColumns = 26;
inline constexpr std::int32_t kWaves = 100;       // rows of WAVE and WACO
// WACO keeps 28 columns: an order-24 stream-function wave has 25 solution
// values from column 3 on and its surface constant after them.
inline constexpr std::int32_t kWacoColumns = 28;
inline constexpr std::int32_t kFrequencies = 60;  // angular frequencies of a spectrum

// Run control: the kinematics factor and the sea-state table.
struct RUNCTL {
  float KINSCA = 0.0f;        // wave kinematics factor; 1.0 at the start of the input phase
  std::int32_t NSEAST = 0;    // number of sea states
  // One row per sea state: 1 wave row, 2 theory option, 3 current table index,
  // 4 phase/time flag, 5 initial phase or time, 6 increment, 7 steps, 8 heading,
  // 9 wave/buoyancy flag, 10 design kinematics factor, 11 current blockage,
  // 12 current stretching, 13 extreme-phase code, 14, 15, 18, 19 load summary
  // words, 16 wind index, 17 wind load method, 23 to 26 copies of 4 to 7.
  ColumnTable<float, kSeaStates, kSeastColumns> SEAST;
  std::int32_t NSTAT = 0;     // steps (or sea states times frequencies) of one water depth
  std::int32_t NSTAT0 = 0;    // the prepared copy of NSTAT, restored before every depth

  // The frequency-domain view: one row per SEAF card, in the same storage.
  ColumnTable<float, kSeaStates, kSeastColumns>& SEASTF() { return SEAST; }
  // The simulation view: words 1 to 10 the load-simulation words, 11 to 20
  // XYCORN, 21 GRIDDX.
  WordView<float> SEASTS() { return {std::span<float>(SEAST.words).first(21)}; }
};
extern struct RUNCTL RUNCTL;

// Sea-state definition: the water depth in use and the wave tables.
struct SEADEF {
  float DEPTH = 0.0f;          // still water level above the sea bed
  std::int32_t NWAVE = 0;      // rows of WAVE in use
  // Per wave: 1 theory code (6 + order/100 for stream function), 2 height,
  // 3 period in use, 4 current table index, 5 heading, 6 absolute period.
  ColumnTable<float, kWaves, 6> WAVE;
  ColumnTable<float, kWaves, kWacoColumns> WACO;  // theory coefficients; column 1 wave length
  ColumnTable<float, kWaves, 5> WACOAI;  // Airy-equivalent L, omega, k, H/2, sinh(kd)
  std::array<float, kWaves> WCREST{};    // crest elevation above still water
  std::array<float, kWaves> WTROUG{};    // trough depth below still water
  std::array<float, kWaves> TCREST{};    // crest half-wave duration
  std::array<float, kWaves> TTROUG{};    // trough half-wave duration
  // Wave number of each frequency at the current depth (frequency domain);
  // storage of its own, so that a second depth never reads WAVGEN words.
  std::array<float, kFrequencies> WAVNUM{};

  // The generation words of the frequency-domain and simulated seas, in the
  // storage of WAVE: 1-8 SEASIM, 9 HS, 10 TZ, 11-14 SIGMAA, SIGMAB, ALPHA,
  // GAMMA, 15 series exponent, 16-20 energy shares, 22 TIMESTEP.
  WordView<float> WAVGEN() { return {std::span<float>(WAVE.words).first(22)}; }
};
extern struct SEADEF SEADEF;

// Frequency and amplitude tables of the frequency-domain and simulated seas.
struct SIMCTL {
  float CRSTMX = 0.0f;              // largest crest elevation or amplitude of the depth
  std::array<float, 63> WAVFRQ{};   // 1 count, 2-3 band limits, 4 on the angular frequencies
  std::array<float, 60> WAVAMP{};   // amplitude or ordinate of each frequency
};
extern struct SIMCTL SIMCTL;

}  // namespace torvi
