#include "analysis/waves/wave_kinematics_file.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/common/print_forms.hpp"
#include "analysis/waves/wave_kinematics_layout.hpp"
#include "dhs/allocation.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {
namespace {

constexpr std::int64_t kLastWord = std::numeric_limits<std::int32_t>::max();

// A size in words that must fit the 32-bit word addresses of the files.
bool fits_words(std::int64_t words) { return words >= 0 && words <= kLastWord; }

struct TranspArgs {
  std::int32_t IP1, MDFIL1, IP2, MDFIL2, M, N, MSUB, NSUB, NW;
};

void print_transp_args(const TranspArgs& a, std::int32_t IERR) {
  print_block({"IP1,MDFIL1,IP2,MDFIL2,M,N,MSUB,NSUB,NW,IERR=",
               edit_line("(10I7)", {a.IP1, a.MDFIL1, a.IP2, a.MDFIL2, a.M, a.N, a.MSUB, a.NSUB,
                                    a.NW, IERR})});
}

bool transp_args_valid(const TranspArgs& a, std::size_t work_words) {
  if (a.IP1 <= 0 || a.IP2 <= 0 || a.M <= 0 || a.N <= 0 || a.MDFIL1 <= 0 || a.MDFIL2 <= 0 ||
      a.MSUB <= 0 || a.NSUB <= 0) {
    return false;
  }
  const std::int64_t need = static_cast<std::int64_t>(a.NSUB) +
                            static_cast<std::int64_t>(a.NSUB) * a.MSUB;
  if (a.NW < need || static_cast<std::int64_t>(work_words) < need) return false;
  // Both matrices must lie within the 32-bit word addresses of the files.
  const std::int64_t size = static_cast<std::int64_t>(a.M) * a.N;
  return a.IP1 - 1 + size <= kLastWord && a.IP2 - 1 + size <= kLastWord;
}

// Reports a failed transfer; true when the work database's flag is set.
bool transfer_failed(const char* routine, const TranspArgs& a, std::int32_t& IERR) {
  if (KELE.IERR >= 0) return false;
  IERR = KELE.IERR;
  print_block({"", std::string("ERROR IN ") + routine + " CALLED FROM TRANSP "});
  print_transp_args(a, IERR);
  return true;
}

}  // namespace

void TRANSP(std::int32_t IP1, std::int32_t MDFIL1, std::int32_t IP2, std::int32_t MDFIL2,
            std::int32_t M, std::int32_t N, std::int32_t MSUB, std::int32_t NSUB,
            std::int32_t NW, std::span<std::int32_t> WORK, std::int32_t& IERR) {
  const TranspArgs a{IP1, MDFIL1, IP2, MDFIL2, M, N, MSUB, NSUB, NW};
  IERR = 0;
  if (KELE.IPSWMD >= 1) {
    print_block({"ENTERING TRANSP"});
    print_transp_args(a, IERR);
  }
  if (!transp_args_valid(a, WORK.size())) {
    IERR = -1;
    print_block({"", "INPUT ERROR IN TRANSP "});
    print_transp_args(a, IERR);
    return;
  }
  for (std::int32_t q0 = 1; q0 <= N; q0 += NSUB) {
    const std::int32_t nq = std::min(NSUB, N - q0 + 1);
    for (std::int32_t r0 = 1; r0 <= M; r0 += MSUB) {
      const std::int32_t nr = std::min(MSUB, M - r0 + 1);
      // The block's column parts, one after another (stride nr).
      for (std::int32_t c = 0; c < nq; ++c) {
        auto ipt = static_cast<std::int32_t>(IP1 + static_cast<std::int64_t>(q0 - 1 + c) * M + (r0 - 1));
        MARD02(MDFIL1, ipt, nr, WORK.subspan(static_cast<std::size_t>(c) * static_cast<std::size_t>(nr),
                                             static_cast<std::size_t>(nr)));
        if (transfer_failed("MARD02", a, IERR)) return;
      }
      // Each row of the block gathered after the block and written whole.
      const auto row = WORK.subspan(static_cast<std::size_t>(nq) * static_cast<std::size_t>(nr),
                                    static_cast<std::size_t>(nq));
      for (std::int32_t r = 0; r < nr; ++r) {
        for (std::int32_t c = 0; c < nq; ++c) {
          row[static_cast<std::size_t>(c)] = WORK[static_cast<std::size_t>(c * nr + r)];
        }
        auto ipt = static_cast<std::int32_t>(IP2 + static_cast<std::int64_t>(r0 - 1 + r) * N + (q0 - 1));
        MAWT02(MDFIL2, ipt, nq, row);
        if (transfer_failed("MAWT02", a, IERR)) return;
      }
    }
  }
  if (KELE.IPSWMD >= 1) {
    print_block({"LEAVING  TRANSP"});
    print_transp_args(a, IERR);
  }
}

