/*
 * Keeps the shared superelement table GEOMOD for the working model database and answers questions
 * about its geometry through the database reader calls. GEOSRF fills the table: it lists the
 * first-level superelements with GESLST, groups them by superelement number into types and
 * occurrences, and records which reference holds each one's node data. GEOSEL reports on a type.
 * GEOCUR makes one occurrence current: it stores that occurrence's inverted transformation in
 * TRANSF and selects its data reference. ZERIDA, GEOTRP, GEOELE and GEONOD then read from that
 * selection, so GEOSRF runs first and GEOCUR before them. GEODAT prints DATE text records, and
 * ELTYPX and ELNNOD look up element node counts in a fixed table.
 */
#include "toolkit/geometry.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "dhs/packed_text.hpp"
#include "numerics/small_matrix.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/next_record.hpp"
#include "results/record_fetch.hpp"
#include "results/results_files.hpp"
#include "results/superelements.hpp"
#include "runtime/message_module.hpp"
#include "toolkit/datatype_dictionary.hpp"
#include "toolkit/element_properties.hpp"
#include "toolkit/hierarchy.hpp"
#include "toolkit/toolkit_start.hpp"

namespace torvi {

// The one table that every routine here reads or writes; detail::reset_model_geometry returns it
// to its empty state.
struct GEOMOD GEOMOD;

namespace {

// Every record is read into a buffer of this many words, and longer records are clipped to it.
constexpr std::int32_t kBufferWords = 1024;
using Buffer = std::array<float, kBufferWords>;

// Converts a word number counted from 1 into an array index: word 1 is index 0.
std::size_t at(std::int32_t k) { return static_cast<std::size_t>(k - 1); }

// Word k (from 1) of a record of NWR words, rounded; 0 beyond the words read.
std::int32_t word(const Buffer& rec, std::int32_t nwr, std::int32_t k) {
  return k >= 1 && k <= std::min(nwr, kBufferWords) ? nint(rec[at(k)]) : 0;
}

// Status 0 and status 7304 both count as a usable read here; callers treat any other status as a
// failure.
bool read_ok(std::int32_t st) { return st == 0 || st == 7304; }

// Fetches the record of IDGR with one reference value.
std::int32_t fetch(std::string_view idgr, std::int32_t ref, Buffer& rec, std::int32_t& nwr,
                   std::int32_t room = kBufferWords) {
  const std::array<std::int32_t, 1> refs{ref};
  std::int32_t st = 0;
  nwr = 0;
  GRES73(idgr, nwr, refs, 1, rec, std::min(room, kBufferWords), st);
  return st;
}

std::int32_t select(std::int32_t ref) {
  std::int32_t r = ref, st = 0;
  // CSEL73 takes its reference argument by reference, so a local copy leaves the caller's value as
  // it was.
  CSEL73(r, st);
  return st;
}

// The matrix is stored by columns, so indices 0, 5, 10 and 15 are the diagonal.
void set_identity(std::array<float, 16>& m) {
  m.fill(0.0f);
  for (std::size_t i = 0; i < 4; ++i) m[i * 5] = 1.0f;
}

// Declared [[noreturn]], so a failure lambda that ends in stop also ends the routine that calls
// it.
[[noreturn]] void stop(std::string_view routine) { MSGSYS(routine); }

// Element-type node counts of types 1-70; -2 marks an undefined type.
constexpr std::int32_t kUndefined = -2;
// Built at compile time: types that are not listed keep kUndefined, type 22 has 0 nodes and type
// 70 is stored as -1.
constexpr std::array<std::int32_t, 70> kTypeNodes = [] {
  std::array<std::int32_t, 70> t{};
  t.fill(kUndefined);
  const std::int32_t pairs[][2] = {
      {2, 2},   {3, 3},   {5, 4},   {6, 6},   {8, 8},   {9, 4},   {10, 2},  {11, 1},  {12, 2},
      {13, 2},  {15, 2},  {16, 2},  {17, 2},  {18, 1},  {19, 1},  {20, 20}, {21, 8},  {22, 0},
      {23, 3},  {24, 4},  {25, 3},  {26, 6},  {27, 6},  {28, 8},  {29, 8},  {30, 15}, {31, 10},
      {32, 6},  {33, 4},  {34, 6},  {35, 8},  {36, 18}, {37, 15}, {38, 12}, {40, 2},  {41, 3},
      {42, 4},  {43, 6},  {44, 8},  {45, 1},  {46, 2},  {47, 1},  {51, 2},  {52, 4},  {55, 6},
      {56, 8},  {57, 16}, {58, 18}, {59, 3},  {60, 4},  {61, 9},  {70, -1}};
  // Types are numbered from 1, so type t goes to index t - 1.
  for (const auto& p : pairs) t[static_cast<std::size_t>(p[0] - 1)] = p[1];
  return t;
}();

}  // namespace

bool invert4(const std::array<float, 16>& A, std::array<float, 16>& inverse) {
  // Work space of 4 rows by (4 + 2) columns, 24 floats, handed to MATINV together with the pivot
  // array ip.
  std::array<float, 4 * (4 + 2)> work{};
  std::array<std::int32_t, 4> ip{};
  std::int32_t ierr = 0;
  MATINV(A, 4, inverse, work, ip, ierr);
  if (ierr != 0) return false;
  // A zero error status from MATINV is not enough on its own: any entry that is not finite also
  // makes the inversion count as failed.
  return std::all_of(inverse.begin(), inverse.end(), [](float v) { return std::isfinite(v); });
}

void GEOSET(std::string_view PREFIX, std::int32_t IFIN, std::int32_t IFOUT, std::int32_t& IERR) {
  IERR = 0;
  std::int32_t in = IFIN, out = IFOUT, st = 0;
  // Selects file IFIN as input and IFOUT as output, both under the same name. A negative status,
  // or the no-free-slot status, is reported and returned as IERR -1 without stopping the run.
  SRES73(in, "QUELBA", out, "QUELBA", 0, st);
  // No free slot means nothing was selected.
  if (st < 0 || st == kNoFreeSlot) {
    MSGPUT("GEOSET: Error from SRES73, IERR = $$$$");
    MSGFIN(st);
    MSGUSE(-1);
    IERR = -1;
    return;
  }
  // Builds the table for the hierarchy below reference 1. GEOSRF stops the run on most failures
  // and only reaches the IERR check on success.
  GEOSRF(1, st);
  if (st != 0) {
    MSGPUT("GEOSET: Error from GEOSRF, IERR = $$$$");
    MSGFIN(st);
    MSGUSE(-1);
    IERR = -1;
    return;
  }
  // Prints the DATE records of the hierarchy below reference 1 on unit 6.
  GEODAT(PREFIX, 6, 1);
}

void GEOSRF(std::int32_t IHA, std::int32_t& IERR) {
  IERR = 0;
  // Reference 0 is selected before anything is read. The HIERARCH records are fetched under that
  // selection, here and again after each occurrence is visited.
  const std::int32_t sel = select(0);
  if (sel < 0) {
    MSGPUT("Cannot read hierarchy data");
    stop("GEOSRF");
  }
  // Clears all four tables in full, so that entries left over from a larger earlier model do not
  // remain beyond the new NSUPEL.
  GEOMOD.IHIERA.fill(0);
  GEOMOD.IDATA1.fill(0);
  GEOMOD.INDOCC.fill(0);
  GEOMOD.LCMAX.fill(0);
  GEOMOD.ICURSE = 0;

  // The listing refuses a model with more first-level superelements than
  // the tables hold (and the walk stack one deeper than it allows).
  std::int32_t nlist = 0, lst = 0;
  GESLST(IHA, GEOMOD.IHIERA, nlist, lst);
  if (lst < 0) {
    MSGPUT("Cannot read hierarchy data");
    stop("GEOSRF");
  }
  GEOMOD.NSUPEL = nlist;

  // KAFLDS gives the highest load case of whatever data is selected at the moment, so it is called
  // only right after that occurrence's reference has been selected.
  auto highest_load_case = [](std::int32_t& lc) {
    std::int32_t st = 0;
    KAFLDS(lc, st);
    if (st < 0) {
      MSGPUT("Cannot read the load records of the model");
      stop("GEOSRF");
    }
  };

  // An empty list, or a list that starts with reference 1, means a model without superelements. It
  // becomes one type with one occurrence (code 1001) whose data sits under reference 0.
  if (GEOMOD.NSUPEL == 0 || GEOMOD.IHIERA[0] == 1) {
    GEOMOD.INDOCC[0] = 1001;
    GEOMOD.NSUPEL = 1;
    GEOMOD.NSTYPE = 1;
    GEOMOD.IDATA1[0] = 0;
    highest_load_case(GEOMOD.LCMAX[0]);
    return;
  }

  const std::int32_t n = GEOMOD.NSUPEL;
  std::vector<std::int32_t> number(static_cast<std::size_t>(n), 0);
  std::vector<bool> known(static_cast<std::size_t>(n), false);
  // Two passes are needed because an occurrence without its own nodes borrows from an earlier one
  // with the same number. Example: numbers [5, 5], where only the second holds nodes. In pass 1,
  // entry 0 finds no resolved partner and entry 1 resolves. In pass 2, entry 0 copies entry 1.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      // Entries that already have a data reference are skipped; those still at 0 are tried again
      // in pass 2.
      if (GEOMOD.IDATA1[i] > 0) continue;
      const std::int32_t ref = GEOMOD.IHIERA[i];
      Buffer rec{};
      std::int32_t nwr = 0;
      const std::int32_t st = fetch("HIERARCH", ref, rec, nwr);
      if (!read_ok(st) || nwr < 3) {
        MSGPUT("Cannot read hierarchy data");
        stop("GEOSRF");
      }
      // Word 3 of the HIERARCH record is the superelement number, and occurrences are grouped by
      // it.
      number[i] = word(rec, nwr, 3);
      known[i] = true;
      std::int32_t rst = 0;
      RSEL73(rst);
      const std::int32_t s = select(ref);
      // The reference holds node data when its selection returns 7304, or when it returns 0 and
      // GNODE can be rewound with status 0 or 7304.
      bool holds_nodes = s == 7304;
      if (s == 0) {
        std::int32_t pst = 0;
        RWND73("GNODE", 0, pst);
        holds_nodes = pst == 0 || pst == 7304;
      }
      if (holds_nodes) {
        GEOMOD.IDATA1[i] = ref;
        highest_load_case(GEOMOD.LCMAX[i]);
      } else {
        // Takes the data reference and the load case from any resolved entry with the same
        // superelement number. If none is found, IDATA1 stays 0.
        for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j)
          if (known[j] && number[j] == number[i] && GEOMOD.IDATA1[j] != 0) {
            GEOMOD.IDATA1[i] = GEOMOD.IDATA1[j];
            GEOMOD.LCMAX[i] = GEOMOD.LCMAX[j];
            break;
          }
      }
      if (select(0) < 0) {
        MSGPUT("Cannot read hierarchy data");
        stop("GEOSRF");
      }
    }
  }

  // Occurrence codes: type index * 1000 + occurrence number.
  std::int32_t types = 0;
  // Each new superelement number opens the next type, and repeats count occurrences. Example:
  // numbers [5, 7, 5] give INDOCC 1001, 2001, 1002 and NSTYPE 2.
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
    std::int32_t occurrence = 1, type = 0;
    for (std::size_t j = 0; j < i; ++j)
      if (number[j] == number[i]) {
        ++occurrence;
        type = GEOMOD.INDOCC[j] / 1000;
      }
    // Occurrence numbers have to stay below 1000, or the code would run into the type digits.
    if (occurrence > kMaxOccurrences) {
      MSGPUT("Superelement number");
      MSGADI(1, number[i]);
      MSGADD(1, "has more occurrences than the model tables hold:");
      MSGADI(1, kMaxOccurrences);
      stop("GEOSRF");
    }
    if (occurrence == 1) type = ++types;
    GEOMOD.INDOCC[i] = type * 1000 + occurrence;
  }
  GEOMOD.NSTYPE = types;
  GEOMOD.ICURSE = 0;
}

