// The one dispatch from card type to store. Stores marked "counted, not yet
// stored" count their cards against the maximum and keep nothing else yet:
// their tables are filled by the stores still to be written here.
#include "analysis/driver/card_stores.hpp"

#include <cmath>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/card_interpreter.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/strings.hpp"

namespace torvi {

namespace {

// Counts of card types whose count has no field in the input data areas.
struct StoreCounts {
  std::int32_t omeg = 0;
  std::int32_t dens = 0;
};
StoreCounts& store_counts() {
  static StoreCounts counts;
  return counts;
}

// Adds the card to COUNT; a card beyond MAX is refused with ERNCRD and the
// count stays at MAX, so that no table is written or read beyond its rows.
bool count_card(std::int32_t& count, std::int32_t max, const CardContext& c, std::int32_t& IERR) {
  if (count >= max) {
    ERNCRD(c.NCARD, max, c.key, IERR);
    return false;
  }
  ++count;
  return true;
}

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

// Counted, not yet stored: the card is counted against its maximum; its
// values are kept by the stores of the coefficient, structure, conductor,
// sea-state, current and wind tables still to come.
void count_only(const CardContext& c, std::int32_t& IERR) {
  switch (c.type) {
    // GEOM
    case CardType::MEMB: count_card(INPCNT.memb_cards, 400, c, IERR); return;
    case CardType::LEG: count_card(MEMTAB.leg_cards, 50, c, IERR); return;
    case CardType::NODE: count_card(INPCNT.node_cards, 300, c, IERR); return;
    case CardType::OVLP: count_card(MEMTAB.ovlp_cards, 50, c, IERR); return;
    case CardType::XXXX: count_card(CURPRF.xxxx_cards, 20, c, IERR); return;
    case CardType::ATCH: count_card(CURPRF.atch_cards, 5, c, IERR); return;
    case CardType::SELI: count_card(WAVDEF.NSELI, 100, c, IERR); return;
    case CardType::DIAM: count_card(INPCNT.diam_cards, 200, c, IERR); return;
    case CardType::COND: count_card(MEMTAB.cond_cards, kMemberRangeRows, c, IERR); return;
    // HYDR
    case CardType::CDRG: count_card(INPCTL.CDRG.cards, 15, c, IERR); return;
    case CardType::CMAS: count_card(CTABS.CMAS.cards, 15, c, IERR); return;
    case CardType::CDIA: count_card(INPCTL.cdia_cards, 6, c, IERR); return;
    case CardType::COEF: count_card(HDPTAB.coef_cards, 10, c, IERR); return;
    case CardType::MGRW: count_card(MEMTAB.mgrw_cards, 100, c, IERR); return;
    case CardType::APIM: count_card(MEMTAB.apim_cards, kApimRows, c, IERR); return;
    case CardType::CDWR: count_card(CTABS.cdwr_cards, 20, c, IERR); return;
    case CardType::CPRI: count_card(HYDWRD.cpri_cards, 6, c, IERR); return;
    // LOAD
    case CardType::CPRT: count_card(CURPRF.cprt_cards, 5, c, IERR); return;
    case CardType::SPECTR: count_card(MEMTAB.counters.load_spec, 1, c, IERR); return;
    case CardType::ERG: count_card(MEMTAB.counters.erg, 1, c, IERR); return;
    case CardType::GRID: count_card(MEMTAB.counters.grid, 2, c, IERR); return;
    case CardType::FRQ: count_card(MEMTAB.counters.frq, 10, c, IERR); return;
    case CardType::AMP: count_card(MEMTAB.counters.amp, 9, c, IERR); return;
    case CardType::KPRT: count_card(MEMTAB.counters.kprt, 100, c, IERR); return;
    case CardType::SEGM: count_card(MEMTAB.counters.segm, 10, c, IERR); return;
    case CardType::OMEG: count_card(store_counts().omeg, 10, c, IERR); return;
    case CardType::DENS: count_card(store_counts().dens, 10, c, IERR); return;
    case CardType::SEAO: count_card(INPCNT.seao_cards, 100, c, IERR); return;
    case CardType::TANK: count_card(MEMTAB.counters.tank, 1, c, IERR); return;
    case CardType::WIND: count_card(MEMTAB.counters.wind, 50, c, IERR); return;
    // CRNT has no card maximum: its tables and levels are bounded by the
    // current-table builder.
    default: return;
  }
}

// The cards that choose the kind of load calculation; the last of them decides.
void store_sea_state(const CardContext& c, std::int32_t& IERR) {
  switch (c.type) {
    case CardType::SEA:
      ANCTRL.LOADFS = 1;
      count_card(INPCNT.sea_cards, 100, c, IERR);  // counted, not yet stored
      return;
    case CardType::SEAF:
      ANCTRL.LOADFS = 2;
      count_card(MEMTAB.counters.seaf, 30, c, IERR);  // counted, not yet stored
      return;
    case CardType::SEAS:
      ANCTRL.LOADFS = 3;
      count_card(MEMTAB.counters.seas, 1, c, IERR);  // counted, not yet stored
      return;
    default:  // LOAS
      ANCTRL.LOADFS = 3;
      count_card(MEMTAB.counters.loas, 1, c, IERR);  // counted, not yet stored
      return;
  }
}

}  // namespace

void store_card(const CardContext& c, bool& CHCK, std::int32_t& IERR) {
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
    case CardType::SEA:
    case CardType::SEAF:
    case CardType::SEAS:
    case CardType::LOAS: store_sea_state(c, IERR); return;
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
    default: count_only(c, IERR); return;
  }
}

void reset_card_stores() { store_counts() = StoreCounts(); }

}  // namespace torvi