namespace layout = wave_kinematics_layout;

void release_from_sector(std::int32_t IFILE, std::int32_t FIRST, std::int64_t END) {
  const std::int64_t g = std::max(NWSI02(IFILE), 1);
  const std::int64_t start = (std::int64_t{FIRST} - 1 + g - 1) / g * g + 1;
  if (start >= END || !fits_words(END)) return;
  REMD03(IFILE, static_cast<std::int32_t>(start), static_cast<std::int32_t>(END - start));
}

void WKNDMP(std::int32_t IFILE, std::int32_t IP, std::int32_t NW, std::int32_t& IERR) {
  IERR = 0;
  if (NW > layout::kWorkWords) {
    fail_with_error_return(IERR, "WKNDMP", -2);
    print_block({edit_line("('     PROBLEM TOO BIG FOR COMMON /FWORK/,',' NWWKIN=',I12,' MBUF =',I12)",
                           {NW, layout::kWorkWords})});
    return;
  }
  std::vector<float> buffer(static_cast<std::size_t>(std::max(NW, 0)));
  std::int32_t ipt = IP;
  MARS02(IFILE, ipt, NW, buffer);
  if (KELE.IERR < 0) {
    fail_with_error_return(IERR, "WKNDMP");
    return;
  }
  for (std::size_t i = 0; i < buffer.size(); ++i)
    print_block({edit_line("(' WKNDMP WKNBUF:',I11,E12.4)",
                           {IP + static_cast<std::int32_t>(i), buffer[i]})});
}

namespace {

// The header of the file (IHELP) with its 1-based accessor.
struct KinematicsHeader {
  std::array<std::int32_t, layout::kHeaderWithCells> words{};
  std::int32_t& operator()(std::int32_t word) { return words[static_cast<std::size_t>(word - 1)]; }
  std::int32_t& cell_table() { return words[layout::kHeaderWords]; }
  std::int32_t& cell_count() { return words[layout::kHeaderWords + 1]; }
};

KinematicsHeader read_header(std::int32_t IFILE) {
  KinematicsHeader h;
  std::int32_t ipt = layout::kHeader;
  MARD02(IFILE, ipt, layout::kHeaderWithCells, h.words);
  return h;
}

std::vector<std::int32_t> read_ints(std::int32_t IFILE, std::int32_t IP, std::int32_t NW) {
  std::vector<std::int32_t> v(static_cast<std::size_t>(std::max(NW, 0)));
  std::int32_t ipt = IP;
  MARD02(IFILE, ipt, NW, v);
  return v;
}

std::vector<float> read_reals(std::int32_t IFILE, std::int32_t IP, std::int32_t NW) {
  std::vector<float> v(static_cast<std::size_t>(std::max(NW, 0)));
  std::int32_t ipt = IP;
  MARS02(IFILE, ipt, NW, v);
  return v;
}

void print_ints(std::string_view head, std::span<const std::int32_t> values) {
  std::string line(head);
  std::size_t on_line = 0;
  for (const std::int32_t v : values) {
    if (on_line == 10) {
      print_block({line});
      line.assign(head.size(), ' ');
      on_line = 0;
    }
    line += edit_line("(I11)", {v});
    ++on_line;
  }
  print_block({line});
}

// The grid as CELNUM needs it: per level the NPOREF rows and the range of
// point numbers, and the horizontal coordinates of every point.
struct CellGrid {
  std::int32_t LEV = 0;
  std::vector<std::int32_t> NPOLEV, NLINE, NCOUL;
  std::vector<std::vector<std::int32_t>> NPOREF;  // per level, line by line
  std::vector<float> POINTX, POINTY;

