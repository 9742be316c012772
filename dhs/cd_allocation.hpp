// Space inside the core-data arrays, handed out from the bottom up like a
// stack: one first-free-word pointer per array, kept in core-data array 10
// beside the allocation accounts (its word 10 holds the position P of the
// pointer of array 1; the pointer of array k is word P + k - 1).
#pragma once

#include <cstdint>

namespace torvi {

// The first word of NW words of array IARR; the pointer moves past them. NW 0
// returns the pointer and changes nothing. Errors: -2 bad arguments, -3 the
// array cannot take NW more words, -1 a core-data transfer failed.
std::int32_t IACD03(std::int32_t IARR, std::int32_t NW);

// Gives back [IP, IP + NW) of array IARR: the pointer drops to IP when the
// area is the topmost one; an area lower down is accepted and changes
// nothing. Errors: -2 bad arguments, -3 the area reaches above the pointer.
void RECD03(std::int32_t IARR, std::int32_t IP, std::int32_t NW);

// Words array IARR can still take from word IP on: its written words above
// IP - 1 plus the array words of the whole blocks still free in the CD-file.
std::int32_t NFCD03(std::int32_t IARR, std::int32_t IP);

}  // namespace torvi
