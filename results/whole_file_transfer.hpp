// Whole-file transfer between results media: every record of the selected
// input results file is copied to the selected output results file, whatever
// the media of the two (database, formatted or unformatted sequential).
#pragma once

#include <cstdint>

namespace torvi {

// Copies the selected input results file to the selected output results file.
// IOPT selects the transfer option; IERR 0 on success, negative on error.
void MRES73(std::int32_t IOPT, std::int32_t& IERR);

namespace detail {
// Part of reset_results_state: the type and precision the transfer keeps from
// call to call.
void reset_whole_file_transfer();
}  // namespace detail

}  // namespace torvi
