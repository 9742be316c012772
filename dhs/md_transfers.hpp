// Word transfers of the MD-files: every word that goes into or out of an
// MD-file passes through these routines. They check the arguments against the
// file-control entry, move the words through the buffer pool (buffered files)
// or straight to the file in whole sectors (direct files), keep the file's
// length in use, move the caller's pointer past the data, and report every
// failure on the print unit with a negative IERR. All return at once while
// IERR is negative; NW = 0 moves nothing.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// Raw words: IPT counts items of the file's word-type code K.
void MARD02(std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW, std::span<std::int32_t> A);
void MAWT02(std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW,
            std::span<const std::int32_t> A);
// Reals, copied bit for bit; IPT counts reals.
void MARS02(std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW, std::span<float> A);
void MAWS02(std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW, std::span<const float> A);
// Integers of the file's integer type.
void MARI02(std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW, std::span<std::int32_t> A);
void MAWI02(std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW,
            std::span<const std::int32_t> A);
// Fill NW items from IP with one real or one integer value.
void MDAC02(std::int32_t IFILE, std::int32_t& IP, std::int32_t NW, float E);
void MDCI02(std::int32_t IFILE, std::int32_t& IP, std::int32_t NW, std::int32_t I);
// Precision indicator, word-type code, items per sector of a file.
std::int32_t MDIP02(std::int32_t IFILE);
std::int32_t MDPR02(std::int32_t IFILE);
std::int32_t NWSI02(std::int32_t IFILE);

}  // namespace torvi