void GEONUM(std::int32_t& NSTYPE) { NSTYPE = GEOMOD.NSTYPE; }

void GEOSEL(std::int32_t ITYPE, std::int32_t& ISENUM, std::int32_t& NOCC, std::int32_t& NELEM,
            std::int32_t& NNODE, std::int32_t& LCHIGH) {
  ISENUM = 0;
  NELEM = 0;
  NNODE = 0;
  NOCC = 0;
  std::int32_t p = -1;
  // Counts the occurrences of type ITYPE. p ends on the last of them, and that one's data
  // reference is the one read.
  for (std::int32_t i = 0; i < GEOMOD.NSUPEL; ++i)
    if (GEOMOD.INDOCC[static_cast<std::size_t>(i)] / 1000 == ITYPE) {
      ++NOCC;
      p = i;
    }
  if (NOCC == 0) return;
  const std::size_t ip = static_cast<std::size_t>(p);

  auto fail = [&] {
    MSGPUT("Cannot access information on superelement with");
    MSGADD(1, "index");
    MSGADI(1, ITYPE);
    stop("GEOSEL");
  };
  // Selection statuses 0 and 7337 are both accepted as a successful selection.
  auto selected = [](std::int32_t st) { return st == 0 || st == 7337; };

  if (!selected(select(0))) fail();
  Buffer rec{};
  std::int32_t nwr = 0;
  // Only 3 words are needed, because word 3 is the superelement number.
  std::int32_t st = fetch("HIERARCH", GEOMOD.IDATA1[ip], rec, nwr, 3);
  // On statuses 7305, 7306 or 7309 from the HIERARCH fetch, the number is read instead from record
  // 1 of IDENT.
  if (st == 7305 || st == 7306 || st == 7309) st = fetch("IDENT", 1, rec, nwr, 3);
  if (!read_ok(st)) fail();
  ISENUM = word(rec, nwr, 3);

  // Element and node counts come from the data reference, not from the hierarchy reference.
  if (!selected(select(GEOMOD.IDATA1[ip]))) fail();
  auto count = [&](std::string_view idgr, std::int32_t& n) {
    std::int32_t nrec = 0, nref = 0, cst = 0;
    std::array<std::int32_t, 3> dims{};
    GNRC73(idgr, nrec, dims, nref, cst);
    // Status 7309 counts as no records of the group; any other nonzero status stops the run.
    if (cst == 7309) nrec = 0;
    else if (cst != 0) fail();
    n = nrec;
  };
  count("GNODE", NNODE);
  count("GELMNT1", NELEM);
  LCHIGH = GEOMOD.LCMAX[ip];
}

