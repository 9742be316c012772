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

// Named columns of the sea-state and wave tables. The tables keep the
// storage and the 1-based (row, column) addressing of their word layout; the
// names say what each column holds, so that readers write
// RUNCTL.SEAST(i, seast_column::kHeading) rather than a bare number.

// SEAST: one row per SEA card.
namespace seast_column {
inline constexpr std::int32_t kWaveRow = 1;            // row of WAVE and WACO used by the sea state
inline constexpr std::int32_t kTheoryOption = 2;       // Airy option, stream-function order, or 0
inline constexpr std::int32_t kCurrentTable = 3;       // position among the current tables, 0 none
inline constexpr std::int32_t kStepKind = 4;           // phase/time flag: 1 phase in degrees, 2 time
inline constexpr std::int32_t kStepStart = 5;          // initial phase or time
inline constexpr std::int32_t kStepIncrement = 6;      // phase or time increment
inline constexpr std::int32_t kSteps = 7;              // number of steps
inline constexpr std::int32_t kHeading = 8;            // wave heading
inline constexpr std::int32_t kWaveBuoyancyFlag = 9;   // 1 wave, current, wind only; 2 buoyancy only
inline constexpr std::int32_t kKinematicsFactor = 10;  // design kinematics factor
inline constexpr std::int32_t kCurrentBlockage = 11;   // current blockage factor
inline constexpr std::int32_t kCurrentStretching = 12; // current stretching switch
inline constexpr std::int32_t kExtremePhaseCode = 13;  // design-load code of the extreme-phase selection
inline constexpr std::int32_t kMaxShearPhase = 14;     // load summary: phase of the largest base shear
inline constexpr std::int32_t kMaxMomentPhase = 15;    // load summary: phase of the largest overturning moment
inline constexpr std::int32_t kWindIndex = 16;         // row of the wind profile table, 0 none
inline constexpr std::int32_t kWindMethod = 17;        // wind load calculation method
inline constexpr std::int32_t kMinShearPhase = 18;     // load summary: phase of the smallest base shear
inline constexpr std::int32_t kMinMomentPhase = 19;    // load summary: phase of the smallest overturning moment
// Columns 23 to 26 keep the prepared copies of columns kStepKind to kSteps.
inline constexpr std::int32_t kPreparedStepKind = 23;
inline constexpr std::int32_t kPreparedSteps = 26;
inline constexpr std::int32_t kPreparedCopyOffset = kPreparedStepKind - kStepKind;
}  // namespace seast_column

// SEASTF, the frequency-domain view: one row per SEAF card. Columns 1 to 8
// are cleared before the table is filled.
namespace seastf_column {
inline constexpr std::int32_t kCurrentTable = 3;  // position among the current tables, 0 none
inline constexpr std::int32_t kFrequencies = 7;   // the first FRQ value as given (number of frequencies)
inline constexpr std::int32_t kHeading = 8;       // wave heading
inline constexpr std::int32_t kCleared = 8;       // columns 1 to kCleared are cleared first
}  // namespace seastf_column

// SEASTS, the simulation view: a list of words.
namespace seasts_word {
inline constexpr std::int32_t kRotation = 1;       // rotation angle of the simulation axes
inline constexpr std::int32_t kLoadStart = 2;      // start time of the load simulation
inline constexpr std::int32_t kHS = 3;             // significant wave height
inline constexpr std::int32_t kTZ = 4;             // zero up-crossing period
inline constexpr std::int32_t kSIMTIM = 5;         // length of the load simulation
inline constexpr std::int32_t kLoadSteps = 6;      // number of load time steps
inline constexpr std::int32_t kLoadTimeStep = 7;   // time increment of the load simulation
inline constexpr std::int32_t kCurrentTable = 8;   // position among the current tables
inline constexpr std::int32_t kLOACON = 9;
inline constexpr std::int32_t kMEMCON = 10;
inline constexpr std::int32_t kXYCORN = 11;        // first of the ten corner words x, y
inline constexpr std::int32_t kGRIDDX = 21;        // grid spacing
inline constexpr std::int32_t kLoadWords = 10;     // words 1 to kLoadWords: the load-simulation words
}  // namespace seasts_word

// WAVE: one row per distinct wave of the depth.
namespace wave_column {
inline constexpr std::int32_t kTheory = 1;          // theory code (6 + order/100 for stream function)
inline constexpr std::int32_t kHeight = 2;          // wave height
inline constexpr std::int32_t kPeriod = 3;          // period in use (the apparent period on a current)
inline constexpr std::int32_t kCurrentTable = 4;    // current table index
inline constexpr std::int32_t kHeading = 5;         // wave heading
inline constexpr std::int32_t kAbsolutePeriod = 6;  // actual period, kept when the apparent one is used
}  // namespace wave_column

// WACO: the theory coefficients of a wave. Column 1 is the wave length for
// every theory; the others mean what the row's theory set-up put there.
namespace waco_column {
inline constexpr std::int32_t kLength = 1;
// Airy (and the Airy-equivalent columns of WACOAI).
inline constexpr std::int32_t kOmega = 2;        // angular frequency
inline constexpr std::int32_t kWaveNumber = 3;   // k
inline constexpr std::int32_t kAmplitude = 4;    // H/2
inline constexpr std::int32_t kSinhKd = 5;       // sinh(kd), 0 in deep water
inline constexpr std::int32_t kAiryColumns = 5;  // columns 1 to kAiryColumns
// Stokes fifth order.
inline constexpr std::int32_t kStokesLambda = 2;    // expansion parameter
inline constexpr std::int32_t kStokesCelerity = 3;
inline constexpr std::int32_t kStokesB22 = 4;       // surface coefficients B22, B24, B33, B35, B44, B55
inline constexpr std::int32_t kStokesB24 = 5;
inline constexpr std::int32_t kStokesB33 = 6;
inline constexpr std::int32_t kStokesB35 = 7;
inline constexpr std::int32_t kStokesB44 = 8;
inline constexpr std::int32_t kStokesB55 = 9;
inline constexpr std::int32_t kStokesColumns = 14;
// The velocity coefficient of harmonic N (1 to 5), columns 10 to 14.
constexpr std::int32_t stokes_velocity(std::int32_t n) { return 9 + n; }
// Stream function.
inline constexpr std::int32_t kStreamTerms = 2;      // number of terms
// Solution value K of the fit (1 to 25), columns 3 to 27.
constexpr std::int32_t stream_solution(std::int32_t k) { return 2 + k; }
// Cnoidal.
inline constexpr std::int32_t kCnoidalTroughDepth = 2;   // trough depth below still water
inline constexpr std::int32_t kCnoidalComplement = 3;    // complementary parameter m1 = 1 - m
inline constexpr std::int32_t kCnoidalK = 4;             // K(m)
inline constexpr std::int32_t kCnoidalTroughHeight = 5;  // trough height above the bed
// NEWWAVE: the length, the crest elevation and three zeros.
inline constexpr std::int32_t kNewWaveZero2 = 2;
inline constexpr std::int32_t kNewWaveZero3 = 3;
inline constexpr std::int32_t kNewWaveCrest = 4;  // crest elevation
inline constexpr std::int32_t kNewWaveZero5 = 5;
}  // namespace waco_column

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
