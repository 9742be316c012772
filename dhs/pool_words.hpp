// Word views shared by the buffer pool, the MD-file transfers and the flush:
// the fields of a file-control entry (named by the index k of its last word),
// the words of a buffer (named by the index b of its block-address word), the
// chain links and the hashing table, all in the main work array of DHSWRK.
// Internal to the data handling system.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "dhs/control_area.hpp"
#include "platform/format.hpp"

namespace torvi::pool {

// Fields of the file-control entry whose last word is K.
inline std::int32_t& unit_index_word(std::int32_t k) { return DHSWRK.at(k - 3); }
inline std::int32_t& continuation(std::int32_t k) { return DHSWRK.at(k - 10); }
inline std::int32_t& state_word(std::int32_t k) { return DHSWRK.at(k - 8); }
inline std::int32_t& async_state(std::int32_t k) { return DHSWRK.at(k - 7); }
inline std::int32_t& attribute(std::int32_t k) { return DHSWRK.at(k - 6); }
inline std::int32_t& sector_length(std::int32_t k) { return DHSWRK.at(k - 5); }
inline std::int32_t& maximum_length(std::int32_t k) { return DHSWRK.at(k - 4); }
inline std::int32_t& length_in_use(std::int32_t k) { return DHSWRK.at(k); }

// Links of any chain element X (buffer, entry or header): previous at X - 2,
// next at X - 1. For an owner these are the chain's tail and head.
inline std::int32_t& prev(std::int32_t x) { return DHSWRK.at(x - 2); }
inline std::int32_t& next(std::int32_t x) { return DHSWRK.at(x - 1); }

// Words of buffer B.
inline std::int32_t& block_address(std::int32_t b) { return DHSWRK.at(b); }
inline std::int32_t& owner(std::int32_t b) { return DHSWRK.at(b + 1); }
inline std::int32_t& stamp(std::int32_t b) { return DHSWRK.at(b + 2); }
inline std::span<std::int32_t> data(std::int32_t b) {
  return std::span<std::int32_t>(&DHSWRK.at(b + 3), static_cast<std::size_t>(DHSWRK.NWR));
}

// The index of the first buffer of the main area (DHSWRK word 4 after the open).
inline std::int32_t first_buffer() { return DHSWRK.next_free; }

// True when X names a buffer: at or above the first buffer, all its NWR + 5
// words inside the work array.
inline bool is_buffer(std::int32_t x) {
  return x >= first_buffer() && first_buffer() > 0 && DHSWRK.holds(x - 2, DHSWRK.NWR + 5);
}

// True when the 19 words of the entry whose last word is K lie in the array.
inline bool entry_known(std::int32_t k) { return k >= 19 && DHSWRK.holds(k - 18, 19); }

// Chain operations.
inline void unlink(std::int32_t b) {
  next(prev(b)) = next(b);
  prev(next(b)) = prev(b);
  prev(b) = 0;
  next(b) = 0;
}
inline void link_head(std::int32_t owner_index, std::int32_t b) {
  const std::int32_t old_head = next(owner_index);
  prev(b) = owner_index;
  next(b) = old_head;
  prev(old_head) = b;
  next(owner_index) = b;
}
// Puts B back into a chain just before element SUCCESSOR.
inline void link_before(std::int32_t successor, std::int32_t b) {
  const std::int32_t before = prev(successor);
  prev(b) = before;
  next(b) = successor;
  next(before) = b;
  prev(successor) = b;
}
// The tail of a chain stands just before its owner.
inline void link_tail(std::int32_t owner_index, std::int32_t b) { link_before(owner_index, b); }

// The hashing table: header H, size N at H + 1, slots at H + 3 ...
inline std::int32_t header() { return DHSWRK.buffer_header; }
inline std::int32_t table_size() {
  const std::int32_t h = header();
  return h >= 1 && DHSWRK.holds(h + 1, 1) ? DHSWRK.at(h + 1) : 0;
}
inline std::int32_t hash_index(std::int32_t k, std::int64_t address) {
  const std::int32_t n = table_size();
  return static_cast<std::int32_t>((static_cast<std::int64_t>(k) + address) % n);
}
inline std::int32_t& slot(std::int32_t index) { return DHSWRK.at(header() + 3 + index); }

// One record of a run-time format as a text, and a line on the print unit.
std::string fmt(std::string_view format, std::initializer_list<io::FmtArg> items);
void print(std::string_view line);

// Use clock: stamps buffer B and moves the clock on.
inline void stamp_now(std::int32_t b) { stamp(b) = DHSPAR.use_clock++; }

}  // namespace torvi::pool