void GEOCUR(std::int32_t ITYPE, std::int32_t IOCC) {
  auto fail = [&] {
    MSGPUT("Cannot select superelement with index");
    MSGADI(1, ITYPE);
    MSGADD(1, "and occurrence");
    MSGADI(1, IOCC);
    stop("GEOCUR");
  };
  // The code is formed in 64 bits so that a large ITYPE cannot overflow. Example: type 2,
  // occurrence 3 is code 2003, looked up in INDOCC. A code outside 1 to 2^31-1 counts as not
  // found.
  const std::int64_t code = static_cast<std::int64_t>(ITYPE) * 1000 + IOCC;
  GEOMOD.ICURSE = code >= 1 && code <= 2147483647
                      ? INDXIN(static_cast<std::int32_t>(code), GEOMOD.INDOCC, GEOMOD.NSUPEL)
                      : -1;
  // On failure, ICURSE goes back to 0, so ZERIDA still refuses to run, and the whole table is
  // dumped before the stop.
  if (GEOMOD.ICURSE <= 0) {
    GEOMOD.ICURSE = 0;
    MSGPUT("Cannot find reference to superelement in INDOCC");
    MSGPUT("Dump of IHIERA, IDATA1 and INDOCC from GEOMOD.INC");
    MSGUSE(5);
    for (std::int32_t i = 0; i < GEOMOD.NSUPEL; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      MSGPUT("    $$$$   $$$$$$$$$   $$$$$$$$$   $$$$$$$$$");
      MSGFIN(i + 1);
      MSGFIN(GEOMOD.IHIERA[k]);
      MSGFIN(GEOMOD.IDATA1[k]);
      MSGFIN(GEOMOD.INDOCC[k]);
      MSGUSE(0);
    }
    fail();
  }
  // ICURSE counts positions from 1.
  const std::size_t c = static_cast<std::size_t>(GEOMOD.ICURSE - 1);
  const std::int32_t href = GEOMOD.IHIERA[c];

  const std::int32_t sel = select(href);
  if (sel != 0 && sel != 7337) fail();
  std::int32_t st = 0;
  RWND73("IDENT", 0, st);
  if (st != 0) fail();
  Buffer rec{};
  std::int32_t nwr = 0;
  std::array<char, 8> ident{};
  assign_text(ident, "IDENT");
  GREC73(ident, nwr, rec, 4, st);
  if (!read_ok(st)) fail();

  // Reference 0 or 1 together with a value of 1 in word 2 of its IDENT record takes the identity
  // and reads no transformation.
  if (href <= 1 && word(rec, nwr, 2) == 1) {
    set_identity(GEOMOD.TRANSF);
  } else {
    // A transformation that is not there cannot be inverted: fail on any
    // status but a full record.
    st = fetch("RSUPTRAN", 1, rec, nwr);
    if (!read_ok(st) || nwr < 18) fail();
    std::array<float, 16> m{};
    std::copy_n(rec.begin() + 2, 16, m.begin());
    if (!invert4(m, GEOMOD.TRANSF)) {
      MSGPUT("Transformation from global to local coordinates");
      MSGADD(1, "cannot be inverted.");
      fail();
    }
  }
  // Leaves the data reference selected, so GEOELE and GEONOD read the nodes and elements of this
  // occurrence's type.
  const std::int32_t dsel = select(GEOMOD.IDATA1[c]);
  if (dsel != 0 && dsel != 7337) fail();
}

