// The buffer pool: blocks of NWR words of the buffered MD-files (and of the
// CD-array store) held in buffers of the main work array, found through a
// hashing table, kept per file in a chain with the most recently used buffer
// first, and written back when stolen, flushed or (with LASY) behind the
// caller. Large aligned transfers go straight to the file. Entries are named
// by the index k of the last word of their file-control entry; word pointers
// count from 1.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// Reads NW words from word IP of the file of entry INDX into A; returns NW or
// a negative flag (reported on the print unit). IP on return is the word after
// the data. A read may reach one word past the length in use.
std::int32_t IBRD02(std::int32_t INDX, std::int32_t NW, std::span<std::int32_t> A,
                    std::int32_t& IP);

// Writes NW words of A at word IP; returns NW or a negative flag; raises the
// file's length in use; IP on return is the word after the data.
std::int32_t IBWT02(std::int32_t INDX, std::int32_t NW, std::span<const std::int32_t> A,
                    std::int32_t& IP);

// Gives out a buffer, empty and linked at the head of INDX's chain: IBUF when
// positive, else a free one, else the least recently used of the pool (written
// back first when modified). IP is the block offset wanted (for messages).
std::int32_t IBGT02(std::int32_t INDX, std::int32_t IP, std::int32_t IBUF);

// Looks up the block of word offset IP of entry INDX: b > 0 when buffer b
// holds it (N set to 0); -b when the nearest pooled block of the range of N
// words starts N words further on (N set to that distance); 0 when none.
std::int32_t IBTS02(std::int32_t INDX, std::int32_t IP, std::int32_t IOP, std::int32_t& N);

// Copies N words (nothing for N <= 0; never more than either array holds).
void CPWD02(std::span<const std::int32_t> FROM, std::span<std::int32_t> TO, std::int32_t N);

namespace detail {
// Completes the pending write-behind of entry K (LASY): returns 0, or the
// failing status after reporting it under ROUTINE.
std::int32_t finish_write_behind(std::int32_t k, const char* routine);
// Adds buffer B of entry K and block address A0 to the hashing table.
void hash_add(std::int32_t k, std::int32_t a0, std::int32_t b);
// Removes buffer B from the hashing table; false when the slot is inconsistent.
bool hash_remove(std::int32_t b);
// Number of times the pool wrote a block to a file (write-backs of stolen
// buffers, gap blocks, write-behinds); for tests of the steal policy.
std::int64_t pool_block_writes();
}  // namespace detail

}  // namespace torvi