  std::int32_t point(std::int32_t L, std::int32_t j, std::int32_t k) const {
    const auto l = static_cast<std::size_t>(L - 1);
    return NPOREF[l][static_cast<std::size_t>((j - 1) * NCOUL[l] + k - 1)];
  }
};

CellGrid read_cell_grid(std::int32_t IFILE, KinematicsHeader& h) {
  CellGrid g;
  g.LEV = std::clamp(h(layout::kLEV), 0, layout::kLevelPointerWords);
  g.NPOLEV = read_ints(IFILE, h(layout::kNPOLEV), g.LEV);
  g.NLINE = read_ints(IFILE, h(layout::kNLINE), g.LEV);
  g.NCOUL = read_ints(IFILE, h(layout::kNCOUL), g.LEV);
  const auto nplptr = read_ints(IFILE, layout::kLevelPointers, layout::kLevelPointerWords);
  for (std::int32_t L = 1; L <= g.LEV && KELE.IERR >= 0; ++L) {
    const auto l = static_cast<std::size_t>(L - 1);
    g.NPOREF.push_back(read_ints(IFILE, nplptr[l], g.NLINE[l] * g.NCOUL[l]));
  }
  g.POINTX = read_reals(IFILE, h(layout::kPOINTX), h(layout::kNTOTAL));
  g.POINTY = read_reals(IFILE, h(layout::kPOINTY), h(layout::kNTOTAL));
  return g;
}

// The point of level L (numbers FIRST+1 .. FIRST+COUNT) at the x and y of
// point P within 0.01; the last one found counts; 0 when there is none.
std::int32_t point_above(const CellGrid& g, std::int32_t first, std::int32_t count, std::int32_t P) {
  const auto p = static_cast<std::size_t>(P - 1);
  std::int32_t found = 0;
  for (std::int32_t q = first + 1; q <= first + count; ++q) {
    const auto at = static_cast<std::size_t>(q - 1);
    if (std::abs(g.POINTX[at] - g.POINTX[p]) <= 0.01f && std::abs(g.POINTY[at] - g.POINTY[p]) <= 0.01f)
      found = q;
  }
  return found;
}

std::vector<std::int32_t> number_cells(const CellGrid& g) {
  std::vector<std::int32_t> cells;
  std::int32_t above_first = 0;  // points before level L-1
  for (std::int32_t L = 2; L <= g.LEV; ++L) {
    const auto l = static_cast<std::size_t>(L - 1);
    for (std::int32_t j = 2; j <= g.NLINE[l]; ++j) {
      for (std::int32_t k = 1; k <= g.NCOUL[l] - 1; ++k) {
        const std::array<std::int32_t, 4> below{g.point(L, j, k), g.point(L, j, k + 1),
                                                g.point(L, j - 1, k + 1), g.point(L, j - 1, k)};
        if (std::find(below.begin(), below.end(), 0) != below.end()) continue;
        std::array<std::int32_t, 4> above{};
        for (std::size_t c = 0; c < 4; ++c)
          above[c] = point_above(g, above_first, g.NPOLEV[l - 1], below[c]);
        if (std::find(above.begin(), above.end(), 0) != above.end()) continue;
        cells.insert(cells.end(), below.begin(), below.end());
        cells.insert(cells.end(), above.begin(), above.end());
      }
    }
    above_first += g.NPOLEV[l - 1];
  }
  return cells;
}

}  // namespace

