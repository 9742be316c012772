/*
 * Sorts input tables in place. SCDM81 orders a 5-column coefficient block by each column's
 * roughness in row 1, then orders each column's argument/coefficient pairs by argument, zeroing
 * the rows past the last used pair. SRTCOL exchange-sorts the rows of a column-major table by
 * column 1. SRTMGR and SRTSEG stably regroup rows by the nearest integer of column 6; SRTMGR then
 * sorts, by column 2, each group whose first column-1 value is negative. RowTable gives 1-based
 * access so that a row moves with all its columns, and usable checks the storage before any sort
 * runs.
 */
#include "analysis/driver/table_sorting.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/common/print_forms.hpp"
#include "platform/conversions.hpp"
#include "platform/units.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// The 5 columns of 19 rows fill the 95 words of a block; 19 rows hold row 1 plus at most 9 pairs,
// matching the clamp of NTAB to 9.
constexpr std::int32_t kRoughnessColumns = 5;
constexpr std::int32_t kBlockRows = 19;

// Row r, column c of a coefficient block (both from 1).
float& block(std::span<float, 95> TAB, std::int32_t r, std::int32_t c) {
  // Consecutive roughness columns of one row are adjacent words: row 2, column 3 is index 5 + 2 =
  // 7.
  return TAB[static_cast<std::size_t>((r - 1) * kRoughnessColumns + (c - 1))];
}

// Clears rows above 2n + 1 of column C.
void clear_above(std::span<float, 95> TAB, std::int32_t c, std::int32_t n) {
  // With n = 3 the rows 8 to 19 are zeroed, with n = 9 none, and with n = 0 every row but the
  // roughness.
  for (std::int32_t r = 2 * n + 2; r <= kBlockRows; ++r) block(TAB, r, c) = 0.0f;
}

void exchange_columns(std::span<float, 95> TAB, std::array<std::int32_t, 5>& NTAB, std::int32_t i,
                      std::int32_t j) {
  const std::int32_t ni = NTAB[static_cast<std::size_t>(i - 1)];
  const std::int32_t nj = NTAB[static_cast<std::size_t>(j - 1)];
  // Rows up to the larger used count are swapped, so that every used row of both columns moves;
  // the clears that follow zero what each column holds past its new pair count.
  for (std::int32_t r = 1; r <= 2 * std::max(ni, nj) + 1; ++r) std::swap(block(TAB, r, i), block(TAB, r, j));
  std::swap(NTAB[static_cast<std::size_t>(i - 1)], NTAB[static_cast<std::size_t>(j - 1)]);
  clear_above(TAB, i, nj);
  clear_above(TAB, j, ni);
}

void sort_pairs(std::span<float, 95> TAB, std::int32_t c, std::int32_t n) {
  // Exchange sort on the argument rows 2a; the coefficient row 2a + 1 is swapped alongside so that
  // each pair stays together.
  for (std::int32_t a = 1; a < n; ++a)
    for (std::int32_t b = a + 1; b <= n; ++b)
      if (block(TAB, 2 * a, c) > block(TAB, 2 * b, c)) {
        std::swap(block(TAB, 2 * a, c), block(TAB, 2 * b, c));
        std::swap(block(TAB, 2 * a + 1, c), block(TAB, 2 * b + 1, c));
      }
  clear_above(TAB, c, n);
}

void print_block_table(std::span<float, 95> TAB, const std::array<std::int32_t, 5>& NTAB,
                       std::int32_t NNTAB) {
  print_line("    TAB :");
  // Starts at 1 for the heading line; the NTAB and NNTAB lines are the 2 added at the end.
  std::int32_t lines = 1;
  for (std::int32_t c = 1; c <= kRoughnessColumns; ++c) {
    std::vector<io::FmtArg> column;
    for (std::int32_t r = 1; r <= kBlockRows; ++r) column.emplace_back(block(TAB, r, c));
    std::vector<std::string> records;
    // The format splits the 19 values of a column into a record of 10 and a record of 9.
    io::format_records("(4X,10G12.4/4X,9G12.4)", column, records);
    for (const std::string& line : records) print_line(line);
    lines += static_cast<std::int32_t>(records.size());
  }
  print_line(edit_line("('    NTAB : ',5I5)", {NTAB[0], NTAB[1], NTAB[2], NTAB[3], NTAB[4]}));
  print_line(edit_line("('   NNTAB=',I5)", {NNTAB}));
  LINCNT(lines + 2);
}

// Rows are entries: a row moves with all its columns.
struct RowTable {
  // Column-major storage: at(r, c) reads (c - 1) * ldim + (r - 1), so with ldim 10 the element (3,
  // 2) is word 12.
  std::span<float> words;
  std::int32_t ldim;
  std::int32_t ncol;
  float& at(std::int32_t r, std::int32_t c) const {
    return words[static_cast<std::size_t>((c - 1) * ldim + (r - 1))];
  }
  void exchange(std::int32_t a, std::int32_t b) const {
    for (std::int32_t c = 1; c <= ncol; ++c) std::swap(at(a, c), at(b, c));
  }
};

// Rows FIRST to LAST in ascending order of column KEY, by exchanges.
void exchange_sort(const RowTable& t, std::int32_t first, std::int32_t last, std::int32_t key) {
  // Not stable: rows with equal keys may change their relative order.
  for (std::int32_t i = first; i < last; ++i)
    for (std::int32_t j = i + 1; j <= last; ++j)
      if (t.at(i, key) > t.at(j, key)) t.exchange(i, j);
}

