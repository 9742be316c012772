#include "analysis/waves/wave_kinematics_file.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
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

void CELNUM(std::int32_t IFILE, std::int32_t& IERR) {
  IERR = 0;
  KinematicsHeader h = read_header(IFILE);
  const CellGrid g = KELE.IERR < 0 ? CellGrid{} : read_cell_grid(IFILE, h);
  const std::vector<std::int32_t> cells = KELE.IERR < 0 ? std::vector<std::int32_t>{} : number_cells(g);
  const auto NCEL = static_cast<std::int32_t>(cells.size() / layout::kCellCorners);
  std::int32_t first = 0;
  if (KELE.IERR >= 0 && NCEL > 0) {
    std::int32_t file = IFILE;
    first = IAMD03(file, layout::kCellCorners * NCEL);
    std::int32_t ipt = first;
    if (first > 0) MAWT02(IFILE, ipt, layout::kCellCorners * NCEL, cells);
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
}

void SHUFF1(std::int32_t IFILE, std::int32_t IFILE2, std::int32_t& IPINT, std::int32_t& IERR) {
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
  std::vector<std::int32_t> work(static_cast<std::size_t>(layout::kTransposeWorkWords));
  TRANSP(h(layout::kIPWKIN), IFILE, IPINT, IFILE2, static_cast<std::int32_t>(samples),
         static_cast<std::int32_t>(series), layout::kTransposeBlock, layout::kTransposeBlock,
         layout::kTransposeWorkWords, work, IERR);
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

// Intermediate rows read at once by the reordering (words).
constexpr std::int64_t kRowRunWords = 4 * 1024 * 1024;

// The record of one cell at one sample from the sample's intermediate row at
// ROW in ROWS: the seven values of each corner, 0 as the elevation of the
// points below the surface level.
void fill_record(std::span<const float> rows, std::int64_t row, std::int32_t NSURF,
                 std::span<const std::int32_t> corners, std::span<float> record) {
  for (std::size_t c = 0; c < corners.size(); ++c) {
    const std::int64_t P = corners[c];
    float* group = record.data() + c * layout::kPointValues;
    if (P <= NSURF) {
      const float* from = rows.data() + row + layout::kPointValues * (P - 1);
      std::copy_n(from, layout::kPointValues, group);
    } else {
      const float* from = rows.data() + row + NSURF + layout::kSubsurfaceValues * (P - 1);
      group[0] = 0.0f;
      std::copy_n(from, layout::kSubsurfaceValues, group + 1);
    }
  }
}

void shuff2_failed(std::int32_t IERR) { print_error_return("SHUFF2", IERR); }

}  // namespace

void SHUFF2(std::int32_t IFILE2, std::int32_t IPINT, std::int32_t IFILE, std::int32_t& NWWR,
            std::int32_t& IERR) {
  IERR = 0;
  NWWR = 0;
  KinematicsHeader h = read_header(IFILE);
  const std::int32_t NCEL = h.cell_count();
  const auto npolev = read_ints(IFILE, h(layout::kNPOLEV), 1);
  const auto cells = read_ints(IFILE, h.cell_table(), layout::kCellCorners * NCEL);
  const std::int32_t NSURF = npolev.empty() ? 0 : npolev[0];
  const std::int64_t series = layout::series_count(NSURF, h(layout::kNTOTAL));
  const std::int64_t samples = std::int64_t{h(layout::kMPOINT)} + 1;
  const std::int64_t given_back = series * samples + std::int64_t{layout::kCellCorners} * NCEL;
  const std::int64_t NWALL = std::int64_t{layout::kRecordWords} * NCEL * samples;
  if (KELE.IERR < 0 || NCEL <= 0 || !fits_words(given_back) || !fits_words(NWALL)) {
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
  // The samples are taken in runs whose intermediate rows are read with one
  // transfer; the records of one cell in a run are consecutive on the file.
  const std::int64_t run = std::clamp<std::int64_t>(kRowRunWords / series, 1, samples);
  std::vector<float> rows, records;
  std::int32_t reached = IPWKIN;
  for (std::int64_t m0 = 0; m0 < samples && KELE.IERR >= 0; m0 += run) {
    const std::int64_t nm = std::min(run, samples - m0);
    rows.resize(static_cast<std::size_t>(nm * series));
    ipt = static_cast<std::int32_t>(IPINT + m0 * series);
    MARS02(IFILE2, ipt, static_cast<std::int32_t>(rows.size()), rows);
    records.resize(static_cast<std::size_t>(nm) * layout::kRecordWords);
    for (std::int32_t n = 1; n <= NCEL && KELE.IERR >= 0; ++n) {
      for (std::int64_t m = 0; m < nm; ++m)
        fill_record(rows, m * series, NSURF, std::span(cells).subspan(static_cast<std::size_t>(n - 1) * layout::kCellCorners,
                                                                  layout::kCellCorners),
                    std::span(records).subspan(static_cast<std::size_t>(m) * layout::kRecordWords, layout::kRecordWords));
      ipt = static_cast<std::int32_t>(layout::final_record_word(IPWKIN, h(layout::kMPOINT), n, static_cast<std::int32_t>(m0)));
      MAWS02(IFILE, ipt, static_cast<std::int32_t>(records.size()), records);
      reached = std::max(reached, ipt);
    }
  }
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

}  // namespace torvi