namespace {

// CELNUM, with the table written to the file or, when KEPT is given, kept
// there instead.
void number_and_place_cells(std::int32_t IFILE, std::int32_t& IERR, std::vector<std::int32_t>* kept) {
  IERR = 0;
  KinematicsHeader h = read_header(IFILE);
  const CellGrid g = KELE.IERR < 0 ? CellGrid{} : read_cell_grid(IFILE, h);
  std::vector<std::int32_t> cells = KELE.IERR < 0 ? std::vector<std::int32_t>{} : number_cells(g);
  const auto NCEL = static_cast<std::int32_t>(cells.size() / layout::kCellCorners);
  std::int32_t first = 0;
  if (KELE.IERR >= 0 && NCEL > 0) {
    std::int32_t file = IFILE;
    first = IAMD03(file, layout::kCellCorners * NCEL);
    std::int32_t ipt = first;
    if (first > 0 && kept == nullptr) MAWT02(IFILE, ipt, layout::kCellCorners * NCEL, cells);
    ipt = layout::kCellTablePointer;
    const std::array<std::int32_t, 2> words{first, NCEL};
    if (first > 0) MAWT02(IFILE, ipt, 2, words);
  }
  if (KELE.IERR < 0 || first <= 0) {
    // A grid without a single cell between its levels has nothing to load.
    fail_with_error_return(IERR, "CELNUM");
    return;
  }
  if (debug_level_at_least(2)) {
    for (std::int32_t n = 0; n < NCEL; ++n)
      print_ints(" CELNUM NUMCEL:", std::span<const std::int32_t>(cells).subspan(
                                        static_cast<std::size_t>(n) * layout::kCellCorners, layout::kCellCorners));
    print_block({edit_line("(' CELNUM NCEL  =',I11)", {NCEL})});
  }
  if (kept != nullptr) *kept = std::move(cells);
}

}  // namespace

void CELNUM(std::int32_t IFILE, std::int32_t& IERR) { number_and_place_cells(IFILE, IERR, nullptr); }

void CELNUM(std::int32_t IFILE, std::int32_t& IERR, std::vector<std::int32_t>& TABLE) {
  number_and_place_cells(IFILE, IERR, &TABLE);
}

ReorderMeans reorder_means() {
  const bool traced = KELE.IPSWMD > 0 || std::abs(KELE.IPSWMD) >= 3 || std::abs(KELE.IPSWCD) >= 3 ||
                      KELE.IPSWAL >= 3;
  if (traced || KELE.IPSW08 == 7 || KELE.IPSW08 == 8) return {0, layout::kTransposeBlock};
  return {kReorderMemoryWords, kReorderRunBlock};
}

void SHUFF1(std::int32_t IFILE, std::int32_t IFILE2, std::int32_t& IPINT, std::int32_t& IERR,
            std::int32_t BLOCK) {
  IERR = 0;
  KinematicsHeader h = read_header(IFILE);
  const auto npolev = read_ints(IFILE, h(layout::kNPOLEV), 1);
  const std::int64_t series = layout::series_count(npolev.empty() ? 0 : npolev[0], h(layout::kNTOTAL));
  const std::int64_t samples = std::int64_t{h(layout::kMPOINT)} + 1;
  const std::int64_t size = series * samples;
  IPINT = 0;
  if (KELE.IERR >= 0 && fits_words(size) && series > 0) {
    std::int32_t file = IFILE2;
    IPINT = IAMD03(file, static_cast<std::int32_t>(size));
  }
  if (KELE.IERR < 0 || IPINT <= 0) {
    fail_with_error_return(IERR, "SHUFF1");
    return;
  }
  // The work words of the blocks of 200 are those of FWORK; larger blocks
  // take what they need.
  const std::int32_t block = std::max(BLOCK, 1);
  const std::int32_t work_words = block == layout::kTransposeBlock ? layout::kTransposeWorkWords
                                                                   : block + block * block;
  std::vector<std::int32_t> work(static_cast<std::size_t>(work_words));
  TRANSP(h(layout::kIPWKIN), IFILE, IPINT, IFILE2, static_cast<std::int32_t>(samples),
         static_cast<std::int32_t>(series), block, block, work_words, work, IERR);
  if (IERR < 0) {
    fail_with_error_return(IERR, "SHUFF1");
    return;
  }
  if (debug_level_at_least(2)) print_ints(" SHUFF1 IHELP :", std::span(h.words).first(layout::kHeaderWords));
  if (KELE.IPSW08 == 7) {
    print_block({" SHUFF1 WAVE KINEMATICS FILE ON INTERMEDIATE FORMAT:",
                 edit_line("(' IP=',I11,' NW=',I11)", {IPINT, static_cast<std::int32_t>(size)})});
    WKNDMP(IFILE2, IPINT, static_cast<std::int32_t>(size), IERR);
    if (IERR < 0) {
      fail_with_error_return(IERR, "SHUFF1");
    }
  }
}

