// Building blocks of the input data areas: column-major tables addressed by
// 1-based row and column, blank-filled text fields, and the member-range
// columns that every member-range card family keeps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace torvi {

// A table of ROWS rows and COLS columns stored column by column (the first
// index runs fastest), addressed as (row, column) from 1.
template <class T, std::size_t ROWS, std::size_t COLS>
struct ColumnTable {
  static constexpr std::int32_t kRows = static_cast<std::int32_t>(ROWS);
  static constexpr std::int32_t kCols = static_cast<std::int32_t>(COLS);
  std::array<T, ROWS * COLS> words{};

  T& operator()(std::int32_t row, std::int32_t col) {
    return words[static_cast<std::size_t>(col - 1) * ROWS + static_cast<std::size_t>(row - 1)];
  }
  const T& operator()(std::int32_t row, std::int32_t col) const {
    return words[static_cast<std::size_t>(col - 1) * ROWS + static_cast<std::size_t>(row - 1)];
  }
};

// A 1-based word view of a stretch of an area's storage, for the tables that
// a phase addresses by word number.
template <class T>
struct WordView {
  std::span<T> words;
  T& operator()(std::int32_t k) const { return words[static_cast<std::size_t>(k - 1)]; }
  std::int32_t size() const { return static_cast<std::int32_t>(words.size()); }
};

// A text field of N characters that starts out blank.
template <std::size_t N>
constexpr std::array<char, N> blank_field() {
  std::array<char, N> text{};
  text.fill(' ');
  return text;
}

// The range fields of a member-range table of ROWS entries: first member,
// last member, step, superelement type and superelement index, one real
// column each.
template <std::size_t ROWS>
struct RangeColumns {
  static constexpr std::int32_t kRows = static_cast<std::int32_t>(ROWS);
  std::array<float, ROWS> first{};
  std::array<float, ROWS> last{};
  std::array<float, ROWS> step{};
  std::array<float, ROWS> type{};
  std::array<float, ROWS> index{};
};

}  // namespace torvi