void ZERIDA(std::span<float> ROT) {
  if (GEOMOD.ICURSE == 0) {
    MSGPUT("No superelement has been selected. Please");
    MSGADD(1, "call GEOCUR first.");
    stop("ZERIDA");
  }
  // Only the entries that fit in ROT are written; a shorter span receives a partial matrix.
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      if (j * 3 + i < ROT.size()) ROT[j * 3 + i] = GEOMOD.TRANSF[i * 4 + j];
}

// A span shorter than three values is left unchanged.
void GEOTRP(std::span<float> XYZ) {
  if (XYZ.size() < 3) return;
  const std::array<float, 4> v{XYZ[0], XYZ[1], XYZ[2], 1.0f};
  for (std::size_t i = 0; i < 3; ++i) {
    float sum = 0.0f;
    // Multiplies the matrix by (x, y, z, 1), so the fourth column is added in as a translation.
    // With the identity plus a shift (1, 2, 3), the point (0, 0, 0) becomes (1, 2, 3).
    for (std::size_t k = 0; k < 4; ++k) sum += GEOMOD.TRANSF[k * 4 + i] * v[k];
    XYZ[i] = sum;
  }
}

void GEOELE(std::int32_t IELNO, std::int32_t& IELEXT, std::int32_t& IELTYP, std::int32_t& NNOD,
            std::span<std::int32_t> INOD) {
  Buffer rec{};
  std::int32_t nwr = 0;
  const std::int32_t st = fetch("GELMNT1", IELNO, rec, nwr);
  auto cannot_access = [&] {
    MSGPUT("Cannot access information for");
    MSGADD(1, "element with internal number");
    MSGADI(1, IELNO);
    stop("GEOELE");
  };
  if (!read_ok(st) || nwr < 4) cannot_access();
  // In a GELMNT1 record, word 2 is the external number and word 4 is the element type.
  IELEXT = word(rec, nwr, 2);
  IELTYP = word(rec, nwr, 4);
  std::int32_t ierr = 0;
  // The node count depends only on the type; an undefined type stops the run.
  ELNNOD(IELTYP, NNOD, ierr);
  if (ierr != 0) {
    MSGPUT("Illegal element type:");
    MSGADI(1, IELTYP);
    MSGADD(1, "stored with");
    MSGADD(1, "element with internal number");
    MSGADI(1, IELNO);
    stop("GEOELE");
  }
  // A record too short for its nodes would hand out words it does not hold.
  if (5 + NNOD > std::min(nwr, kBufferWords)) cannot_access();
  // Node numbers start at word 6: node j is word 5 + j. An 8-node element therefore needs 13
  // words, and INOD receives at most its own size.
  for (std::int32_t j = 1; j <= NNOD && static_cast<std::size_t>(j) <= INOD.size(); ++j)
    INOD[static_cast<std::size_t>(j - 1)] = word(rec, nwr, 5 + j);
}

