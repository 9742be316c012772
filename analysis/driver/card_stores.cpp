// The one dispatch from card type to store. The coefficient tables, the
// current tables and the sea-state cards have stores of their own files.
#include "analysis/driver/card_stores.hpp"

#include <array>
#include <cmath>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/card_interpreter.hpp"
#include "analysis/driver/coefficient_tables.hpp"
#include "analysis/driver/current_tables.hpp"
#include "analysis/driver/sea_state_stores.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/strings.hpp"

namespace torvi {

bool count_card(std::int32_t& count, std::int32_t max, const CardContext& c, std::int32_t& IERR) {
  if (count >= max) {
    ERNCRD(c.NCARD, max, c.key, IERR);
    return false;
  }
  ++count;
  return true;
}

namespace {

std::int32_t int_nudged(float v) { return itrunc_nudged(v, 0.1f); }

std::size_t row(std::int32_t n) { return static_cast<std::size_t>(n - 1); }

// The common store of a member-range card: the set name of a card whose first
// member is 0, step and superelement index 0 taken as 1, and a last member
// below the first reported (when CHECK_RANGE) but stored all the same.
// Returns the entry's row, 0 when the card was refused.
template <std::size_t R>
std::int32_t store_member_range(RangeColumns<R>& table, std::int32_t& count,
                                MEMTB2::Names& names, bool check_range, const CardContext& c,
                                std::int32_t& IERR) {
  if (!count_card(count, static_cast<std::int32_t>(R), c, IERR)) return 0;
  const std::int32_t n = count;
  const float first = c.value(1);
  const float last = c.value(2);
  if (first == 0.0f) assign_text(names[row(n)], c.set_name);
  if (check_range && last != 0.0f && first > last) ERMRNG(c.NCARD, c.key, IERR);
  table.first[row(n)] = first;
  table.last[row(n)] = last;
  table.step[row(n)] = c.value(3) == 0.0f ? 1.0f : c.value(3);
  table.type[row(n)] = c.value(4);
  table.index[row(n)] = c.value(5) == 0.0f ? 1.0f : c.value(5);
  return n;
}

// The first blank-separated word of TEXT into FIELD.
void first_word(std::string_view text, std::span<char> field) {
  std::int32_t status = 0;
  GETFLD(text, 1, " ", field, status);
}

std::string_view columns(std::string_view card, std::size_t first, std::size_t last) {
  return card.substr(first - 1, last - first + 1);
}

void store_cons(const CardContext& c) {
  ANCTRL.UNITS = c.value(1);
  if (c.value(1) == 0.0f) return;
  if (c.value(2) != 0.0f) ANCTRL.G = c.value(2);
  if (c.value(3) != 0.0f) ANCTRL.RO = c.value(3);
  ANCTRL.VISWAT = c.value(4);
  ANCTRL.ROAIR = c.value(5);
  ANCTRL.VISAIR = c.value(6);
}

void store_dbug(const CardContext& c, std::int32_t& IERR) {
  if (!count_card(PHSTAB.dbug_cards, kDbugCards, c, IERR)) return;
  for (std::int32_t k = 1; k <= 6; ++k) PHSTAB.DBUG(PHSTAB.dbug_cards, k) = c.value(k);
}

void store_eqvl(const CardContext& c, std::int32_t& IERR) {
  if (PHSTAB.eqvl_cards >= kEqvlCards) {
    ERNCRD(c.NCARD, kEqvlCards, c.key, IERR);
    return;
  }
  CardTables& tables = card_interpreter_state().tables;
  EQVL81(c.card, c.format, tables.geom, tables.hydr, tables.load, IERR);
}

void store_titl(const CardContext& c, std::int32_t& IERR) {
  if (!count_card(INPCNT.titl_cards, 5, c, IERR)) return;
  assign_text(ANCTRL.title[row(INPCNT.titl_cards)], columns(c.card, 5, 80));
}

void store_mode(const CardContext& c, std::int32_t& IERR) {
  if (!count_card(MEMTAB.counters.mode, 1, c, IERR)) return;
  ANCTRL.IMODE = 1;
  ANCTRL.IGFSAV = int_nudged(c.value(1));
  ANCTRL.ILFSAV = int_nudged(c.value(2));
  ANCTRL.ISETOP = int_nudged(c.value(3));
}

void store_file_name(const CardContext& c, std::int32_t& IERR) {
  const std::string_view text = text_view(card_interpreter_state().text70);
  switch (c.type) {
    case CardType::FGEO:
      if (count_card(MEMTAB.counters.fgeo, 1, c, IERR)) assign_text(ANCTRL.FGEO, text.substr(0, 40));
      return;
    case CardType::FMOD:
      if (count_card(MEMTAB.counters.fmod, 1, c, IERR)) first_word(text, ANCTRL.FMOD);
      return;
    default:
      if (!count_card(MEMTAB.counters.fwav, 1, c, IERR)) return;
      first_word(text.substr(0, 40), ANCTRL.FWAV);
      std::array<char, 12> word{};
      first_word(text.substr(40, 12), word);
      ANCTRL.formatted_loads = text_equal(text_view(word), "FORMATTED");
      return;
  }
}

void store_opti(const CardContext& c, std::int32_t& IERR) {
  if (!count_card(MEMTAB.counters.opti, 2, c, IERR)) return;
  for (std::int32_t k = 1; k <= 7; ++k)
    MEMTAB.OPTI[row(7 * (MEMTAB.counters.opti - 1) + k)] = itrunc(c.value(k));
}

void store_api(const CardContext& c, std::int32_t& IERR) {
  if (!count_card(MEMTAB.counters.api, 1, c, IERR)) return;
  ANCTRL.api_switch = 1;
  ANCTRL.api_doppler_option = nint(c.value(1));
  ANCTRL.api_wake_option = nint(c.value(2));
  ANCTRL.api_current_option = nint(c.value(4));
  ANCTRL.api_wake_angle = std::abs(c.value(3)) <= 1.0E-6f ? 15.0f : c.value(3);
  if (ANCTRL.api_wake_option < 0) ANCTRL.api_wake_angle = -1.0f;
}

void store_dpth(const CardContext& c, std::int32_t& IERR) {
  if (!count_card(MEMTAB.counters.NDEPTH, kDepths, c, IERR)) return;
  DPTHTB.depths[row(MEMTAB.counters.NDEPTH)] = c.value(1);
}

// The NEWW cards come in pairs; the first card of a pair counts one
// definition, of which one is allowed.
void store_neww(const CardContext& c, std::int32_t& IERR) {
  const bool first_of_pair = DPTHTB.neww_cards % 2 == 0;
  if (first_of_pair && !count_card(MEMTAB.counters.neww, 1, c, IERR)) return;
  ++DPTHTB.neww_cards;
  const std::size_t offset = first_of_pair ? 0 : 7;
  for (std::int32_t k = 1; k <= 7; ++k) DPTHTB.NEWW[offset + row(k)] = c.value(k);
}

void store_member_ranges(const CardContext& c, std::int32_t& IERR) {
  std::int32_t n = 0;
  switch (c.type) {
    case CardType::ELIM:
      store_member_range(MEMTAB.ELIM, MEMTAB.elim_cards, MEMTB2.elim, true, c, IERR);
      return;
    case CardType::FLOO:
      store_member_range(MEMTAB.FLOO, MEMTAB.floo_cards, MEMTB2.floo, true, c, IERR);
      return;
    case CardType::SPEC:
    case CardType::SPEX:
      n = store_member_range(MEMTAB.SPEC, MEMTAB.spec_cards, MEMTB2.spec, true, c, IERR);
      for (std::int32_t k = 1; n > 0 && k <= 5; ++k) MEMTAB.SPEC_values(n, k) = c.value(5 + k);
      return;
    case CardType::CDIR:
    case CardType::CDIX:
      n = store_member_range(MEMTAB.CDIR, MEMTAB.cdir_cards, MEMTB2.cdir, true, c, IERR);
      for (std::int32_t k = 1; n > 0 && k <= 6; ++k) MEMTAB.CDIR_values(n, k) = c.value(5 + k);
      return;
    case CardType::MEMG:
      n = store_member_range(MEMTAB.MEMG, MEMTAB.memg_cards, MEMTB2.memg, true, c, IERR);
      if (n > 0) PHSTAB.memg_index[row(n)] = c.value(6);
      return;
    case CardType::CDWN:
      n = store_member_range(MEMTAB.CDWN, MEMTAB.cdwn_cards, MEMTB2.cdwn, true, c, IERR);
      for (std::int32_t k = 1; n > 0 && k <= 3; ++k) CTABS.CDWN(n, k) = c.value(5 + k);
      return;
    case CardType::MPRT:
      n = store_member_range(MEMTAB.MPRT, MEMTAB.mprt_cards, MEMTB2.mprt, false, c, IERR);
      if (n > 0) {
        INPTAB.mprt_sea_state[row(n)] = c.value(6);
        INPTAB.mprt_step[row(n)] = c.value(7);
      }
      return;
    case CardType::MEMS:
      n = store_member_range(MEMTAB.MEMS, MEMTAB.mems_cards, MEMTB2.mems, true, c, IERR);
      if (n > 0) MEMTAB.mems_index[row(n)] = c.value(6);
      return;
    default:
      return;
  }
}

// Values FIRST to FIRST + N - 1 of the card into row R of TABLE, from column
// 1; a row or count outside the table stores nothing (the card counts keep
// every caller inside it).
template <class Table>
void store_row(Table& table, std::int32_t r, const CardContext& c, std::int32_t first, std::int32_t n) {
  if (r < 1 || r > Table::kRows || n > Table::kCols) return;
  for (std::int32_t k = 1; k <= n; ++k) table(r, k) = c.value(first + k - 1);
}

// The short tables of GEOM and the structure given on cards.
void store_geom(const CardContext& c, std::int32_t& IERR) {
  switch (c.type) {
    case CardType::MEMB:
      if (!count_card(INPCNT.memb_cards, 400, c, IERR)) return;
      for (std::int32_t k = 1; k <= 4; ++k) INPCNT.MEMB(INPCNT.memb_cards, k) = int_nudged(c.value(k));
      return;
    case CardType::LEG:
      if (!count_card(MEMTAB.leg_cards, 50, c, IERR)) return;
      store_row(MEMTAB.LEG, MEMTAB.leg_cards, c, 1, 5);
      if (c.value(5) == 0.0f) MEMTAB.LEG(MEMTAB.leg_cards, 5) = 1.0f;
      return;
    case CardType::NODE:
      if (count_card(INPCNT.node_cards, 300, c, IERR)) store_row(INPTAB.NODE, INPCNT.node_cards, c, 1, 4);
      return;
    case CardType::OVLP:
      // The superelement index is kept as read.
      if (count_card(MEMTAB.ovlp_cards, 50, c, IERR)) store_row(MEMTAB.OVLP, MEMTAB.ovlp_cards, c, 1, 4);
      return;
    case CardType::XXXX:
      if (count_card(CURPRF.xxxx_cards, 20, c, IERR)) store_row(CURPRF.XXXX, CURPRF.xxxx_cards, c, 1, 9);
      return;
    case CardType::ATCH: count_card(CURPRF.atch_cards, 5, c, IERR); return;
    case CardType::SELI:
      if (count_card(WAVDEF.NSELI, 100, c, IERR)) WAVDEF.SELI[row(WAVDEF.NSELI)] = c.value(1);
      return;
    case CardType::DIAM:
      if (!count_card(INPCNT.diam_cards, 200, c, IERR)) return;
      INPTAB.diam_categories[row(INPCNT.diam_cards)] = c.value(1);
      INPTAB.diameters[row(INPCNT.diam_cards)] = c.value(2);
      return;
    default: return;
  }
}

// COND: value 1 at least 1.0, the member fields from value 3 on, no defaults
// and no member-range check; the set name when value 3 is 0.
void store_cond(const CardContext& c, std::int32_t& IERR) {
  if (!count_card(MEMTAB.cond_cards, kMemberRangeRows, c, IERR)) return;
  const std::int32_t n = MEMTAB.cond_cards;
  if (c.value(3) == 0.0f) assign_text(MEMTB2.cond[row(n)], c.set_name);
  MEMTAB.COND.first[row(n)] = c.value(3);
  MEMTAB.COND.last[row(n)] = c.value(4);
  MEMTAB.COND.step[row(n)] = c.value(5);
  MEMTAB.COND.type[row(n)] = c.value(6);
  MEMTAB.COND.index[row(n)] = c.value(7);
  MEMTB3.COND(n, 1) = c.value(1) < 1.0f ? 1.0f : c.value(1);
  for (std::int32_t k = 2; k <= 4; ++k) MEMTB3.COND(n, k) = c.value(k + 6);
}

// APIM: everything shifted by one value, no defaults, no set name and no
// member-range check.
void store_apim(const CardContext& c, std::int32_t& IERR) {
  if (!count_card(MEMTAB.apim_cards, kApimRows, c, IERR)) return;
  const std::size_t r = row(MEMTAB.apim_cards);
  MEMTAB.APIM.first[r] = c.value(2);
  MEMTAB.APIM.last[r] = c.value(3);
  MEMTAB.APIM.step[r] = c.value(4);
  MEMTAB.APIM.type[r] = c.value(5);
  MEMTAB.APIM.index[r] = c.value(6);
  store_row(MEMTB3.APIM, MEMTAB.apim_cards, c, 7, 6);
}

// A table of two rows per card: values 1 to W into row 2n - 1, values W + 1
// to 2W into row 2n.
template <class Table>
void store_row_pair(Table& table, std::int32_t n, const CardContext& c, std::int32_t w) {
  store_row(table, 2 * n - 1, c, 1, w);
  store_row(table, 2 * n, c, w + 1, w);
}

// The coefficient tables of HYDR that are not member ranges.
void store_hydr(const CardContext& c, std::int32_t& IERR) {
  switch (c.type) {
    case CardType::CDRG:
    case CardType::CMAS: CTAB81(c.values, c.key, c.NCARD, IERR); return;
    case CardType::CDIA:
      if (count_card(INPCTL.cdia_cards, 6, c, IERR)) store_row_pair(INPCTL.CDIA, INPCTL.cdia_cards, c, 3);
      return;
    case CardType::COEF:
      if (count_card(HDPTAB.coef_cards, 10, c, IERR)) store_row(HDPTAB.COEF, HDPTAB.coef_cards, c, 1, 5);
      return;
    case CardType::MGRW:
      if (count_card(MEMTAB.mgrw_cards, 100, c, IERR)) store_row(MEMTAB.MGRW, MEMTAB.mgrw_cards, c, 1, 7);
      return;
    case CardType::CDWR:
      // RN, CDX, a third value and CDZ per row.
      if (count_card(CTABS.cdwr_cards, 20, c, IERR)) store_row_pair(CTABS.CDWR, CTABS.cdwr_cards, c, 4);
      return;
    case CardType::CPRI:
      if (count_card(HYDWRD.cpri_cards, 6, c, IERR))
        first_word(text_view(card_interpreter_state().text10), HYDWRD.user_words[row(HYDWRD.cpri_cards)]);
      return;
    case CardType::APIM: store_apim(c, IERR); return;
    default: return;
  }
}

// The once-only spectrum, direction and grid cards and the short LOAD tables.
void store_load(const CardContext& c, std::int32_t& IERR) {
  CardCounters& counters = MEMTAB.counters;
  switch (c.type) {
    case CardType::CPRT:
      if (count_card(CURPRF.cprt_cards, 5, c, IERR)) store_row(CURPRF.CPRT, CURPRF.cprt_cards, c, 1, 5);
      return;
    case CardType::SPECTR:
      if (!count_card(counters.load_spec, 1, c, IERR)) return;
      for (std::int32_t k = 1; k <= 7; ++k) INPTAB.SPECTR[row(k)] = c.value(k);
      return;
    case CardType::ERG:
      if (!count_card(counters.erg, 1, c, IERR)) return;
      for (std::int32_t k = 1; k <= 5; ++k) INPTAB.ERG[row(k)] = c.value(k);
      return;
    case CardType::GRID: {
      if (!count_card(counters.grid, 2, c, IERR)) return;
      const bool first = counters.grid == 1;
      const std::size_t offset = first ? 0 : 6;
      for (std::int32_t k = 1; k <= (first ? 6 : 4); ++k) INPTAB.GRID[offset + row(k)] = c.value(k);
      return;
    }
    case CardType::KPRT:
      if (count_card(counters.kprt, 100, c, IERR)) store_row(INPCNT.KPRT, counters.kprt, c, 1, 3);
      return;
    case CardType::SEGM:
      if (!count_card(counters.segm, 10, c, IERR)) return;
      MEMTAB.segm_cards = counters.segm;
      store_row(MEMTAB.SEGM, counters.segm, c, 1, 6);
      return;
    case CardType::TANK:
      if (!count_card(counters.tank, 1, c, IERR)) return;
      WAVDEF.TNKX = c.value(1);
      WAVDEF.TNKY = c.value(2);
      WAVDEF.TNKDIA = c.value(3);
      WAVDEF.ITANK = 1;
      WAVDEF.PRSW = nint(c.value(4));
      WAVDEF.MAXQ = nint(c.value(5));
      WAVDEF.WAVOPT = nint(c.value(6));
      WAVDEF.CUROPT = nint(c.value(7));
      return;
    case CardType::WIND:
      if (count_card(counters.wind, 50, c, IERR)) store_row(DPTHTB.WIND, counters.wind, c, 1, 8);
      return;
    case CardType::CRNT: CURT81(c.values, c.NCARD, IERR); return;
    default: store_sea_state_card(c, IERR); return;
  }
}

// The largest magnitudes of the values that the loads are computed from and
// for which they stay finite: lengths (node coordinates, the moment reference
// point, water depths, the simulation grid's radius and spacing, current
// levels, the wind's reference level), load coefficients, the angles, times
// and periods of the sea states and the velocities of current and wind. A
// value of a larger magnitude is refused with its card. Below the bounds
// every value keeps its meaning: levels below the sea bed, angles beyond a
// turn, negative phases and times.
// A SEA card holds its values in other columns in its numbered form (a first
// value of 0.1 or less) than in its plain form.
enum class SeaForm { any, plain, numbered };

struct ValueBound {
  CardType type;
  std::int32_t first, last;  // the values bounded, by their number on the card
  float bound;
  SeaForm form = SeaForm::any;
};

constexpr std::array<ValueBound, 19> kValueBounds{{
    {CardType::NODE, 2, 4, kLengthBound},         // X, Y, Z
    {CardType::MOMT, 1, 3, kLengthBound},         // XM, YM, ZM
    {CardType::DPTH, 1, 1, kLengthBound},         // water depth
    {CardType::COEF, 3, 5, kCoefficientBound},    // CDN, CDL, CMN
    {CardType::GRID, 1, 2, kLengthBound},         // RADMAX and spacing of the first card
    {CardType::SEA, 4, 4, kPeriodBound, SeaForm::plain},     // period
    {CardType::SEA, 5, 5, kAngleBound, SeaForm::plain},      // initial phase
    {CardType::SEA, 6, 7, kTimeBound, SeaForm::plain},       // initial time, increment
    {CardType::SEA, 9, 9, kAngleBound, SeaForm::plain},      // heading
    {CardType::SEA, 5, 5, kPeriodBound, SeaForm::numbered},  // period
    {CardType::SEA, 6, 6, kAngleBound, SeaForm::numbered},   // initial phase
    {CardType::SEA, 7, 8, kTimeBound, SeaForm::numbered},    // initial time, increment
    {CardType::SEAO, 2, 2, kAngleBound},          // heading
    {CardType::CRNT, 2, 4, kVelocityBound},       // VX, VY, VZ
    {CardType::CRNT, 5, 5, kLengthBound},         // level
    {CardType::CRNT, 6, 6, kVelocityBound},       // speed
    {CardType::WIND, 2, 2, kVelocityBound},       // mean velocity
    {CardType::WIND, 3, 3, kAngleBound},          // angle
    {CardType::WIND, 5, 5, kLengthBound},         // reference level
}};

SeaForm form_of(const CardContext& c) {
  if (c.type != CardType::SEA) return SeaForm::any;
  return c.value(1) <= 0.1f ? SeaForm::numbered : SeaForm::plain;
}

// False, with a card error naming the value, when a value of the card lies
// beyond its bound.
bool within_bounds(const CardContext& c, std::int32_t& IERR) {
  // The second GRID card carries other values than the first.
  if (c.type == CardType::GRID && MEMTAB.counters.grid > 0) return true;
  const SeaForm form = form_of(c);
  for (const ValueBound& b : kValueBounds) {
    if (b.type != c.type || (b.form != SeaForm::any && b.form != form)) continue;
    for (std::int32_t k = b.first; k <= b.last; ++k)
      if (!value_within_bound(c.NCARD, c.key, k, c.value(k), b.bound, IERR)) return false;
  }
  return true;
}

}  // namespace

bool value_within_bound(std::int32_t NCARD, std::string_view key, std::int32_t k, float value, float bound,
                        std::int32_t& IERR) {
  if (std::abs(value) <= bound) return true;
  card_error(NCARD,
             edit_line("(': ',A,' VALUE',I2,' =',1P,E11.3,' EXCEEDS',E9.1,' IN MAGNITUDE')",
                       {std::string(key.substr(0, 4)), k, value, bound}),
             IERR);
  return false;
}

void store_card(const CardContext& c, bool& CHCK, std::int32_t& IERR) {
  if (!within_bounds(c, IERR)) return;
  switch (c.type) {
    case CardType::CHCK: CHCK = true; return;
    case CardType::CONS: store_cons(c); return;
    case CardType::DBUG: store_dbug(c, IERR); return;
    case CardType::EQVL: store_eqvl(c, IERR); return;
    case CardType::PLOT: return;
    case CardType::TITL: store_titl(c, IERR); return;
    case CardType::MODE: store_mode(c, IERR); return;
    case CardType::FMOD:
    case CardType::FGEO:
    case CardType::FWAV: store_file_name(c, IERR); return;
    case CardType::LONO:
      if (count_card(MEMTAB.counters.lono, 1, c, IERR)) ANCTRL.LCINI = itrunc(c.value(1));
      return;
    case CardType::OPTI: store_opti(c, IERR); return;
    case CardType::MUDP:
      if (count_card(WAVDEF.mudp_cards, 1, c, IERR)) WAVDEF.mudplane = c.value(1);
      return;
    case CardType::MASS:
      if (!count_card(MEMTAB.counters.mass, 1, c, IERR)) return;
      ANCTRL.IMASS = itrunc(c.value(1));
      ANCTRL.IDAMP = itrunc(c.value(2));
      return;
    case CardType::KSCA:
      if (count_card(MEMTAB.counters.ksca, 1, c, IERR)) RUNCTL.KINSCA = c.value(1);
      return;
    case CardType::MOMT:
      if (!count_card(MEMTAB.counters.momt, 1, c, IERR)) return;
      for (std::int32_t k = 1; k <= 3; ++k) ANCTRL.moment_point[row(k)] = c.value(k);
      return;
    case CardType::MSEG:
      if (count_card(MEMTAB.counters.mseg, 1, c, IERR)) ANCTRL.SEG = c.value(1);
      return;
    case CardType::API: store_api(c, IERR); return;
    case CardType::DPTH: store_dpth(c, IERR); return;
    case CardType::NEWW: store_neww(c, IERR); return;
    case CardType::ELIM:
    case CardType::FLOO:
    case CardType::SPEC:
    case CardType::SPEX:
    case CardType::CDIR:
    case CardType::CDIX:
    case CardType::MEMG:
    case CardType::CDWN:
    case CardType::MPRT:
    case CardType::MEMS: store_member_ranges(c, IERR); return;
    case CardType::COND: store_cond(c, IERR); return;
    case CardType::MEMB:
    case CardType::LEG:
    case CardType::NODE:
    case CardType::OVLP:
    case CardType::XXXX:
    case CardType::ATCH:
    case CardType::SELI:
    case CardType::DIAM: store_geom(c, IERR); return;
    case CardType::CDRG:
    case CardType::CMAS:
    case CardType::CDIA:
    case CardType::COEF:
    case CardType::MGRW:
    case CardType::CDWR:
    case CardType::CPRI:
    case CardType::APIM: store_hydr(c, IERR); return;
    default: store_load(c, IERR); return;
  }
}

void reset_card_stores() {
  reset_current_tables();
  reset_sea_state_stores();
}

}  // namespace torvi