// Orders rows 1 to NROW into groups of equal nearest-integer column 6,
// smallest index first, each group in input order; calls GROUP with the
// first and last row of each group.
template <class Group>
void group_by_index(const RowTable& t, std::int32_t nrow, Group group) {
  // Sorts row numbers rather than rows; stable_sort keeps the input order within each index.
  std::vector<std::int32_t> order(static_cast<std::size_t>(nrow));
  for (std::int32_t r = 1; r <= nrow; ++r) order[static_cast<std::size_t>(r - 1)] = r;
  std::stable_sort(order.begin(), order.end(), [&t](std::int32_t a, std::int32_t b) {
    return nint(t.at(a, 6)) < nint(t.at(b, 6));
  });
  // The rows are rewritten from a copy, because writing them in place would overwrite rows still
  // to be read. Rows past nrow come back unchanged.
  std::vector<float> copy(t.words.begin(), t.words.end());
  const RowTable source{copy, t.ldim, t.ncol};
  for (std::int32_t r = 1; r <= nrow; ++r)
    for (std::int32_t c = 1; c <= t.ncol; ++c) t.at(r, c) = source.at(order[static_cast<std::size_t>(r - 1)], c);
  // Scans runs of equal nearest-integer column 6. For example, indices 2, 1, 2 become rows 2, 1,
  // 3, which gives the groups [1, 1] and [2, 3].
  for (std::int32_t first = 1; first <= nrow;) {
    std::int32_t last = first;
    while (last < nrow && nint(t.at(last + 1, 6)) == nint(t.at(first, 6))) ++last;
    group(first, last);
    first = last + 1;
  }
}

// The usable rows and columns of a table handed in: never beyond its storage.
bool usable(std::span<float> TAB, std::int32_t& NROW, std::int32_t LDIM, std::int32_t NCOL) {
  // Rejects non-positive dimensions and tables whose LDIM * NCOL words exceed the span. NROW is
  // clamped to 0..LDIM, and an NROW of 0 leaves the sorts with nothing to do.
  if (LDIM <= 0 || NCOL <= 0) return false;
  if (static_cast<std::size_t>(LDIM) * static_cast<std::size_t>(NCOL) > TAB.size()) return false;
  NROW = std::clamp(NROW, 0, LDIM);
  return true;
}

void report_error(std::int32_t IW, std::string_view name, std::int32_t flag) {
  io::write_line(IW, "");
  io::write_line(IW, std::string(" *** ERROR RETURN FROM ") + std::string(name));
  io::write_line(IW, edit_line("('     ERROR FLAG = ',I5)", {flag}));
  LINCNT(3);
}

}  // namespace

void SCDM81(std::span<float, 95> TAB, std::array<std::int32_t, 5>& NTAB, std::int32_t NNTAB) {
  // The column and pair counts are clamped so that block never indexes past row 19 or column 5.
  const std::int32_t nr = std::clamp(NNTAB, 0, kRoughnessColumns);
  for (std::int32_t& n : NTAB) n = std::clamp(n, 0, 9);
  if (trace_entering("SCDM81", 5) && debug_level_at_least(6)) {
    print_block({"    WITH INPUT PARAMETERS:"});
    print_block_table(TAB, NTAB, NNTAB);
  }
  // Columns are ordered by roughness first; exchange_columns carries each column's pair count with
  // it.
  for (std::int32_t i = 1; i < nr; ++i)
    for (std::int32_t j = i + 1; j <= nr; ++j)
      if (block(TAB, 1, i) > block(TAB, 1, j)) exchange_columns(TAB, NTAB, i, j);
  for (std::int32_t i = 1; i <= nr; ++i) sort_pairs(TAB, i, NTAB[static_cast<std::size_t>(i - 1)]);
  if (trace_leaving("SCDM81", 5) && debug_level_at_least(7)) {
    print_block({"    WITH OUTPUT PARAMETER:"});
    print_block_table(TAB, NTAB, NNTAB);
  }
}

void SRTCOL(std::span<float> TAB, std::int32_t NROW, std::int32_t LDIM, std::int32_t NCOL,
            std::int32_t& IERR) {
  IERR = 0;
  // SRTCOL gives IERR -1 without printing, unlike SRTMGR and SRTSEG.
  if (NCOL > 4 || !usable(TAB, NROW, LDIM, NCOL)) {
    IERR = -1;
    return;
  }
  exchange_sort(RowTable{TAB, LDIM, NCOL}, 1, NROW, 1);
}

void SRTMGR(std::int32_t NROW, std::int32_t LDIM, std::int32_t IW, std::span<float> TAB,
            std::int32_t NCOL, std::int32_t& IERR) {
  IERR = 0;
  if (NCOL > 7 || NCOL < 6 || !usable(TAB, NROW, LDIM, NCOL)) {
    IERR = -1;
    report_error(IW, "SRTMGR", IERR);
    return;
  }
  const RowTable t{TAB, LDIM, NCOL};
  group_by_index(t, NROW, [&t](std::int32_t first, std::int32_t last) {
    // A group whose first column-1 value is not negative (NaN included) keeps its input order.
    if (!(t.at(first, 1) < 0.0f)) return;
    exchange_sort(t, first, last, 2);
    for (std::int32_t r = first; r <= last; ++r) t.at(r, 1) = -1.0f;
  });
}

void SRTSEG(std::int32_t NROW, std::int32_t LDIM, std::int32_t IW, std::span<float> TAB,
            std::int32_t NCOL, std::int32_t& IERR) {
  IERR = 0;
  // Only NCOL 6 is accepted.
  if (NCOL > 6 || NCOL < 6 || !usable(TAB, NROW, LDIM, NCOL)) {
    IERR = -1;
    report_error(IW, "SRTSEG", IERR);
    return;
  }
  // The callback does nothing, so SRTSEG only regroups the rows.
  group_by_index(RowTable{TAB, LDIM, NCOL}, NROW, [](std::int32_t, std::int32_t) {});
}

}  // namespace torvi
