// The reader of the interface-record form of the input and its current table
// builder. Records that carry what a card carries go through the card stores
// (with the record maxima, which are smaller than the card maxima); the
// records of their own shape are stored here.
#include "analysis/driver/record_input.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/card_stores.hpp"
#include "analysis/driver/current_tables.hpp"
#include "analysis/driver/input_processor.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "platform/io_status.hpp"
#include "runtime/print_pages.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/sequential_records.hpp"

namespace torvi {

namespace {

constexpr std::int32_t kInputUnit = 5;
constexpr std::int32_t kTextLines = 5;
constexpr std::int32_t kDispatchedSlots = 52;

// The record names by slot (from 1). Free slots hold "XXXXXXXX", and so do
// slots 53 to 60, which lie outside the dispatch. Slot 12 repeats "TEXT";
// the first matching slot wins, so a TEXT record always takes slot 11.
constexpr std::string_view kFree = "XXXXXXXX";
constexpr std::array<std::string_view, 60> kRecordNames = {
    "ITORVI", "IEND", "DATE", kFree, kFree, kFree, kFree, kFree, kFree, kFree,      // 1-10
    "TEXT", "TEXT", "CONS", "EXEC", "FRDO", "TIDO", "MPRT", kFree, kFree, kFree,    // 11-20
    "SELI", "ELIM", "FLOO", "LEG", kFree, "NODE", "DIAM", "MEMB", kFree, kFree,     // 21-30
    "COEF", "CDIA", "CDRN", "CDKC", "CMRN", "CMKC", "MGRW", "SPEC", "CDIR", kFree,  // 31-40
    "MOMT", "MUDP", "DPTH", "SEA", "CRNT", "WAVE", "WSPE", "ERG", kFree, kFree,     // 41-50
    "WFRQ", "WAMP", kFree, kFree, kFree, kFree, kFree, kFree, kFree, kFree,         // 51-60
};

enum Slot : std::int32_t {
  kItorvi = 1, kIend = 2, kDate = 3, kText = 11, kCons = 13, kExec = 14, kFrdo = 15,
  kTido = 16, kMprt = 17, kSeli = 21, kElim = 22, kFloo = 23, kLeg = 24, kNode = 26,
  kDiam = 27, kMemb = 28, kCoef = 31, kCdia = 32, kCdrn = 33, kCdkc = 34, kCmrn = 35,
  kCmkc = 36, kMgrw = 37, kSpec = 38, kCdir = 39, kMomt = 41, kMudp = 42, kDpth = 43,
  kSea = 44, kCrnt = 45, kWave = 46, kWspe = 47, kErg = 48, kWfrq = 51, kWamp = 52,
};

// Capacities of the value lists and tables that the records fill.
constexpr std::int32_t kListValues = 60;  // frequencies after the three leading FRQ values; AMP values
constexpr std::int32_t kCdiaRows = 12;
constexpr std::int32_t kRecordTables = 5;
constexpr std::int32_t kTableLevels = 20;

// A SEA row of a deterministic sea state waiting for the WAVE record that
// names its wave.
struct SeaRow {
  std::int32_t record;  // number of the SEA record, for messages
  std::int32_t wave;    // the wave number that the record names
  bool described;
};

// What is kept for one reading: the record buffer, the record number, the
// reader's error flag, and what ties records to one another.
struct RecordReader {
  std::array<char, 8> name{};
  std::array<float, kRecordWords> w{};
  std::array<std::array<char, 72>, kTextLines> text{};
  std::int32_t NDATA = 0;
  std::int32_t IEOF = 0;
  std::int32_t ICOMPL = -1;
  std::int32_t IOS = 0;
  std::int32_t NLINE = 0;
  std::int32_t number = 0;
  std::int32_t error = 0;
  bool cut_short = false;
  std::int32_t cdia_rows = 0;
  std::vector<SeaRow> sea_rows;

