// The buffer pool's own bookkeeping beside the main work array, so that the
// cost of the pool does not grow with its size:
// - the buffers of each hashing-table slot, so that a slot that several
//   buffers share is resolved among those few buffers instead of by walking
//   the file's whole chain;
// - the buffers that the pool has never handed out, so that the open touches
//   none of their words: they stand, in layout order, at the front of the free
//   chain, and the chain words in DHSWRK hold only the buffers given back.
// Internal to the data handling system.
#pragma once

#include <cstdint>

namespace torvi::pool {

// The buffers as the open lays them out: MAIN_COUNT buffers of STRIDE words
// from MAIN_FIRST, then EXTENDED_COUNT from EXTENDED_FIRST; a table of
// TABLE_SIZE slots.
struct BufferLayout {
  std::int32_t main_first = 0;
  std::int32_t main_count = 0;
  std::int32_t extended_first = 0;
  std::int32_t extended_count = 0;
  std::int32_t stride = 0;
  std::int32_t table_size = 0;
};

// The open has laid out the pool: every buffer untouched, every slot empty.
void index_built(const BufferLayout& layout);
// No pool (the open starts again, or the system is reset).
void index_reset();

// Slot lists. They follow every change of the table made through add and
// remove; a change they cannot follow (a buffer outside the layout, a slot
// that did not hold the buffer) makes them untrusted until the table is
// cleared, and the lookup then walks the chains as before.
void slot_list_add(std::int32_t slot_index, std::int32_t b);
void slot_list_remove(std::int32_t slot_index, std::int32_t b);
void slot_lists_clear();
void slot_lists_distrust();
bool slot_lists_trusted();
// The buffer of the lists of SLOT_INDEX that holds block BLOCK of entry K and
// is linked in a chain (not away on a pending write-behind); 0 when none.
std::int32_t slot_list_find(std::int32_t slot_index, std::int32_t k, std::int64_t block);

// Untouched buffers: the count, the next one (0 when none), and taking it:
// its block address, owner and stamp cleared, its links 0.
std::int32_t untouched_count();
std::int32_t next_untouched();
std::int32_t take_untouched();
// Links every untouched buffer, in layout order, at the head of the free
// chain, as the open would have left them.
void link_untouched();
// True when B is a buffer that the pool has not handed out yet.
bool is_untouched(std::int32_t b);

// The buffers handed out at least once, in layout order (main area, then the
// extended area): their count and the I-th (from 0).
std::int32_t touched_count();
std::int32_t touched_buffer(std::int32_t i);

}  // namespace torvi::pool
