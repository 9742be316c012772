// Superelements on a database results file: the pointer-table headers of the
// data groups written for one superelement are saved under its reference
// (PSEL73: a "PTAB" block listing the stored headers, and a "RESULTS" entry of
// the file key table pointing at it), restored as the current input
// (CSEL73) and released from memory between superelements (RSEL73).
#pragma once

#include <cstdint>

namespace torvi {

// Makes superelement IREF of the input database file the current input: the
// headers of the input file are dropped (except hierarchy groups holding
// entries) and the stored headers of the superelement restored. IREF 0 takes
// the first superelement; IREF returns the reference selected. IERR 0; notes
// 7337 (an empty stored header skipped), 7345 (reference not found); errors
// -7324, -7325, -7334, -7337 (also more stored headers than header slots),
// -7346.
void CSEL73(std::int32_t& IREF, std::int32_t& IERR);

// Saves the headers of the output database file under superelement IREF.
// IERR 0; note 7342 (the reference was saved before: its entry now points at
// the new block); errors -7314, -7315, -7318, -7324, -7344 and those of the
// pointer-table creation.
void PSEL73(std::int32_t IREF, std::int32_t& IERR);

// Releases the in-memory headers of the selected input and output files
// (HIERARCH and HSUPTRAN kept) and clears their superelement selections; only
// when the output slot holds a database file. IERR 0 or -7311.
void RSEL73(std::int32_t& IERR);

}  // namespace torvi