  // Word k (from 1) of the record.
  float word(std::int32_t k) const { return w[static_cast<std::size_t>(k - 1)]; }
  std::string_view key() const { return text_view(name).substr(0, 4); }
  std::string_view line(std::int32_t k) const { return text_view(text[static_cast<std::size_t>(k - 1)]); }
};

void read_record(RecordReader& r) {
  r.w.fill(0.0f);
  for (auto& line : r.text) blank_text(line);
  const std::int32_t lines_before = r.NLINE;
  KAFRRC(kInputUnit, true, r.name, r.w, static_cast<std::int32_t>(kRecordWords), r.NDATA, r.text,
         kTextLines, r.IEOF, r.ICOMPL, r.NLINE, r.IOS);
  // No control character of the file reaches a title or the print.
  mask_control_characters(r.name);
  for (auto& line : r.text) mask_control_characters(line);
  // A TEXT or DATE record whose text lines the end of the file cut off.
  const std::string_view name = text_view(r.name);
  r.cut_short = r.IEOF != 0 && (text_equal(name, "TEXT") || text_equal(name, "DATE")) &&
                r.NLINE - lines_before < nint(r.w[2]);
}

std::size_t at(std::int32_t k) { return static_cast<std::size_t>(k - 1); }

// Count + 1, at most MAX: a record beyond the maximum is reported with the
// maximum and stores nothing.
bool count_record(std::int32_t& count, std::int32_t max, RecordReader& r) {
  if (count >= max) {
    ERNCRD(r.number, max, r.key(), r.error);
    return false;
  }
  ++count;
  return true;
}

// Count + 1 for a record without a maximum of its own, kept within the card
// maximum that the count's readers size their loops by.
void raise_count(std::int32_t& count, std::int32_t card_max) { count = std::min(count + 1, card_max); }

// Hands VALUES to the store of card type TYPE as a card of the record's name
// and number. The record form has no set names.
void hand_to_store(CardType type, const std::array<float, 20>& values, RecordReader& r, bool& CHCK) {
  static constexpr std::string_view kNoSetName = "        ";
  const CardContext card{type, r.key(), r.number, "", values, kNoSetName, false, ""};
  store_card(card, CHCK, r.error);
}

// Hands words 1 to N (the rest 0) to the store of card type TYPE, after the
// record maximum MAX of COUNT. The store counts the record itself.
void store_as_card(CardType type, const std::int32_t& count, std::int32_t max, RecordReader& r,
                   std::int32_t n, bool& CHCK) {
  if (count >= max) {
    ERNCRD(r.number, max, r.key(), r.error);
    return;
  }
  std::array<float, 20> values{};
  std::copy_n(r.w.begin(), n, values.begin());
  hand_to_store(type, values, r, CHCK);
}

// Text lines of a DATE record (or a TEXT record of kind 4): each after an
// empty line and one blank.
void print_text_lines(const RecordReader& r) {
  const std::int32_t n = std::min(nint(r.word(3)), kTextLines);
  for (std::int32_t k = 1; k <= n; ++k) {
    print_line("");
    print_line(" " + std::string(trim_text(r.line(k))));
    LINCNT(2);
  }
}

// TEXT kind 1: the title lines, words 1 to 18 of each (word 19 kept).
void store_title(RecordReader& r) {
  const std::int32_t n = nint(r.word(3));
  if (n > kTextLines) {
    ERNCRD(r.number, kTextLines, r.key(), r.error);
    return;
  }
  INPCNT.titl_cards = std::max(n, 0);
  for (std::int32_t k = 1; k <= n; ++k) std::copy_n(r.text[at(k)].begin(), 72, ANCTRL.title[at(k)].begin());
}

// TEXT kind 9: the interface file name part from line 1 and the loads file
// name part from line 2, each its first 40 characters as they stand.
void store_file_names(RecordReader& r) {
  if (!count_record(MEMTAB.counters.fmod, 1, r)) return;
  const std::int32_t lines = nint(r.word(3));
  if (lines >= 1) assign_text(ANCTRL.FMOD, r.line(1).substr(0, 40));
  if (lines >= 2) {
    raise_count(MEMTAB.counters.fwav, 1);
    assign_text(ANCTRL.FWAV, r.line(2).substr(0, 40));
  }
}

void store_text(RecordReader& r) {
  switch (nint(r.word(1))) {
    case 1: store_title(r); return;
    case 4: print_text_lines(r); return;
    case 9: store_file_names(r); return;
    default: return;
  }
}

// CONS: the units switch and the water constants, whatever their values.
void store_cons(const RecordReader& r) {
  ANCTRL.UNITS = r.word(1);
  ANCTRL.G = r.word(2);
  ANCTRL.RO = r.word(3);
  ANCTRL.VISWAT = r.word(4);
}

// EXEC: the structure comes from interface files. The record counts as the
// MODE card and as the LONO card, so that its initial load case is kept.
void store_exec(RecordReader& r, bool& CHCK) {
  if (!count_record(MEMTAB.counters.mode, 1, r)) return;
  ANCTRL.IMODE = 1;
  ANCTRL.ISETOP = nint(r.word(1));
  CHCK = nint(r.word(2)) == 1;
  ANCTRL.IGFSAV = nint(r.word(3));
  ANCTRL.ILFSAV = nint(r.word(4));
  ANCTRL.formatted_loads = nint(r.word(5)) == 1;
  ANCTRL.LCINI = nint(r.word(6));
  raise_count(MEMTAB.counters.lono, 1);
}

// FRDO: a frequency-domain load calculation with its linearisation method,
// the added mass and options 2 and 4.
void store_frdo(const RecordReader& r) {
  ANCTRL.LOADFS = 2;
  ANCTRL.LINMET = nint(r.word(1));
  MEMTAB.OPTI[at(4)] = nint(r.word(2));
  ANCTRL.IMASS = nint(r.word(3));
  MEMTAB.OPTI[at(2)] = nint(r.word(4));
  if (ANCTRL.IMASS > 0) raise_count(MEMTAB.counters.mass, 1);
  if (MEMTAB.OPTI[at(2)] > 0 || MEMTAB.OPTI[at(4)] > 0) raise_count(MEMTAB.counters.opti, 2);
}

// TIDO: the simulated sea and the load simulation. The spectrum type and the
// number of directions of SEASIM are settled after the last record.
void store_tido(RecordReader& r) {
  ANCTRL.LOADFS = 3;
  if (!count_record(MEMTAB.counters.seas, 1, r)) return;
  std::array<float, 9>& sim = INPTAB.SEASIM;
  sim[at(1)] = r.word(1);
  ANCTRL.ISFSAV = itrunc_nudged(r.word(1), 0.1f);
  sim[at(2)] = r.word(2);
  sim[at(6)] = r.word(5);
  sim[at(7)] = r.word(7);
  sim[at(8)] = 2.0f * r.word(6);
  raise_count(MEMTAB.counters.grid, 2);
  INPTAB.GRID[at(1)] = r.word(8);
  std::array<float, 7>& loads = INPTAB.SIMLOA;
  loads[at(1)] = r.word(9);
  loads[at(2)] = r.word(10);
  loads[at(3)] = r.word(11);
  loads[at(4)] = -1.0f;
  loads[at(5)] = 0.0f;
  loads[at(6)] = r.word(3);
  loads[at(7)] = r.word(4);
}

// WFRQ and WAMP: nint(w1) values from w3 on. A record with more values than
// its list holds is refused.
bool list_fits(RecordReader& r) {
  if (nint(r.word(1)) <= kListValues) return true;
  card_error(r.number,
             edit_line("(': MORE THAN',I4,' VALUES GIVEN IN RECORD *',A,'*')", {kListValues, r.key()}),
             r.error);
  return false;
}

void store_wfrq(RecordReader& r) {
  if (!list_fits(r) || !count_record(MEMTAB.counters.frq, 1, r)) return;
  INPTAB.FRQ[at(1)] = r.word(1);
  INPTAB.FRQ[at(2)] = 0.0f;
  INPTAB.FRQ[at(3)] = 0.0f;
  for (std::int32_t k = 1; k <= nint(r.word(1)); ++k) INPTAB.FRQ[at(3 + k)] = r.word(2 + k);
}

void store_wamp(RecordReader& r) {
  if (!list_fits(r) || !count_record(MEMTAB.counters.amp, 1, r)) return;
  for (std::int32_t k = 1; k <= nint(r.word(1)); ++k) INPTAB.AMP[at(k)] = r.word(2 + k);
}

// SEA of a deterministic load calculation: a row in plain form whose height
// column holds -w2, the number of the WAVE record that describes its wave.
void store_deterministic_sea(RecordReader& r) {
  ANCTRL.LOADFS = 1;
  if (!value_within_bound(r.number, r.key(), 4, r.word(4), kAngleBound, r.error)) return;  // heading
  if (!count_record(INPCNT.sea_cards, INPTAB.SEA.kRows, r)) return;
  const std::int32_t n = INPCNT.sea_cards;
  auto& sea = INPTAB.SEA;
  sea(n, 1) = 0.0f;
  sea(n, 2) = r.word(3);
  sea(n, 3) = -r.word(2);
  sea(n, 9) = r.word(4);
  sea(n, 10) = static_cast<float>(-n);
  sea(n, 11) = 1.0f;
  sea(n, 12) = 1.0f;
  sea(n, 13) = -1.0f;
  r.sea_rows.push_back({r.number, nint(r.word(2)), false});
}

void store_sea(RecordReader& r) {
  switch (ANCTRL.LOADFS) {
    case 0:
    case 1: store_deterministic_sea(r); return;
    case 2: {
      if (!count_record(MEMTAB.counters.seaf, INPTAB.SEAFRQ.kRows, r)) return;
      const std::int32_t n = MEMTAB.counters.seaf;
      INPTAB.SEAFRQ(n, 1) = static_cast<float>(ANCTRL.LINMET);
      INPTAB.SEAFRQ(n, 2) = r.word(3);
      INPTAB.SEAFRQ(n, 3) = r.word(4);
      return;
    }
    case 3:
      if (!count_record(MEMTAB.counters.loas, 1, r)) return;
      INPTAB.SIMLOA[at(4)] = r.word(3);
      INPTAB.SIMLOA[at(5)] = r.word(4);
      return;
    default: return;
  }
}

// The theory field of a WAVE record: the Airy option (w3) for Airy waves,
// the stream-function order (w4) for stream-function waves.
float theory_field(const RecordReader& r) {
  if (r.word(2) == 1.0f) return r.word(2) + 0.1f * r.word(3);
  if (r.word(2) == 6.0f) return r.word(2) + 0.01f * r.word(4);
  return r.word(2);
}

// The phase, period, time and increment of a WAVE record within the bounds
// of those of a SEA card.
bool wave_within_bounds(RecordReader& r) {
  struct Word {
    std::int32_t k;
    float bound;
  };
  static constexpr Word kWords[] = {{6, kAngleBound}, {9, kPeriodBound}, {10, kTimeBound}, {11, kTimeBound}};
  for (const Word& w : kWords)
    if (!value_within_bound(r.number, r.key(), w.k, r.word(w.k), w.bound, r.error)) return false;
  return true;
}

// WAVE: the wave of every SEA row that names its number and has no wave yet.
void store_wave(RecordReader& r) {
  // A wave beyond the bounds is refused; its SEA rows count as described, so
  // that the refusal is the one error of the record.
  const bool within = wave_within_bounds(r);
  const std::int32_t number = nint(r.word(1));
  auto& sea = INPTAB.SEA;
  for (std::size_t i = 0; i < r.sea_rows.size(); ++i) {
    const auto n = static_cast<std::int32_t>(i + 1);
    SeaRow& row = r.sea_rows[i];
    // The row's height column still holds -w2 of its SEA record.
    if (row.described || row.wave != number) continue;
    row.described = true;
    if (!within) continue;
    sea(n, 1) = theory_field(r);
    sea(n, 14) = r.word(5);
    sea(n, 5) = r.word(6);
    sea(n, 8) = r.word(7);
    sea(n, 3) = r.word(8);
    sea(n, 4) = r.word(9);
    sea(n, 6) = r.word(10);
    sea(n, 7) = r.word(11);
  }
}

// CDIA: one row of diameter, CDN and CMN per record. The table's count is
// that of the cards, which give two rows each, so that the sorting and the
// summary find the rows where they find those of the cards.
void store_cdia(RecordReader& r) {
  if (!count_record(r.cdia_rows, kCdiaRows, r)) return;
  for (std::int32_t c = 1; c <= 3; ++c) INPCTL.CDIA(r.cdia_rows, c) = r.word(c);
  INPCTL.cdia_cards = (r.cdia_rows + 1) / 2;
}

// MGRW: Z1, Z2, the growth thickness, the roughness and the flag; the
// marine-growth index and factor stay 0. A Z1 not below Z2 is reported and
// the row is stored all the same.
void store_mgrw(RecordReader& r, bool& CHCK) {
  if (MEMTAB.mgrw_cards >= 10) {
    ERNCRD(r.number, 10, r.key(), r.error);
    return;
  }
  if (r.word(1) >= r.word(2)) ERMRNG(r.number, r.key(), r.error);
  store_as_card(CardType::MGRW, MEMTAB.mgrw_cards, 10, r, 5, CHCK);
}

// The records that a card store takes as they stand, with their maxima.
bool store_through_card(std::int32_t slot, RecordReader& r, bool& CHCK) {
  switch (slot) {
    case kDpth: store_as_card(CardType::DPTH, MEMTAB.counters.NDEPTH, 1, r, 1, CHCK); return true;
    case kMomt: store_as_card(CardType::MOMT, MEMTAB.counters.momt, 1, r, 3, CHCK); return true;
    case kMudp: store_as_card(CardType::MUDP, WAVDEF.mudp_cards, 1, r, 1, CHCK); return true;
    case kSeli: store_as_card(CardType::SELI, WAVDEF.NSELI, 10, r, 1, CHCK); return true;
    case kCoef: store_as_card(CardType::COEF, HDPTAB.coef_cards, 10, r, 5, CHCK); return true;
    case kLeg: store_as_card(CardType::LEG, MEMTAB.leg_cards, 50, r, 5, CHCK); return true;
    case kFloo: store_as_card(CardType::FLOO, MEMTAB.floo_cards, 50, r, 5, CHCK); return true;
    case kElim: store_as_card(CardType::ELIM, MEMTAB.elim_cards, 10, r, 5, CHCK); return true;
    case kSpec: store_as_card(CardType::SPEC, MEMTAB.spec_cards, 300, r, 10, CHCK); return true;
    case kCdir: store_as_card(CardType::CDIR, MEMTAB.cdir_cards, 100, r, 11, CHCK); return true;
    case kMprt: store_as_card(CardType::MPRT, MEMTAB.mprt_cards, 10, r, 7, CHCK); return true;
    case kErg: store_as_card(CardType::ERG, MEMTAB.counters.erg, 1, r, 5, CHCK); return true;
    case kWspe:
      // HS, TZ, SIGMAA, SIGMAB, ALPHA 0, GAMMA and the spectrum type.
      hand_to_store(CardType::SPECTR,
                    {r.word(2), r.word(3), r.word(5), r.word(6), 0.0f, r.word(4), r.word(1)}, r, CHCK);
      return true;
    default: return false;
  }
}

// Stores one record; false when it ends the reading (IEND).
bool store_record(std::int32_t slot, RecordReader& r, bool& CHCK) {
  if (store_through_card(slot, r, CHCK)) return true;
  switch (slot) {
    case kIend: return false;
    case kDate: print_text_lines(r); return true;
    case kText: store_text(r); return true;
    case kCons: store_cons(r); return true;
    case kExec: store_exec(r, CHCK); return true;
    case kFrdo: store_frdo(r); return true;
    case kTido: store_tido(r); return true;
    case kWfrq: store_wfrq(r); return true;
    case kWamp: store_wamp(r); return true;
    case kSea: store_sea(r); return true;
    case kWave: store_wave(r); return true;
    case kCrnt: CURI81(r.w, r.number, r.error); return true;
    case kCdrn:
    case kCdkc:
    case kCmrn:
    case kCmkc: CTAB81(r.w, text_view(r.name), r.number, r.error); return true;
    case kCdia: store_cdia(r); return true;
    case kMgrw: store_mgrw(r, CHCK); return true;
    case kNode:
    case kDiam:
    case kMemb:
      // The structure always comes from interface files.
      ERNCRD(r.number, 0, r.key(), r.error);
      return true;
    default: return true;  // ITORVI
  }
}

// The slot of a record that can be stored; 0 when the record stops the
// reading (an I/O error, more than 100 words, text lines cut off by the end
// of the file, a name outside the table).
std::int32_t record_slot(const RecordReader& r) {
  if (r.IOS != 0 || r.ICOMPL == 0 || r.cut_short) return 0;
  const std::int32_t slot =
      INDXST(text_view(r.name), kRecordNames, static_cast<std::int32_t>(kRecordNames.size()));
  if (slot < 1 || slot > kDispatchedSlots || kRecordNames[at(slot)] == kFree) return 0;
  return slot;
}

// A SEA row whose wave no WAVE record described has no wave height: an
// input error naming the SEA record and the wave number.
void check_sea_waves(RecordReader& r) {
  for (const SeaRow& row : r.sea_rows) {
    if (row.described) continue;
    card_error(row.record,
               edit_line("(': NO WAVE RECORD DESCRIBES WAVE',I6,' OF THIS SEA RECORD')", {row.wave}),
               r.error);
  }
}

// The spectrum type and the number of directions of the simulated sea: the
// type of the WSPE record (0 without one, which the summary refuses), and 5
// directions with the direction shares of an ERG record, else 1.
void settle_simulated_sea() {
  if (MEMTAB.counters.seas == 0) return;
  INPTAB.SEASIM[at(3)] = MEMTAB.counters.load_spec > 0 ? INPTAB.SPECTR[at(7)] : 0.0f;
  INPTAB.SEASIM[at(4)] = MEMTAB.counters.erg > 0 ? 5.0f : 1.0f;
}

// Reads and stores the records; false when a record stopped the reading.
bool read_records(RecordReader& r, bool& CHCK) {
  read_record(r);  // primes the look-ahead with the first record's first line
  if (r.IEOF != 0 || r.IOS != 0) return false;
  while (r.IEOF == 0) {
    ++r.number;
    read_record(r);
    const std::int32_t slot = record_slot(r);
    if (slot == 0) return false;
    if (!store_record(slot, r, CHCK)) return true;
  }
  return true;
}

}  // namespace

void IFIN81(bool& CHCK, std::int32_t& IERR) {
  RecordReader r;
  // The record reader starts afresh on the input file: its first call
  // returns the dummy record.
  detail::reset_sequential_reader();
  if (read_records(r, CHCK)) {
    check_sea_waves(r);
    settle_simulated_sea();
  } else if (r.IOS == io::kReadError) {
    // The ITORVI card took line 1; the reader has read NLINE lines after it.
    report_input_read_failure(std::int64_t{r.NLINE} + 2, r.IOS, r.error);
  } else {
    ERNCRD(1, 0, r.key(), r.error);
  }
  if (r.error != 0) IERR = -1;
}

void CURI81(const std::array<float, kRecordWords>& W, std::int32_t NREC, std::int32_t& IERR) {
  if (CURPRF.tables >= kRecordTables) {
    card_error(NREC, " : ALREADY  5  TABLES HAVE BEEN INPUT", IERR);
    return;
  }
  if (W[0] == 0.0f) {
    card_error(NREC, " : ZERO IS NOT A VALID CURRENT TABLE NUMBER", IERR);
    return;
  }
  if (current_table_number_in_use(W[0])) {
    card_error(NREC, edit_line("(' : CURRENT TABLE NO',F8.0,' HAS ALREADY BEEN INPUT')", {W[0]}), IERR);
    return;
  }
  const std::int32_t t = ++CURPRF.tables;
  float& mode = CURPRF.modes[at(t)];
  CURPRF.numbers[at(t)] = W[0];
  mode = W[1];
  const std::int32_t levels = itrunc(W[2]);
  if (levels > kTableLevels) {
    card_error(NREC, " : ALREADY  20 VALUES HAVE BEEN INPUT IN THIS TABLE", IERR);
    return;
  }
  // Each level's Z and speed within the bounds of those of a CRNT card.
  for (std::int32_t k = 1; k <= levels; ++k) {
    if (!value_within_bound(NREC, "CRNT", 3 * k + 1, W[at(3 * k + 1)], kLengthBound, IERR) ||
        !value_within_bound(NREC, "CRNT", 3 * k + 2, W[at(3 * k + 2)], kVelocityBound, IERR))
      return;
  }
  if (levels <= 0) return;
  CURPRF.levels[at(t)] = levels;
  mode = W[1] > 0.0f ? W[1] : -1.0f;
  for (std::int32_t k = 1; k <= levels; ++k) {
    const float z = W[at(3 * k + 1)];
    CURPRF.profile(t, k, 1) = z;
    if (W[1] > 0.0f) {
      CURPRF.profile(t, k, 5) = W[at(3 * k + 2)];
    } else {
      store_speed_and_direction(t, k, W[at(3 * k + 2)], W[at(3 * k + 3)]);
    }
    if (k > 1 && !(CURPRF.profile(t, k - 1, 1) < z)) {
      print_line(edit_line("(6X,'*** ERROR CARD NO',I4,' : THE PREVIOUS CARD INPUT',"
                           "' DESCRIBED A CURRENT VALUE AT A HIGHER Z (TABLE NO ',F8.0,')')",
                           {NREC, W[0]}));
      print_line(std::string(20, ' ') + " CURRENT CARDS SHOULD BE PLACED IN INCREASING Z .");
      LINCNT(2);
      IERR = -1;
      return;
    }
  }
}

}  // namespace torvi
