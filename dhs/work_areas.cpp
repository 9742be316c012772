/*
 * Keeps the real and integer work areas as two vectors resized to the current KELE sizes on every
 * access, so WORK and IWORK index areas matching KELE.NWORK and KELE.NIWORK; a negative size gives
 * an empty area.
 */
#include "dhs/work_areas.hpp"

#include <algorithm>
#include <vector>

#include "dhs/control_area.hpp"

namespace torvi {

namespace {

std::vector<std::int32_t> real_words;
std::vector<std::int32_t> integer_words;

std::span<std::int32_t> sized(std::vector<std::int32_t>& words, std::int32_t size) {
  words.resize(static_cast<std::size_t>(std::max(size, 0)));
  return words;
}

}  // namespace

std::span<std::int32_t> real_work_area() { return sized(real_words, KELE.NWORK); }

std::int32_t& WORK(std::int32_t i) { return real_work_area()[static_cast<std::size_t>(i - 1)]; }

std::span<std::int32_t> integer_work_area() { return sized(integer_words, KELE.NIWORK); }

std::int32_t& IWORK(std::int32_t i) { return integer_work_area()[static_cast<std::size_t>(i - 1)]; }

namespace detail {
void reset_work_areas() {
  // Swapping with an empty vector gives back the storage itself, not only the length.
  std::vector<std::int32_t>().swap(real_words);
  std::vector<std::int32_t>().swap(integer_words);
}
}  // namespace detail

}  // namespace torvi