namespace {

// Words of the intermediate rows read at once by the final records.
constexpr std::int64_t kRowRunWords = 4 * 1024 * 1024;

// Where the final records take the seven values of the grid points from:
// the grid's NSURF surface points, its number of series and MPOINT.
struct GridValues {
  void set_grid(std::int32_t NSURF, std::int64_t series, std::int32_t MPOINT) {
    nsurf_ = NSURF;
    series_ = series;
    samples_ = std::int64_t{MPOINT} + 1;
  }

 protected:
  std::int32_t nsurf_ = 0;
  std::int64_t series_ = 0, samples_ = 0;
};

// From the intermediate rows on the work file: the rows of a run of samples
// read at once, the records made and written as reals.
class IntermediateRows : public GridValues {
 public:
  using Word = float;

  IntermediateRows(std::int32_t IFILE2, std::int32_t IPINT) : file_(IFILE2), first_(IPINT) {}

  // Samples taken at once: as many intermediate rows as kRowRunWords hold.
  std::int64_t run() const { return std::clamp<std::int64_t>(kRowRunWords / series_, 1, samples_); }

  // Makes the NM samples from M0 on ready.
  void load(std::int64_t m0, std::int64_t nm) {
    rows_.resize(static_cast<std::size_t>(nm * series_));
    auto ipt = static_cast<std::int32_t>(first_ + m0 * series_);
    MARS02(file_, ipt, static_cast<std::int32_t>(rows_.size()), rows_);
  }

  // The records of the cell with CORNERS at the NM samples of the run loaded.
  void fill(std::span<const std::int32_t> corners, std::int64_t nm, std::span<float> records) const {
    for (std::int64_t m = 0; m < nm; ++m) {
      const float* row = rows_.data() + m * series_;
      float* record = records.data() + m * layout::kRecordWords;
      for (std::size_t c = 0; c < corners.size(); ++c) {
        const std::int64_t P = corners[c];
        float* group = record + c * layout::kPointValues;
        if (P <= nsurf_) {
          std::copy_n(row + layout::kPointValues * (P - 1), layout::kPointValues, group);
        } else {
          group[0] = 0.0f;
          std::copy_n(row + nsurf_ + layout::kSubsurfaceValues * (P - 1), layout::kSubsurfaceValues, group + 1);
        }
      }
    }
  }

 private:
  std::int32_t file_, first_;
  std::vector<float> rows_;
};

// From the generated format held in memory: each corner's series contiguous,
// the records taking one word of each per sample, made as the words they
// are on the file and written without a copy.
class GeneratedSeries : public GridValues {
 public:
  using Word = std::int32_t;

  explicit GeneratedSeries(std::span<const float> series) : held_(series) {}

  // Samples taken at once: all, so that the records of a cell are written
  // with one transfer, cell after cell, the file growing in order.
  std::int64_t run() const { return samples_; }

