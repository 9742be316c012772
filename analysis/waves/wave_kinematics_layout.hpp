// Layout of the wave kinematics file of the simulated sea: a scratch MD-file
// of 4-byte words addressed from word 1, written by the grid generation and
// its reordering, read by the time-domain load phase. The generator and the
// reader both take their addresses from here.
#pragma once

#include <cstdint>

namespace torvi::wave_kinematics_layout {

// MD-files of the work database.
inline constexpr std::int32_t kKinematicsFile = 5;  // the wave kinematics file
inline constexpr std::int32_t kReorderFile = 6;     // work file of the reordering

// Fixed header words (outside the allocated area, in the first sector).
inline constexpr std::int32_t kLevelPointers = 100;  // NPLPTR(1..10): first word of each level's NPOREF rows
inline constexpr std::int32_t kLevelPointerWords = 10;
inline constexpr std::int32_t kHeader = 110;         // IHELP(1..24)
inline constexpr std::int32_t kHeaderWords = 24;
inline constexpr std::int32_t kCellTablePointer = 134;  // first word of the cell table
inline constexpr std::int32_t kCellCount = 135;         // NCEL
inline constexpr std::int32_t kHeaderWithCells = 26;    // IHELP, cell table pointer and NCEL from word 110
inline constexpr std::int32_t kWavgenCopy = 151;        // WAVGEN(1..20) as received by the generation
inline constexpr std::int32_t kWavgenWords = 20;

// Positions in IHELP (1-based word numbers within the 24 words).
inline constexpr std::int32_t kLEV = 1;      // number of levels
inline constexpr std::int32_t kNORAN = 2;    // number of wave components, 2^(p-1) + 1
inline constexpr std::int32_t kMPOINT = 3;   // 2^p; the series have MPOINT + 1 samples
inline constexpr std::int32_t kIPSTA1 = 4;   // first word of the component block
inline constexpr std::int32_t kIPSTA2 = 5;   // first word of the six sea scalars
inline constexpr std::int32_t kIYMAX = 6;
inline constexpr std::int32_t kIYMIN = 7;
inline constexpr std::int32_t kIXMAX = 8;
inline constexpr std::int32_t kISTOP = 9;
inline constexpr std::int32_t kZPOINT = 10;  // first words of the grid tables, words 10..22
inline constexpr std::int32_t kDLEX = 11;
inline constexpr std::int32_t kLREM = 12;
inline constexpr std::int32_t kRCOEFF = 13;
inline constexpr std::int32_t kBCUTY = 14;
inline constexpr std::int32_t kIUPLOW = 15;
inline constexpr std::int32_t kNPOLEV = 16;
inline constexpr std::int32_t kNLINE = 17;
inline constexpr std::int32_t kNCOUL = 18;
inline constexpr std::int32_t kPOINTX = 19;
inline constexpr std::int32_t kPOINTY = 20;
inline constexpr std::int32_t kPOINTZ = 21;
inline constexpr std::int32_t kNPOREF = 22;
inline constexpr std::int32_t kIPWKIN = 23;  // kinematics data: generated format, final after the reordering
inline constexpr std::int32_t kNTOTAL = 24;  // number of grid points

// The six sea scalars from IPSTA2, in this order.
inline constexpr std::int32_t kScalarTCUT = 0;
inline constexpr std::int32_t kScalarRLAMIN = 1;
inline constexpr std::int32_t kScalarDELOM = 2;
inline constexpr std::int32_t kScalarFHIGH = 3;
inline constexpr std::int32_t kScalarDELTAT = 4;
inline constexpr std::int32_t kScalarOMCUT = 5;
inline constexpr std::int32_t kSeaScalars = 6;

// Values of a grid point, in this order (1-based): elevation, velocity x, y,
// z, acceleration x, y, z. Points below the surface level own values 2..7.
inline constexpr std::int32_t kPointValues = 7;
inline constexpr std::int32_t kSubsurfaceValues = 6;

// The final format: per cell and time sample one record of 8 points of 7
// values, the records of one cell consecutive in time.
inline constexpr std::int32_t kCellCorners = 8;
inline constexpr std::int32_t kRecordWords = kCellCorners * kPointValues;  // 56
inline constexpr std::int32_t kWindowWords = 2 * kRecordWords;            // two samples, 112

// First word of the record of cell n (1-based) at sample m (0..MPOINT), in
// 64 bits.
inline constexpr std::int64_t final_record_word(std::int32_t IPWKIN, std::int32_t MPOINT,
                                                std::int32_t n, std::int32_t m) {
  return std::int64_t{IPWKIN} +
         std::int64_t{kRecordWords} * ((std::int64_t{n} - 1) * (std::int64_t{MPOINT} + 1) + m);
}

// Generated format: first word of value series q (1-based).
inline constexpr std::int64_t generated_series_word(std::int32_t first, std::int32_t MPOINT,
                                                    std::int64_t q) {
  return std::int64_t{first} + (q - 1) * (std::int64_t{MPOINT} + 1);
}

// Generated format: series number of value v (1..7) of point P, with NSURF
// surface points owning seven series each and the others six (values 2..7).
inline constexpr std::int64_t generated_series_number(std::int32_t NSURF, std::int32_t P,
                                                      std::int32_t v) {
  return P <= NSURF ? std::int64_t{kPointValues} * (P - 1) + v
                    : std::int64_t{kPointValues} * NSURF +
                          std::int64_t{kSubsurfaceValues} * (P - NSURF - 1) + v - 1;
}

// Number of value series of a grid: NPOLEV(1) + 6 NTOTAL.
inline constexpr std::int64_t series_count(std::int32_t NSURF, std::int32_t NTOTAL) {
  return std::int64_t{NSURF} + std::int64_t{kSubsurfaceValues} * NTOTAL;
}

// Work-block limits kept observable.
inline constexpr std::int32_t kWorkWords = 40960;        // FWORK / WKNBUF
inline constexpr std::int32_t kTransposeWorkWords = 40926;
inline constexpr std::int32_t kTransposeBlock = 200;
inline constexpr std::int32_t kMaxComponents = 4097;     // NC of the grid synthesis
inline constexpr std::int32_t kMaxLength = 8192;         // N of the grid synthesis

}  // namespace torvi::wave_kinematics_layout
