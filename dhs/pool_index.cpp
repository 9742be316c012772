/*
 * Keeps bookkeeping for the buffer pool in its own arrays rather than in DHSWRK. Every buffer has
 * a number, its position in layout order, with the main area first and the extended area after it.
 * number_of and buffer_numbered convert between that number and the buffer's index in DHSWRK. The
 * slot lists mirror the hashing table only while trusted is set; any change they cannot follow
 * clears the flag until slot_lists_clear. Buffers are handed out strictly in layout order through
 * the touched counter, and link_untouched hands the rest over to the free chain all at once.
 */
#include "dhs/pool_index.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "dhs/pool_words.hpp"

namespace torvi::pool {

namespace {

// head and next hold buffer numbers plus one, so the 0 they are filled with ends a list.
struct IndexState {
  BufferLayout layout;
  std::int32_t total = 0;    // buffers of the layout
  std::int32_t touched = 0;  // buffers 0 to touched - 1 (layout order) were handed out
  // Lists of buffers per slot, linked by buffer number (layout order) + 1;
  // 0 ends a list.
  std::vector<std::int32_t> head;
  std::vector<std::int32_t> next;
  bool trusted = false;
};

IndexState state;

// The number (layout order, from 0) of buffer B, or -1 when B is none of the
// layout's buffers.
std::int32_t number_of(std::int32_t b) {
  const BufferLayout& l = state.layout;
  if (l.stride <= 0) return -1;
  // The 64-bit arithmetic keeps b - main_first from overflowing. The main area is tried first, and
  // the extended area only when it has buffers.
  const std::int64_t main = static_cast<std::int64_t>(b) - l.main_first;
  if (main >= 0 && main % l.stride == 0 && main / l.stride < l.main_count)
    return static_cast<std::int32_t>(main / l.stride);
  const std::int64_t extended = static_cast<std::int64_t>(b) - l.extended_first;
  if (l.extended_count > 0 && extended >= 0 && extended % l.stride == 0 &&
      extended / l.stride < l.extended_count)
    return l.main_count + static_cast<std::int32_t>(extended / l.stride);
  return -1;
}

// The inverse of number_of. For example, with main_first 100, stride 10 and main_count 3, number 4
// gives extended_first + 10.
std::int32_t buffer_numbered(std::int32_t i) {
  const BufferLayout& l = state.layout;
  if (i < l.main_count) return l.main_first + i * l.stride;
  return l.extended_first + (i - l.main_count) * l.stride;
}

bool slot_known(std::int32_t slot_index) {
  return slot_index >= 0 && static_cast<std::size_t>(slot_index) < state.head.size();
}

void clear_header(std::int32_t b) {
  block_address(b) = 0;
  owner(b) = 0;
  stamp(b) = 0;
}

}  // namespace

void index_built(const BufferLayout& layout) {
  state = {};
  state.layout = layout;
  state.total = layout.main_count + layout.extended_count;
  state.head.assign(static_cast<std::size_t>(std::max(layout.table_size, 0)), 0);
  state.next.assign(static_cast<std::size_t>(std::max(state.total, 0)), 0);
  // A table without slots, or a layout with no stride, can never be trusted.
  state.trusted = layout.table_size > 0 && layout.stride > 0;
}

void index_reset() { state = {}; }

void slot_list_add(std::int32_t slot_index, std::int32_t b) {
  if (!state.trusted) return;
  const std::int32_t n = number_of(b);
  if (n < 0 || !slot_known(slot_index)) {
    state.trusted = false;
    return;
  }
  // Pushes onto the front of the slot's list, which takes constant time whatever the list length.
  std::int32_t& first = state.head[static_cast<std::size_t>(slot_index)];
  state.next[static_cast<std::size_t>(n)] = first;
  first = n + 1;
}

void slot_list_remove(std::int32_t slot_index, std::int32_t b) {
  if (!state.trusted) return;
  const std::int32_t n = number_of(b);
  if (n < 0 || !slot_known(slot_index)) {
    state.trusted = false;
    return;
  }
  std::int32_t* link = &state.head[static_cast<std::size_t>(slot_index)];
  // The guard caps the walk at total + 1 steps, so a list corrupted into a cycle ends the loop
  // instead of looping forever.
  for (std::int32_t guard = 0; *link != 0 && guard <= state.total; ++guard) {
    if (*link == n + 1) {
      *link = state.next[static_cast<std::size_t>(n)];
      return;
    }
    // link points at the word that refers to the current element, so the removal above rewrites
    // the predecessor's link in place.
    link = &state.next[static_cast<std::size_t>(*link - 1)];
  }
  state.trusted = false;  // the list did not hold the buffer
}

void slot_lists_clear() {
  std::fill(state.head.begin(), state.head.end(), 0);
  // Only the heads are zeroed; old next values cannot be reached once every head is 0.
  state.trusted = !state.head.empty() && state.layout.stride > 0;
}

void slot_lists_distrust() { state.trusted = false; }

bool slot_lists_trusted() { return state.trusted; }

std::int32_t slot_list_find(std::int32_t slot_index, std::int32_t k, std::int64_t block) {
  if (!slot_known(slot_index)) return 0;
  std::int32_t guard = 0;
  for (std::int32_t n = state.head[static_cast<std::size_t>(slot_index)]; n != 0 && guard <= state.total;
       n = state.next[static_cast<std::size_t>(n - 1)], ++guard) {
    const std::int32_t b = buffer_numbered(n - 1);
    // The sign of owner is ignored. Both links must be positive, so a buffer that is unlinked from
    // every chain does not match.
    if (block_address(b) == block && owner(b) != 0 && std::abs(owner(b)) == k && prev(b) > 0 && next(b) > 0)
      return b;
  }
  return 0;
}

std::int32_t untouched_count() { return state.total - state.touched; }

std::int32_t next_untouched() { return state.touched < state.total ? buffer_numbered(state.touched) : 0; }

std::int32_t take_untouched() {
  if (state.touched >= state.total) return 0;
  // The post-increment hands out buffers in layout order and counts this one as touched.
  const std::int32_t b = buffer_numbered(state.touched++);
  clear_header(b);
  pool::prev(b) = 0;
  pool::next(b) = 0;
  return b;
}

void link_untouched() {
  // Walking backwards while linking each buffer at the head leaves the lowest-numbered buffer
  // first.
  for (std::int32_t i = state.total - 1; i >= state.touched; --i) {
    const std::int32_t b = buffer_numbered(i);
    clear_header(b);
    link_head(header(), b);
  }
  state.touched = state.total;
}

bool is_untouched(std::int32_t b) {
  const std::int32_t n = number_of(b);
  // A buffer outside the layout gives -1, which is never >= touched, so the answer is false.
  return n >= state.touched;
}

std::int32_t touched_count() { return state.touched; }

std::int32_t touched_buffer(std::int32_t i) { return buffer_numbered(i); }

}  // namespace torvi::pool
