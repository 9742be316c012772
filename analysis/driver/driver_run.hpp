// What the driver keeps for the run beyond its data areas: the state the card
// interpreter and the card stores carry from one card to the next, and how
// the run ended. One object for the run; each part has the reset of the
// subsystem that uses it (reset_card_interpreter, reset_sea_state_stores,
// reset_current_tables, reset_analysis_driver).
#pragma once

#include <cstdint>

#include "analysis/driver/card_interpreter.hpp"
#include "runtime/program_entry.hpp"

namespace torvi {

// What the sea-state stores keep from one card to the next.
struct SeaStateStoreState {
  // Numbered SEA cards carry their own sea-state numbers until one repeats the
  // number of an earlier row; from then on rows are numbered by position.
  bool numbering_holds = true;
  std::int32_t omeg_cards = 0;
  std::int32_t dens_cards = 0;
  // Fill positions of the value lists.
  std::int32_t frq_fill = 0;
  std::int32_t amp_fill = 0;
  std::int32_t omeg_fill = 0;
  std::int32_t dens_fill = 0;
};

// What the current-table builder keeps from one CRNT card to the next.
struct CurrentTableState {
  float previous_z = -1.0f;  // the Z of the level stored last in the table begun last
};

struct DriverRun {
  CardInterpreterState cards;
  SeaStateStoreState sea_states;
  CurrentTableState current_tables;
  RunOutcome outcome = RunOutcome::Normal;  // how the last DRIV90 ended
};

// The driver state of the run.
extern DriverRun driver_run;

}  // namespace torvi
