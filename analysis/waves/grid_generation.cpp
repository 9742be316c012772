/*
 * Lays the simulation grid of a sea simulation on a wave kinematics file and fills it with
 * synthesised kinematics series. GRISIM reads the generation words, checks the FFT exponent and
 * allocates a file area sized from it. It lays the depth levels with GRILEV, writes the random
 * components with GRICOM, builds the grid of every level, and writes the grid description and the
 * fixed header words before synthesise_grid adds the series. After an optional dump it checks the
 * words used against the allocation and releases the rest. GRISIM_direct only derives the
 * component scales and does no file work.
 */
#include "analysis/waves/grid_generation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysis/common/print_forms.hpp"
#include "analysis/waves/grid_cell_kinematics.hpp"
#include "analysis/waves/random_components.hpp"
#include "analysis/waves/vertical_decay.hpp"
#include "analysis/waves/wave_kinematics_file.hpp"
#include "analysis/waves/wave_kinematics_layout.hpp"
#include "dhs/allocation.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "platform/conversions.hpp"

namespace torvi {

namespace layout = wave_kinematics_layout;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr std::int32_t kLargestGridExponent = 13;  // N = 8192 in the grid form

// Decay of a wave of length LENGTH at level z.
float length_decay(float length, float z, float DEPTH) {
  const float k = kTwoPi / length;
  // Deep water when kd exceeds about 2 pi, then exp(kz); e.g. length 100 and depth 200 give kd =
  // 12.6, and at z = -50 a decay of exp(-3.14) = 0.043.
  if (k * DEPTH > 6.28f) return std::exp(k * z);
  return std::cosh(k * (z + DEPTH)) / std::sinh(k * DEPTH);
}

std::int32_t word_int(float v) { return itrunc_nudged(v, 0.1f); }

// Values ten to a line under a heading, each in FIELD.
template <class T>
void print_values(std::string_view head, std::span<const T> values, std::string_view field) {
  // Continuation lines are indented by blanks the width of the heading so the values line up; an
  // empty span still prints the heading alone.
  std::string line(head);
  std::size_t on_line = 0;
  const std::string format = "(" + std::string(field) + ")";
  for (const T v : values) {
    if (on_line == 10) {
      print_block({line});
      line.assign(head.size(), ' ');
      on_line = 0;
    }
    line += edit_line(format, {v});
    ++on_line;
  }
  print_block({line});
}

// The inputs taken from the generation words.
struct GenerationWords {
  ComponentInputs components;
  std::array<float, 5> EPART{};
  float TCUT = 0.0f;
  std::array<float, 5> X{}, Y{};
};

GenerationWords read_words(std::span<const float> WAVGEN, std::span<const float> WAVFRQ,
                           std::span<const float> WAVAMP, std::span<const float> XYCORN, float G) {
  GenerationWords w;
  // WAVGEN is read by 1-based word: 3 spectrum type, 4 direction count, 7 seed, 8 cut-off period,
  // 9 and 10 HS and TZ, 11 to 14 the JONSWAP parameters (read only for type 2), 15 FFT exponent,
  // and from 16 one energy part per direction.
  const auto word = [&](std::size_t k) { return WAVGEN[k - 1]; };
  ComponentInputs& c = w.components;
  c.ISPECT = word_int(word(3));
  // Clamped to the five entries of EPART and the five directions the grid walk knows.
  c.NELDIR = std::clamp(word_int(word(4)), 0, 5);
  w.TCUT = word(8);
  c.HS = word(9);
  c.TZ = word(10);
  if (c.ISPECT == 3) c.table = user_spectrum_table(WAVFRQ, WAVAMP);
  if (c.ISPECT == 2) {
    c.SIGMAA = word(11);
    c.SIGMAB = word(12);
    c.ALPHA = word(13);
    c.GAMMA = word(14);
  }
  for (std::size_t d = 0; d < static_cast<std::size_t>(c.NELDIR); ++d) w.EPART[d] = word(16 + d);
  c.EPART = std::span<const float>(w.EPART).first(static_cast<std::size_t>(c.NELDIR));
  c.seed = word_int(word(7));
  c.p = word_int(word(15));
  c.G = G;
  c.TWOPI = kTwoPi;
  for (std::size_t i = 0; i < 5; ++i) {
    w.X[i] = XYCORN[2 * i];
    w.Y[i] = XYCORN[2 * i + 1];
  }
  return w;
}

// The grid of every level: contour, numbering and the per-level counts.
struct LevelGrid {
  SimulationGrid grid;
  PentagonSides sides;
  std::array<std::int32_t, kGridLevels> NPOLEV{}, NLINE{}, NCOUL{};
  std::int32_t NTOTAL = 0;
};

std::int32_t lay_levels(const GenerationWords& w, float DEPTH,
                        const std::array<float, kGridLevels>& ZPOINT,
                        const std::array<float, kGridLevels>& DLEX, std::int32_t LEV, LevelGrid& g) {
  std::int32_t ierr = 0;
  // Level 1 is contoured from the corner pentagon. Each deeper level is derived by PENLOW from the
  // level above (its z and its line and column counts), so the levels must be laid in order.
  PENTA(w.X, w.Y, g.sides);
  CNTOUR(g.sides, DLEX[0], w.X, w.Y, g.grid, g.NLINE[0], g.NCOUL[0], ierr);
  if (ierr < 0) return ierr;
  GRIRUN(ZPOINT, 1, g.NLINE[0], g.NCOUL[0], 0, g.grid, g.NPOLEV[0]);
  // nstart is the point count of all levels above, passed to GRIRUN as the start of each level's
  // numbering.
  std::int32_t nstart = 0;
  for (std::int32_t L = 2; L <= LEV; ++L) {
    const auto l = static_cast<std::size_t>(L - 1);
    PENLOW(ZPOINT[l - 1], w.X, w.Y, 110.0f, 100.0f, DEPTH, DLEX[l], g.NLINE[l - 1], g.NCOUL[l - 1],
           g.sides, g.grid, g.NLINE[l], g.NCOUL[l], ierr);
    if (ierr < 0) return ierr;
    nstart += g.NPOLEV[l - 1];
    GRIRUN(ZPOINT, L, g.NLINE[l], g.NCOUL[l], nstart, g.grid, g.NPOLEV[l]);
  }
  // NTOTAL, the sum over all levels, sizes the point coordinate arrays written by
  // write_description.
  for (std::int32_t L = 1; L <= LEV; ++L) g.NTOTAL += g.NPOLEV[static_cast<std::size_t>(L - 1)];
  return 0;
}

// Writes the grid description from IPT on and fills the pointers of IHELP
// and NPLPTR; IPT ends at the first word of the generated data.
void write_description(std::int32_t IFILE, std::int32_t& IPT, const std::array<float, 6>& scalars,
                       const std::array<float, kGridLevels>& ZPOINT,
                       const std::array<float, kGridLevels>& DLEX,
                       const std::array<std::int32_t, kGridLevels>& LREM, std::int32_t LEV,
                       const LevelGrid& g, std::array<std::int32_t, layout::kHeaderWords>& IHELP,
                       std::array<std::int32_t, kGridLevels>& NPLPTR) {
  const auto lev = static_cast<std::size_t>(LEV);
  const auto nt = static_cast<std::size_t>(g.NTOTAL);
  // mark stores the current file word in an IHELP entry before its array is written there;
  // synthesise_grid later finds each array by reading these entries back.
  const auto mark = [&](std::int32_t word) { IHELP[static_cast<std::size_t>(word - 1)] = IPT; };
  const auto reals = [&](std::int32_t word, std::span<const float> v) {
    if (word > 0) mark(word);
    MAWS02(IFILE, IPT, static_cast<std::int32_t>(v.size()), v);
  };
  const auto ints = [&](std::int32_t word, std::span<const std::int32_t> v) {
    mark(word);
    MAWT02(IFILE, IPT, static_cast<std::int32_t>(v.size()), v);
  };
  // The sea scalars come first and get no IHELP entry here (word 0).
  reals(0, scalars);
  reals(layout::kZPOINT, std::span(ZPOINT).first(lev));
  reals(layout::kDLEX, std::span(DLEX).first(lev));
  ints(layout::kLREM, std::span(LREM).first(lev));
  reals(layout::kRCOEFF, g.sides.RCOEFF);
  reals(layout::kBCUTY, g.sides.BCUTY);
  ints(layout::kIUPLOW, g.sides.IUPLOW);
  ints(layout::kNPOLEV, std::span(g.NPOLEV).first(lev));
  ints(layout::kNLINE, std::span(g.NLINE).first(lev));
  ints(layout::kNCOUL, std::span(g.NCOUL).first(lev));
  reals(layout::kPOINTX, std::span(g.grid.POINTX).first(nt));
  reals(layout::kPOINTY, std::span(g.grid.POINTY).first(nt));
  reals(layout::kPOINTZ, std::span(g.grid.POINTZ).first(nt));
  mark(layout::kNPOREF);
  const SimulationGrid& grid = g.grid;
  // Each level's NPOREF table is written line by line, NCOUL words to a line, and NPLPTR holds the
  // word of its first line; GRICEL reads it back as one block of NLINE * NCOUL words.
  for (std::int32_t L = 1; L <= LEV; ++L) {
    const auto l = static_cast<std::size_t>(L - 1);
    NPLPTR[l] = IPT;
    for (std::int32_t j = 1; j <= g.NLINE[l]; ++j) {
      std::vector<std::int32_t> row(static_cast<std::size_t>(g.NCOUL[l]));
      for (std::int32_t k = 1; k <= g.NCOUL[l]; ++k) row[static_cast<std::size_t>(k - 1)] = grid.NPOREF(L, j, k);
      MAWT02(IFILE, IPT, g.NCOUL[l], row);
    }
  }
  mark(layout::kIPWKIN);
  IHELP[layout::kNTOTAL - 1] = g.NTOTAL;
  IHELP[layout::kLEV - 1] = LEV;
  IHELP[layout::kIYMAX - 1] = g.sides.IYMAX;
  IHELP[layout::kIYMIN - 1] = g.sides.IYMIN;
  IHELP[layout::kIXMAX - 1] = g.sides.IXMAX;
  IHELP[layout::kISTOP - 1] = g.sides.ISTOP;
}

void trace_grid(const std::array<float, kGridLevels>& ZPOINT, const std::array<float, kGridLevels>& DLEX,
                const std::array<std::int32_t, kGridLevels>& LREM, std::int32_t LEV, float TCUT,
                float RLAMIN, const ComponentScales& c, const LevelGrid& g,
                const std::array<std::int32_t, layout::kHeaderWords>& IHELP) {
  const auto lev = static_cast<std::size_t>(LEV);
  const auto nt = static_cast<std::size_t>(g.NTOTAL);
  print_values<float>(" GRISIM ZPOINT:", std::span(ZPOINT).first(lev), "E11.3");
  print_values<float>(" GRISIM DLEX  :", std::span(DLEX).first(lev), "E11.3");
  print_values<std::int32_t>(" GRISIM LREM  :", std::span(LREM).first(lev), "I11");
  print_block({edit_line("(' GRISIM LEV   =',I11)", {LEV}),
               edit_line("(' GRISIM CUTOFF=',E11.3,' RLAMIN=',E11.3)", {TCUT, RLAMIN}),
               edit_line("(' GRISIM DELOM =',E11.3,' FHIGH =',E11.3,' DELTAT=',E11.3,' OMCUT =',E11.3)",
                         {c.DELOM, c.FHIGH, c.DELTAT, c.OMCUT}),
               edit_line("(' GRISIM NORAN =',I11,' MPOINT=',I11,' IPSTA1=',I11,' IPSTA2=',I11)",
                         {c.NORAN, c.MPOINT, c.IPSTA1, c.IPSTA2})});
  print_values<float>(" GRISIM RCOEFF:", g.sides.RCOEFF, "E11.3");
  print_values<float>(" GRISIM BCUTY :", g.sides.BCUTY, "E11.3");
  print_block({edit_line("(' GRISIM IYMAX =',I11,' IYMIN =',I11,' IXMAX =',I11)",
                         {g.sides.IYMAX, g.sides.IYMIN, g.sides.IXMAX}),
               edit_line("(' GRISIM ISTOP =',I11)", {g.sides.ISTOP})});
  print_values<std::int32_t>(" GRISIM IUPLOW:", g.sides.IUPLOW, "I11");
  for (std::size_t l = 1; l < lev; ++l)
    print_block({edit_line("(' GRISIM NLINE =',I11,' NCOUL =',I11,' NTOT  =',I11)",
                           {g.NLINE[l], g.NCOUL[l], g.NPOLEV[l]})});
  print_values<float>(" GRISIM POINTX:", std::span(g.grid.POINTX).first(nt), "E11.3");
  print_values<float>(" GRISIM POINTY:", std::span(g.grid.POINTY).first(nt), "E11.3");
  print_values<float>(" GRISIM POINTZ:", std::span(g.grid.POINTZ).first(nt), "E11.3");
  print_block({edit_line("(' GRISIM NTOTAL=',I11)", {g.NTOTAL})});
  const SimulationGrid& grid = g.grid;
  for (std::int32_t L = 1; L <= LEV; ++L) {
    const auto l = static_cast<std::size_t>(L - 1);
    for (std::int32_t j = 1; j <= g.NLINE[l]; ++j) {
      std::vector<std::int32_t> row;
      for (std::int32_t k = 1; k <= g.NCOUL[l]; ++k) row.push_back(grid.NPOREF(L, j, k));
      print_values<std::int32_t>(" GRISIM NPOREF:", row, "I11");
    }
  }
  print_values<std::int32_t>(" GRISIM NPOLEV:", std::span(g.NPOLEV).first(lev), "I11");
  print_values<std::int32_t>(" GRISIM IHELP :", IHELP, "I11");
}

void grisim_failed(std::int32_t IERR) { print_error_return("GRISIM", IERR); }

}  // namespace

