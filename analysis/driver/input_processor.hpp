// The input card processor: page header, limitations page, the card loop
// over the data sets with the echo of every card, then the sorting of the
// input tables and the input summary.
#pragma once

#include <cstdint>

namespace torvi {

// Reads the whole input from the input unit. CHCK is set by a CHCK card;
// IERR becomes -1 when the input had errors (left as it is otherwise).
void INPR81(bool& CHCK, std::int32_t& IERR);

// A line LINE of the input file that could not be read (STATUS, the host's
// cause where known): the listing names the file, the line and the cause, and
// the run ends as failed with status 1, naming them first on standard error
// (as for a write error: the run cannot know what the rest of its input
// holds). IERR becomes -1.
void report_input_read_failure(std::int64_t line, std::int32_t status, std::int32_t& IERR);

// Prints the limitations page; never fails.
void LIMP81(std::int32_t& IERR);

// Sorts the input tables; IERR -1 when a sort fails.
void SORT81(std::int32_t& IERR);

// Runs the four input summaries in order; each sets LOGERR on a failed check.
void SUMM81(bool LOGCHK, bool& LOGERR);

}  // namespace torvi
