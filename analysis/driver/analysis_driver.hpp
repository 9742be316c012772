// The analysis driver: the whole analysis of one run. It takes the run-timer
// readings, sets up the message module, runs the input phase, opens the work
// and model databases in interface mode, walks the water depths and ends with
// its banner. PSWRST and PSWSET give each phase its debug print switches from
// the DBUG cards.
#pragma once

#include <cstdint>

#include "runtime/program_entry.hpp"

namespace torvi {

void DRIV90();

// Clears the analysis debug level and the library trace switches of KELE.
void PSWRST();

// Loads the switches of the first DBUG card for phase code ICODE; nothing
// changes when there is none.
void PSWSET(const std::int32_t& ICODE);

// The input phase: card processor, batch structure and sea-state
// preparation. CHCK the data-check flag; IERR -1 when any step failed.
void INPT91(bool& CHCK, std::int32_t& IERR);

// How the last DRIV90 ended.
RunOutcome analysis_outcome();

// DRIV90 in the form the program entry calls the analysis driver.
void run_analysis_driver(RunOutcome& outcome);

// The driver, the interpreter, the input data areas and what the load phase
// and the wave routines keep for the run, as at program start.
void reset_analysis_driver();

}  // namespace torvi
