/*
 * Resets, in one call, the slot table, the selections, the pointer-table headers, the toolkit
 * services, the sequential media and the whole-file transfer to their start state.
 */
#include "results/results_state.hpp"

#include "results/pointer_tables.hpp"
#include "results/results_files.hpp"
#include "results/sequential_media.hpp"
#include "results/slot_table.hpp"
#include "results/toolkit_services.hpp"
#include "results/whole_file_transfer.hpp"

namespace torvi {

void reset_results_state() {
  detail::reset_slot_table();
  detail::reset_results_files();
  detail::reset_pointer_tables();
  detail::reset_toolkit_services();
  detail::reset_sequential_media();
  detail::reset_whole_file_transfer();
}

}  // namespace torvi
