#include "analysis/driver/sea_state_stores.hpp"

#include <cmath>
#include <cstdlib>
#include <span>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/driver_run.hpp"
#include "platform/conversions.hpp"

namespace torvi {

namespace {

constexpr std::int32_t kSeaCards = 100;

SeaStateStoreState& state() { return driver_run.sea_states; }

// Adds values 1 to N of the card to LIST after its fill position; values
// beyond the list's size are dropped.
void append_values(std::span<float> list, std::int32_t& fill, const CardContext& c, std::int32_t n) {
  for (std::int32_t k = 1; k <= n; ++k, ++fill)
    if (fill < static_cast<std::int32_t>(list.size())) list[static_cast<std::size_t>(fill)] = c.value(k);
}

// A value list: the first card gives FIRST values, every later card 7.
void store_list(std::span<float> list, std::int32_t& count, std::int32_t max, std::int32_t& fill,
                std::int32_t first, const CardContext& c, std::int32_t& IERR) {
  if (!count_card(count, max, c, IERR)) return;
  append_values(list, fill, c, count == 1 ? first : 7);
}

// Phase stepping (negative steps) turns the initial time into degrees added
// to the initial phase; time stepping (positive steps) turns the initial
// phase into seconds added to the initial time. w(4) is the period.
void apply_stepping(std::array<float, 9>& w) {
  auto at = [&w](std::int32_t k) -> float& { return w[static_cast<std::size_t>(k - 1)]; };
  if (at(8) < 0.0f) {
    at(6) = at(6) / at(4) * 360.0f + at(5);
    at(5) = 1.0f;
  } else if (at(8) > 0.0f) {
    at(6) = at(5) / 360.0f * at(4) + at(6);
    at(5) = 2.0f;
  }
  at(8) = std::abs(at(8));
}

// The sea-state number of a numbered card in row N: its own number while the
// numbering holds; a number that an earlier row already has ends the
// numbering, and all rows are then numbered by position.
void number_sea_state(std::int32_t n, float number) {
  SeaStateStoreState& s = state();
  if (s.numbering_holds) {
    bool repeated = false;
    for (std::int32_t r = 1; r < n && !repeated; ++r) repeated = INPTAB.SEA(r, 10) == number;
    if (!repeated) {
      INPTAB.SEA(n, 10) = number;
      return;
    }
    s.numbering_holds = false;
    for (std::int32_t r = 1; r < n; ++r) INPTAB.SEA(r, 10) = static_cast<float>(r);
  }
  INPTAB.SEA(n, 10) = static_cast<float>(n);
}

void store_sea(const CardContext& c, std::int32_t& IERR) {
  ANCTRL.LOADFS = 1;
  if (!count_card(INPCNT.sea_cards, kSeaCards, c, IERR)) return;
  const std::int32_t n = INPCNT.sea_cards;
  const bool numbered = c.value(1) <= 0.1f;
  const std::int32_t columns = numbered ? 8 : 9;
  std::array<float, 9> w{};
  for (std::int32_t k = 1; k <= columns; ++k)
    w[static_cast<std::size_t>(k - 1)] = c.value(numbered ? k + 1 : k);
  apply_stepping(w);
  for (std::int32_t k = 1; k <= columns; ++k) INPTAB.SEA(n, k) = w[static_cast<std::size_t>(k - 1)];
  // Options as the plain form has them; a SEAO card of a numbered sea state
  // replaces them. Without these a numbered sea state would have a design
  // kinematics factor of 0, and so no wave loads.
  INPTAB.SEA(n, 11) = 1.0f;
  INPTAB.SEA(n, 12) = 1.0f;
  INPTAB.SEA(n, 13) = -1.0f;
  if (numbered) {
    INPTAB.SEA(n, 1) = c.value(3);
    INPTAB.SEA(n, 2) = 0.0f;
    number_sea_state(n, c.value(2));
    return;
  }
  const float t = c.value(1);
  INPTAB.SEA(n, 1) = std::fmod(t, 10.0f);
  INPTAB.SEA(n, 14) = static_cast<float>(nint((t - INPTAB.SEA(n, 1)) / 10.0f));
  INPTAB.SEA(n, 10) = static_cast<float>(-n);
}

void store_seao(const CardContext& c, std::int32_t& IERR) {
  if (!count_card(INPCNT.seao_cards, kSeaCards, c, IERR)) return;
  const std::int32_t target = state().numbering_holds ? itrunc(c.value(1)) : INPCNT.seao_cards;
  std::int32_t n = 1;
  while (n <= INPCNT.sea_cards && nint(INPTAB.SEA(n, 10)) != target) ++n;
  if (n > INPCNT.sea_cards) {
    // The options would otherwise be lost without a word.
    card_error(c.NCARD,
               edit_line("(': NO SEA STATE NUMBER',I5,' FOR CARD TYPE *',A,'*')", {target, c.key}),
               IERR);
    return;
  }
  auto at_least_small = [](float v) { return v <= 1.0E-6f ? 1.0f : v; };
  INPTAB.SEA(n, 9) = c.value(2);
  INPTAB.SEA(n, 11) = at_least_small(c.value(3));
  INPTAB.SEA(n, 2) = c.value(4);
  INPTAB.SEA(n, 12) = at_least_small(c.value(5));
  for (std::int32_t k = 6; k <= 10; ++k) INPTAB.SEA(n, k + 7) = c.value(k);
  if (c.value(8) >= 1.0f) ANCTRL.extreme_phase_switch = 1;
}

void store_seaf(const CardContext& c, std::int32_t& IERR) {
  ANCTRL.LOADFS = 2;
  if (!count_card(MEMTAB.counters.seaf, 30, c, IERR)) return;
  for (std::int32_t k = 1; k <= 3; ++k) INPTAB.SEAFRQ(MEMTAB.counters.seaf, k) = c.value(k);
}

void store_seas(const CardContext& c, std::int32_t& IERR) {
  ANCTRL.LOADFS = 3;
  if (!count_card(MEMTAB.counters.seas, 1, c, IERR)) return;
  for (std::int32_t k = 1; k <= 9; ++k) INPTAB.SEASIM[static_cast<std::size_t>(k - 1)] = c.value(k);
  ANCTRL.ISFSAV = itrunc_nudged(c.value(1), 0.1f);
}

void store_loas(const CardContext& c, std::int32_t& IERR) {
  ANCTRL.LOADFS = 3;
  if (!count_card(MEMTAB.counters.loas, 1, c, IERR)) return;
  for (std::int32_t k = 1; k <= 7; ++k) INPTAB.SIMLOA[static_cast<std::size_t>(k - 1)] = c.value(k);
}

}  // namespace

void store_sea_state_card(const CardContext& c, std::int32_t& IERR) {
  SeaStateStoreState& s = state();
  switch (c.type) {
    case CardType::SEA: store_sea(c, IERR); return;
    case CardType::SEAO: store_seao(c, IERR); return;
    case CardType::SEAF: store_seaf(c, IERR); return;
    case CardType::SEAS: store_seas(c, IERR); return;
    case CardType::LOAS: store_loas(c, IERR); return;
    case CardType::FRQ:
      store_list(INPTAB.FRQ, MEMTAB.counters.frq, 10, s.frq_fill, 3, c, IERR);
      return;
    case CardType::AMP:
      store_list(INPTAB.AMP, MEMTAB.counters.amp, 9, s.amp_fill, 7, c, IERR);
      return;
    case CardType::OMEG:
      store_list(DPTHTB.OMEG, s.omeg_cards, 10, s.omeg_fill, 2, c, IERR);
      return;
    case CardType::DENS:
      store_list(DPTHTB.DENS, s.dens_cards, 10, s.dens_fill, 2, c, IERR);
      return;
    default: return;
  }
}

void reset_sea_state_stores() { state() = SeaStateStoreState(); }

}  // namespace torvi
