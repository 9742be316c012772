#include "results/results_state.hpp"

#include "results/slot_table.hpp"

namespace torvi {

void reset_results_state() { detail::reset_slot_table(); }

}  // namespace torvi