  void load(std::int64_t m0, std::int64_t) { m0_ = m0; }

  void fill(std::span<const std::int32_t> corners, std::int64_t nm, std::span<std::int32_t> records) const {
    // The series of the record's words (none for the elevation of a point
    // below the surface level), then the records in tiles of a few samples
    // that stay in the first-level cache while each series adds its word.
    std::array<const float*, layout::kRecordWords> from{};
    for (std::size_t c = 0; c < corners.size(); ++c) {
      for (std::int32_t v = 1; v <= layout::kPointValues; ++v) {
        if (corners[c] > nsurf_ && v == 1) continue;
        const std::int64_t q = layout::generated_series_number(nsurf_, corners[c], v);
        from[c * layout::kPointValues + static_cast<std::size_t>(v - 1)] = held_.data() + (q - 1) * samples_ + m0_;
      }
    }
    constexpr std::int64_t kTile = 16;
    const std::int32_t zero = std::bit_cast<std::int32_t>(0.0f);
    for (std::int64_t m0 = 0; m0 < nm; m0 += kTile) {
      const std::int64_t mt = std::min(kTile, nm - m0);
      std::int32_t* tile = records.data() + m0 * layout::kRecordWords;
      for (std::size_t w = 0; w < from.size(); ++w) {
        std::int32_t* to = tile + w;
        if (from[w] == nullptr) {
          for (std::int64_t m = 0; m < mt; ++m) to[m * layout::kRecordWords] = zero;
        } else {
          const float* series = from[w] + m0;
          for (std::int64_t m = 0; m < mt; ++m) to[m * layout::kRecordWords] = std::bit_cast<std::int32_t>(series[m]);
        }
      }
    }
  }