void GEONOD(std::int32_t INODE, std::int32_t& INOEXT, std::span<float> XYZ) {
  auto fail = [&] {
    MSGPUT("Cannot access information for node with internal");
    MSGADD(1, "number");
    MSGADI(1, INODE);
    stop("GEONOD");
  };
  const std::array<std::int32_t, 1> refs{INODE};
  std::array<float, 3> words{};
  std::int32_t nwr = 0, st = 0;
  // Reads 1 word from word 2 of the node's GNODE record, which is its external number.
  GREM73("GNODE", nwr, refs, 1, 2, words, 1, st);
  if (!read_ok(st) || nwr < 1) fail();
  INOEXT = nint(words[0]);
  // Reads 3 words from word 3 of GCOORD, the local coordinates. These are turned into global
  // coordinates with the TRANSF set by GEOCUR.
  GREM73("GCOORD", nwr, refs, 1, 3, words, 3, st);
  if (!read_ok(st) || nwr < 3) fail();
  for (std::size_t k = 0; k < 3 && k < XYZ.size(); ++k) XYZ[k] = words[k];
  GEOTRP(XYZ);
}

void GEODAT(std::string_view PREFIX, std::int32_t IUNIT, std::int32_t IHA) {
  auto fail = [] {
    MSGPUT("Cannot write DATE information");
    stop("GEODAT");
  };
  std::vector<std::int32_t> list(static_cast<std::size_t>(kMaxFirstLevelSuperelements), 0);
  // Without a hierarchy (IHIERA[0] is 0), the list is the single reference 0.
  std::int32_t nlist = 1;
  if (GEOMOD.IHIERA[0] != 0) {
    std::int32_t lst = 0;
    KAFGLS(IHA, "ALL", kMaxFirstLevelSuperelements, list, nlist, lst);
    if (lst < 0) fail();
  }
  std::array<char, 8> extension{};
  KAFEXT("FEM", extension);
  std::vector<std::int32_t> printed;
  for (std::int32_t n = 0; n < nlist; ++n) {
    const std::int32_t ref = list[static_cast<std::size_t>(n)];
    if (select(0) < 0) fail();
    Buffer rec{};
    std::int32_t nwr = 0;
    std::int32_t st = fetch("HIERARCH", ref, rec, nwr, 3);
    // Any status above 7304 from the HIERARCH fetch falls back to the superelement number in
    // record 1 of IDENT.
    if (st > 7304) st = fetch("IDENT", 1, rec, nwr, 3);
    if (!read_ok(st)) fail();
    const std::int32_t number = word(rec, nwr, 3);
    if (std::find(printed.begin(), printed.end(), number) != printed.end()) continue;
    // Example: prefix "MOD" and number 3 give "MODT3" followed by the trimmed extension that
    // KAFEXT returns for "FEM".
    const std::string file = std::string(trim_text(PREFIX)) + "T" + std::to_string(number) +
                             std::string(trim_text(text_view(extension)));
    // Reference 1 is read under selection 0. A reference that cannot be selected, or that has no
    // DATE records, is passed over silently.
    const std::int32_t sel = select(ref == 1 ? 0 : ref);
    if (sel != 0 && sel != 7337) continue;
    std::int32_t pst = 0;
    RWND73("DATE", 0, pst);
    if (pst != 0) continue;
    std::array<char, 8> date{};
    assign_text(date, "DATE");
    GREC73(date, nwr, rec, kBufferWords, st);
    if (st != 0) continue;
    // Remembered once printed: an occurrence without data of its own does
    // not hide the file's DATE lines from a later one.
    printed.push_back(number);
    io::write_line(IUNIT, " ");
    io::write_line(IUNIT, " " + file);
    io::write_line(IUNIT, " ");
    // Prints one block per DATE record and stops at the first nonzero read status, which also
    // covers the end of the records.
    while (st == 0) {
      const std::int32_t used = std::min(nwr, kBufferWords);
      std::vector<std::int32_t> words(static_cast<std::size_t>(std::max(used, 0)));
      // The packed text travels as integer bit patterns inside the float buffer, so the bits are
      // copied unchanged and not converted as numbers.
      for (std::size_t k = 0; k < words.size(); ++k) words[k] = std::bit_cast<std::int32_t>(rec[k]);
      // Word 4 gives the number of lines; the first packed line starts at word 6, and each line
      // moves the position on by the nw words that TPAK73 used.
      const std::int32_t lines = word(rec, nwr, 4);
      std::int32_t pos = 6;
      for (std::int32_t l = 0; l < lines && pos <= used; ++l) {
        std::array<char, 80> text{};
        std::int32_t nchar = 0, nw = 0;
        TPAK73(text, nchar, std::span<std::int32_t>(words).subspan(static_cast<std::size_t>(pos - 1)),
               nw, 2);
        if (nw <= 0) break;  // not a packed text: the rest of the record is not lines
        io::write_line(IUNIT, " " + std::string(text_view(text)));
        pos += nw;
      }
      io::write_line(IUNIT, " ");
      GREC73(date, nwr, rec, kBufferWords, st);
    }
  }
}