void GRILEV(float TWOPI, float G, float DEPTH, float TZ, float TCUT, float& RLAMIN,
            std::array<float, kGridLevels>& ZPOINT, std::array<float, kGridLevels>& DLEX,
            std::int32_t& LEV, std::array<std::int32_t, kGridLevels>& LREM) {
  // The depth at which the levels stop is judged with a period of 1.5 TZ.
  const float T = 1.5f * TZ;
  ZPOINT.fill(0.0f);
  DLEX.fill(0.0f);
  LREM.fill(0);
  // Without a grid length, RLAMIN is the deep-water wavelength of the cut-off period: g = 9.81 and
  // TCUT = 2 give 9.81 / 6.283 * 4 = 6.25.
  if (RLAMIN < 1.0E-6f) RLAMIN = G / TWOPI * TCUT * TCUT;
  const float DX = 0.5f * RLAMIN;
  // NMAX bounds the levels: DX = 3.12 and depth 100 give 32 + 2 = 34.
  const std::int32_t NMAX = itrunc(DEPTH / DX) + 2;
  float z = 0.0f;
  bool decayed_grid = false;  // the step no longer stays DX
  for (std::int32_t l = 1; l <= NMAX; ++l) {
    if (l > 1) {
      float step = DX;
      // From level 4 on, once a wave of twice RLAMIN has decayed to 5 percent at the current z,
      // the step becomes a quarter of the length WCUTLN returns for that z. It stays so for every
      // deeper level.
      if (l >= 4 && (decayed_grid || length_decay(2.0f * RLAMIN, z, DEPTH) <= 0.05f)) {
        decayed_grid = true;
        float wlen = 0.0f;
        std::int32_t neval = 0;
        WCUTLN(DEPTH, z, wlen, neval);
        step = 0.25f * wlen;
      }
      z -= step;
    }
    const bool on_bed = z <= -DEPTH;
    // A level reaching the bed is clamped onto it and ends the list.
    if (on_bed) z = -DEPTH;
    LEV = l;
    // LEV keeps counting past kGridLevels without storing, so the caller can report the overflow;
    // DLEX records DX even where the step has grown.
    if (l <= kGridLevels) {
      ZPOINT[static_cast<std::size_t>(l - 1)] = z;
      DLEX[static_cast<std::size_t>(l - 1)] = DX;
    }
    if (on_bed) return;
    float R = 0.0f;
    WDECAY(DEPTH, TWOPI, G, T, z, R);
    // Levels stop once WDECAY gives a factor of at most 0.01 at this z.
    if (R <= 0.01f) return;
  }
}