 private:
  std::span<const float> held_;
  std::int64_t m0_ = 0;
};

void shuff2_failed(std::int32_t IERR) { print_error_return("SHUFF2", IERR); }

// A range of file words [begin, end).
struct WordRange {
  std::int64_t begin, end;
};

// The generated format and the cell table when the reordering takes them
// from memory; both empty when it goes through the work file.
struct HeldGrid {
  std::span<const float> series;
  std::span<const std::int32_t> cells;
};

// Writes what the reordering through the work file leaves in the words that
// the final format does not cover (COVERED): the generated series from word
// FIRST, the zeros of the pre-write after them (whole records of FWORK, see
// GRIPRE), and CELNUM's cell table at word TABLE. So the file is the same
// word for word whichever way its records were built.
void write_leftovers(std::int32_t IFILE, const HeldGrid& held, std::int64_t first, std::int64_t table,
                     std::vector<WordRange> covered) {
  const auto size = static_cast<std::int64_t>(held.series.size());
  const auto table_end = table + static_cast<std::int64_t>(held.cells.size());
  const auto word = [&](std::int64_t w) {
    if (w >= table && w < table_end) return held.cells[static_cast<std::size_t>(w - table)];
    return w < first + size ? std::bit_cast<std::int32_t>(held.series[static_cast<std::size_t>(w - first)])
                            : std::bit_cast<std::int32_t>(0.0f);
  };
  std::vector<WordRange> written{{first, first + (size / layout::kWorkWords + 1) * layout::kWorkWords},
                                 {table, table_end}};
  const auto by_begin = [](const WordRange& a, const WordRange& b) { return a.begin < b.begin; };
  std::sort(written.begin(), written.end(), by_begin);
  std::sort(covered.begin(), covered.end(), by_begin);
  std::vector<std::int32_t> words;
  const auto write = [&](std::int64_t from, std::int64_t to) {
    if (from >= to || KELE.IERR < 0 || !fits_words(to - 1)) return;
    words.resize(static_cast<std::size_t>(to - from));
    for (std::int64_t w = from; w < to; ++w) words[static_cast<std::size_t>(w - from)] = word(w);
    auto ipt = static_cast<std::int32_t>(from);
    MAWT02(IFILE, ipt, static_cast<std::int32_t>(words.size()), words);
  };
  std::int64_t done = 0;  // words below this are written or covered
  for (const WordRange& range : written) {
    std::int64_t at = std::max(range.begin, done);
    for (const WordRange& c : covered) {
      if (c.end <= at || c.begin >= range.end) continue;
      write(at, std::min(c.begin, range.end));
      at = std::max(at, c.end);
    }
    write(at, range.end);
    done = std::max(done, range.end);
  }
}

// The final format from the values that SOURCE gives: the generated data and
// the cell table given back, the cell table and the records allocated anew,
// one record per cell and sample written cell after cell in runs of samples,
// the header brought up to date. NWWR, IERR as SHUFF2. HELD: the generated
// format and the cell table when SOURCE takes them from memory.
template <class Source>
void write_final_format(std::int32_t IFILE, Source& source, const HeldGrid& held,
                        std::int32_t& NWWR, std::int32_t& IERR) {
  IERR = 0;
  NWWR = 0;
  KinematicsHeader h = read_header(IFILE);
  const std::int32_t NCEL = h.cell_count();
  const auto npolev = read_ints(IFILE, h(layout::kNPOLEV), 1);
  const std::vector<std::int32_t> cells =
      held.cells.empty() ? read_ints(IFILE, h.cell_table(), layout::kCellCorners * NCEL)
                         : std::vector<std::int32_t>(held.cells.begin(), held.cells.end());
  const std::int32_t NSURF = npolev.empty() ? 0 : npolev[0];
  const std::int32_t NTOTAL = h(layout::kNTOTAL);
  const std::int64_t series = layout::series_count(NSURF, NTOTAL);
  const std::int64_t samples = std::int64_t{h(layout::kMPOINT)} + 1;
  const std::int64_t given_back = series * samples + std::int64_t{layout::kCellCorners} * NCEL;
  const std::int64_t NWALL = std::int64_t{layout::kRecordWords} * NCEL * samples;
  // Every corner a point of the grid whose values the source holds.
  const bool corners_known =
      std::all_of(cells.begin(), cells.end(), [&](std::int32_t P) { return P >= 1 && P <= NTOTAL; });
  if (KELE.IERR < 0 || NCEL <= 0 || !fits_words(given_back) || !fits_words(NWALL) || !corners_known ||
      (!held.series.empty() && (static_cast<std::int64_t>(held.series.size()) != series * samples ||
                                static_cast<std::int64_t>(cells.size()) != std::int64_t{layout::kCellCorners} * NCEL))) {
    IERR = -1;
    return shuff2_failed(IERR);
  }
  // The generated data and, in sectors of its own, the cell table.
  release_from_sector(IFILE, h(layout::kIPWKIN), h(layout::kIPWKIN) + series * samples);
  if (KELE.IERR >= 0) release_from_sector(IFILE, h.cell_table(), std::int64_t{h.cell_table()} + 8 * NCEL);
  std::int32_t file = IFILE;
  const std::int32_t table = KELE.IERR < 0 ? 0 : IAMD03(file, layout::kCellCorners * NCEL);
  file = IFILE;
  const std::int32_t IPWKIN = KELE.IERR < 0 ? 0 : IAMD03(file, static_cast<std::int32_t>(NWALL));
  std::int32_t ipt = table;
  if (table > 0 && IPWKIN > 0) MAWT02(IFILE, ipt, layout::kCellCorners * NCEL, cells);
  if (KELE.IERR < 0 || table <= 0 || IPWKIN <= 0) {
    IERR = -1;
    return shuff2_failed(IERR);
  }
  source.set_grid(NSURF, series, h(layout::kMPOINT));
  // The samples are taken in runs; the records of one cell in a run are
  // consecutive on the file.
  const std::int64_t run = source.run();
  std::vector<typename Source::Word> records;
  std::int32_t reached = IPWKIN;
  for (std::int64_t m0 = 0; m0 < samples && KELE.IERR >= 0; m0 += run) {
    const std::int64_t nm = std::min(run, samples - m0);
    source.load(m0, nm);
    records.resize(static_cast<std::size_t>(nm) * layout::kRecordWords);
    for (std::int32_t n = 1; n <= NCEL && KELE.IERR >= 0; ++n) {
      source.fill(std::span(cells).subspan(static_cast<std::size_t>(n - 1) * layout::kCellCorners,
                                           layout::kCellCorners),
                  nm, records);
      ipt = static_cast<std::int32_t>(layout::final_record_word(IPWKIN, h(layout::kMPOINT), n, static_cast<std::int32_t>(m0)));
      if constexpr (std::is_same_v<typename Source::Word, float>)
        MAWS02(IFILE, ipt, static_cast<std::int32_t>(records.size()), records);
      else
        MAWT02(IFILE, ipt, static_cast<std::int32_t>(records.size()), records);
      reached = std::max(reached, ipt);
    }
  }
  // From memory the file grows in order with the records; what lies outside
  // them follows.
  if (!held.series.empty())
    write_leftovers(IFILE, held, h(layout::kIPWKIN), h.cell_table(),
                    {{table, std::int64_t{table} + 8 * NCEL}, {IPWKIN, IPWKIN + NWALL}});
  if (KELE.IERR < 0) {
    IERR = -1;
    return shuff2_failed(IERR);
  }
  if (reached != IPWKIN + NWALL) {
    IERR = -2;
    shuff2_failed(IERR);
    print_block({"     FILE ADRESSING INCONSISTANCY,",
                 edit_line("(' IFIL=',I11,' IPWKIN=',I11,' NWALL=',I11,' IPBUF=',I11)",
                           {IFILE, IPWKIN, static_cast<std::int32_t>(NWALL), reached})});
    return;
  }
  h(layout::kIPWKIN) = IPWKIN;
  h.cell_table() = table;
  ipt = layout::kHeader;
  MAWT02(IFILE, ipt, layout::kHeaderWithCells, h.words);
  if (KELE.IERR < 0) {
    IERR = -1;
    return shuff2_failed(IERR);
  }
  NWWR = reached - 1;
  if (debug_level_at_least(2)) print_ints(" SHUFF2 IHELP :", h.words);
  if (KELE.IPSW08 == 6) {
    print_block({" SHUFF2 WAVE KINEMATICS FILE IN FINAL FORMAT:",
                 edit_line("(' IP=',I11,' NW=',I11)", {IPWKIN, static_cast<std::int32_t>(NWALL)})});
    WKNDMP(IFILE, IPWKIN, static_cast<std::int32_t>(NWALL), IERR);
    if (IERR < 0) {
      IERR = -1;
      shuff2_failed(IERR);
    }
  }
}

}  // namespace

void SHUFF2(std::int32_t IFILE2, std::int32_t IPINT, std::int32_t IFILE, std::int32_t& NWWR,
            std::int32_t& IERR) {
  IntermediateRows rows(IFILE2, IPINT);
  write_final_format(IFILE, rows, {}, NWWR, IERR);
}

void reorder_in_memory(std::span<const float> SERIES, std::span<const std::int32_t> CELLS, std::int32_t IFILE,
                       std::int32_t& NWWR, std::int32_t& IERR) {
  NWWR = 0;
  if (SERIES.empty() || CELLS.empty()) {
    IERR = -1;
    return shuff2_failed(IERR);
  }
  // What SHUFF1 prints after its transposition.
  if (debug_level_at_least(2)) {
    KinematicsHeader h = read_header(IFILE);
    if (KELE.IERR >= 0) print_ints(" SHUFF1 IHELP :", std::span(h.words).first(layout::kHeaderWords));
  }
  GeneratedSeries series(SERIES);
  write_final_format(IFILE, series, {SERIES, CELLS}, NWWR, IERR);
}

}  // namespace torvi