std::int32_t INDXST(std::string_view CTEXT, std::span<const std::string_view> CLIST,
                    std::int32_t NLIST) {
  // Searches no further than the span actually holds, so a NLIST larger than CLIST cannot read
  // past its end.
  const std::int32_t n = std::min<std::int32_t>(NLIST, static_cast<std::int32_t>(CLIST.size()));
  for (std::int32_t i = 0; i < n; ++i)
    if (text_equal(CTEXT, CLIST[static_cast<std::size_t>(i)])) return i + 1;
  return -1;
}

std::int32_t INDXIN(std::int32_t IVAL, std::span<const std::int32_t> ILIST, std::int32_t NLIST) {
  // As in INDXST, the count is clamped to the span size; a NLIST of 0 or less returns -1.
  const std::int32_t n = std::min<std::int32_t>(NLIST, static_cast<std::int32_t>(ILIST.size()));
  for (std::int32_t i = 0; i < n; ++i)
    if (ILIST[static_cast<std::size_t>(i)] == IVAL) return i + 1;
  return -1;
}

void ELTYPX(std::int32_t ITYP, std::int32_t& IDX, std::int32_t& IERR) {
  IERR = 0;
  // Types 1 to 70 index the table directly, and types 100 to 163 all share index 71.
  if (ITYP >= 1 && ITYP <= 70) {
    IDX = ITYP;
    if (kTypeNodes[static_cast<std::size_t>(ITYP - 1)] == kUndefined) IERR = -1;
  } else if (ITYP >= 100 && ITYP <= 163) {
    IDX = 71;
  } else {
    IERR = -1;
  }
}

void ELNNOD(std::int32_t ITYP, std::int32_t& NNOD, std::int32_t& IERR) {
  std::int32_t idx = 0;
  ELTYPX(ITYP, idx, IERR);
  if (IERR != 0) {
    NNOD = 0;
    return;
  }
  // For index 71 the count is 21 plus the number of set bits in ITYP - 100. Example: type 105
  // gives 5 = binary 101, so 23 nodes; type 163 gives 27. Type 70 returns the table's -1 with IERR
  // 0.
  NNOD = idx == 71 ? 21 + std::popcount(static_cast<std::uint32_t>(ITYP - 100))
                   : kTypeNodes[static_cast<std::size_t>(idx - 1)];
}

namespace detail {
// Also clears the datatype dictionary and the element properties, so that a new model starts with
// nothing left from the previous one.
void reset_model_geometry() {
  GEOMOD = {};
  reset_datatype_dictionary();
  reset_element_properties();
}
}  // namespace detail

}  // namespace torvi