void GRISIM(std::int32_t IFILE, float DEPTH, float G, std::span<const float> WAVGEN,
            std::span<const float> WAVFRQ, std::span<const float> WAVAMP, std::span<const float> XYCORN,
            float GRIDDX, std::int32_t& IPMDAL, std::int32_t& NWMDAL, std::int32_t& IERR) {
  GridSynthesis synthesis;
  // A fresh synthesis has a memory budget of 0, so this form keeps the series on the file.
  GRISIM(IFILE, DEPTH, G, WAVGEN, WAVFRQ, WAVAMP, XYCORN, GRIDDX, IPMDAL, NWMDAL, synthesis, IERR);
}

void GRISIM(std::int32_t IFILE, float DEPTH, float G, std::span<const float> WAVGEN,
            std::span<const float> WAVFRQ, std::span<const float> WAVAMP, std::span<const float> XYCORN,
            float GRIDDX, std::int32_t& IPMDAL, std::int32_t& NWMDAL, GridSynthesis& synthesis,
            std::int32_t& IERR) {
  IERR = 0;
  IPMDAL = NWMDAL = 0;
  const GenerationWords w = read_words(WAVGEN, WAVFRQ, WAVAMP, XYCORN, G);
  const std::int32_t p = w.components.p;
  if (p < 2 || p > kLargestGridExponent) {
    // The grid synthesis holds series of at most 8192 steps.
    IERR = -1;
    grisim_failed(IERR);
    print_block({edit_line("('     FFT EXPONENT OUT OF RANGE 2 TO 13, P=',I10)", {p})});
    return;
  }
  const std::int32_t n = std::int32_t{1} << p;
  // The allocation grows linearly with the series length: p = 10 gives n = 1024 and 13725 * 1024 +
  // 32 * 512 + 23038 = 14093822 words.
  NWMDAL = 13725 * n + 32 * (n / 2) + 23038;
  std::int32_t file = IFILE;
  // IPMDAL is the first word of the area; a non-positive value or a transfer error ends the call
  // with -1.
  IPMDAL = IAMD03(file, NWMDAL);
  if (IPMDAL <= 0 || KELE.IERR < 0) {
    IERR = -1;
    return grisim_failed(IERR);
  }
  // GRILEV replaces this value only when it is below 1.0E-6, i.e. when GRIDDX is zero.
  float RLAMIN = 2.0f * GRIDDX;
  std::array<float, kGridLevels> ZPOINT{}, DLEX{};
  std::array<std::int32_t, kGridLevels> LREM{};
  std::int32_t LEV = 0;
  GRILEV(kTwoPi, G, DEPTH, w.components.TZ, w.TCUT, RLAMIN, ZPOINT, DLEX, LEV, LREM);
  if (LEV > kGridLevels) {
    IERR = -4;
    grisim_failed(IERR);
    print_block({edit_line("('     NUMBER OF GRID LEVELS TOO LARGE, LEV=',I10)", {LEV}),
                 "     POSSIBLE ACTION: INCREASE TCUT PARAMETER ON CARD TYPE SEASIM."});
    return;
  }
  // ipt is shared: GRICOM writes from the start of the area, and the description continues from
  // where it is left.
  std::int32_t ipt = IPMDAL;
  ComponentScales c;
  GRICOM(w.components, IFILE, ipt, DEPTH, ZPOINT, LEV, w.TCUT, c);
  auto g = std::make_unique<LevelGrid>();
  if (lay_levels(w, DEPTH, ZPOINT, DLEX, LEV, *g) < 0 || KELE.IERR < 0) {
    IERR = -1;
    return grisim_failed(IERR);
  }
  std::array<std::int32_t, layout::kHeaderWords> IHELP{};
  std::array<std::int32_t, kGridLevels> NPLPTR{};
  const std::array<float, 6> scalars{w.TCUT, RLAMIN, c.DELOM, c.FHIGH, c.DELTAT, c.OMCUT};
  IHELP[layout::kNORAN - 1] = c.NORAN;
  IHELP[layout::kMPOINT - 1] = c.MPOINT;
  IHELP[layout::kIPSTA1 - 1] = c.IPSTA1;
  IHELP[layout::kIPSTA2 - 1] = c.IPSTA2;
  write_description(IFILE, ipt, scalars, ZPOINT, DLEX, LREM, LEV, *g, IHELP, NPLPTR);
  // The level pointers and header go to fixed words only after the description, so that they hold
  // its final pointers.
  std::int32_t header = layout::kLevelPointers;
  MAWT02(IFILE, header, layout::kLevelPointerWords, NPLPTR);
  header = layout::kHeader;
  MAWT02(IFILE, header, layout::kHeaderWords, IHELP);
  header = layout::kWavgenCopy;
  MAWS02(IFILE, header, layout::kWavgenWords, WAVGEN.first(layout::kWavgenWords));
  if (debug_level_at_least(2)) trace_grid(ZPOINT, DLEX, LREM, LEV, w.TCUT, RLAMIN, c, *g, IHELP);
  // next starts at the first generated word; the synthesis raises it to the word after the highest
  // series reached.
  std::int32_t next = ipt;
  // The dump of the generated format reads it from the file.
  if (KELE.IPSW08 == 8) synthesis.set_memory_budget(0);
  if (KELE.IERR >= 0) synthesise_grid(IFILE, w.components.NELDIR, synthesis, next);
  if (KELE.IERR < 0) {
    IERR = -1;
    return grisim_failed(IERR);
  }
  if (KELE.IPSW08 == 8) {
    const std::int64_t size = layout::series_count(g->NPOLEV[0], g->NTOTAL) * (std::int64_t{c.MPOINT} + 1);
    const auto nw = static_cast<std::int32_t>(std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
    print_block({" GRISIM WAVE KINEMATICS FILE IN GENERATED FORMAT:",
                 edit_line("(' IP=',I11,' NW=',I11)", {ipt, nw})});
    WKNDMP(IFILE, ipt, nw, IERR);
    if (IERR < 0) {
      IERR = -1;
      return grisim_failed(IERR);
    }
  }
  // Series held in memory are counted as if written, so this check is the same on both paths.
  const std::int32_t NWMDWR = next - IPMDAL;
  if (NWMDAL < NWMDWR) {
    IERR = -3;
    grisim_failed(IERR);
    print_block({"     MD-FILE ADDRESSING INCONSISTANCY,",
                 edit_line("('     IFIL=',I2,' NWMDAL=',I10,' NWMDWR=',I10)", {IFILE, NWMDAL, NWMDWR})});
    return;
  }
  // The unused tail, from next to the end of the allocation, is handed back.
  release_from_sector(IFILE, next, std::int64_t{IPMDAL} + NWMDAL);
  if (KELE.IERR < 0) {
    IERR = -1;
    grisim_failed(IERR);
  }
}

void GRISIM_direct(std::int32_t IFILE, float DEPTH, float G, std::span<const float> WAVGEN,
                   std::span<const float> WAVFRQ, std::span<const float> WAVAMP, std::span<const float> XYCORN,
                   float GRIDDX, std::int32_t& IERR) {
  (void)IFILE;
  (void)GRIDDX;
  IERR = 0;
  const GenerationWords w = read_words(WAVGEN, WAVFRQ, WAVAMP, XYCORN, G);
  ComponentScales c;
  // WAVGEN[21] is generation word 22; this form makes no file area, grid or series.
  GRICOM_direct(w.components, w.TCUT, WAVGEN[21], 0, DEPTH, c, IERR);
  if (IERR < 0) {
    IERR = -1;
    return grisim_failed(IERR);
  }
  if (debug_level_at_least(2))
    print_block({edit_line("(' GRISIM DELOM =',E11.3,' FHIGH =',E11.3,' DELTAT=',E11.3,' OMCUT =',E11.3)",
                           {c.DELOM, c.FHIGH, c.DELTAT, c.OMCUT}),
                 edit_line("(' GRISIM NORAN =',I11,' MPOINT=',I11)", {c.NORAN, c.MPOINT})});
}

}  // namespace torvi
