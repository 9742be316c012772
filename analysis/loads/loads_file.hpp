// The loads interface file of a superelement type, "L" + type number with the
// run's file type (".FEM") under the FWAV name part: its head (IDENT, DATE),
// the line-load records of the members (BELOAD1), the node loads of the nodal
// load accumulator (BNLOAD) and the end record (IEND). Formatted when the
// FWAV card asks for it, else unformatted; on the loads-file unit. The open
// file travels in an OutputFile that NEWTYP fills and every writer of the
// file's records is handed.
#pragma once

#include <cstdint>
#include <span>

#include "analysis/loads/nodal_loads.hpp"
#include "analysis/loads/output_file.hpp"

namespace torvi {

// Opens the type's loads file at the start of the type in a pass that writes
// loads files: the kept node records forgotten, the accumulator cleared (real
// loads only), status "NEW" at the first water depth (an older file kept as
// ".bak") with IDENT and DATE written, "APPEND" at later depths. LOADS (out) the unit and form of the
// file once it is open. IERR 0; -1 the accumulator or the file name failed;
// -2 the open failed; -3 a write failed. A failed write or close is also
// reported with its file and cause (report_write_failure).
void NEWTYP(std::int32_t ISETYP, std::int32_t NLC, std::int32_t NNOD, std::int32_t NDOF, std::int32_t ICMPLX,
            std::int32_t IFLOAD, KeptNodeRecords& kept, OutputFile& LOADS, std::int32_t& IERR);

// Ends the type: one BNLOAD record per node and load case with a non-zero
// accumulated load (not with special option (5) 1 nor for complex loads; the
// kept node records are written back first, and forgotten in every case),
// IEND at the last water depth, then the close, on the file LOADS that
// NEWTYP opened; LOADS is emptied once the file is closed. IERR 0; -1 the
// accumulator could not be read; -2 a write failed (the file stays open); -3
// the close failed.
void ENDTYP(std::int32_t ISETYP, std::int32_t LCINI, std::int32_t NLC, std::int32_t NNOD, std::int32_t NDOF,
            std::int32_t ICMPLX, std::int32_t IFLOAD, KeptNodeRecords& kept, OutputFile& LOADS,
            std::int32_t& IERR);

// Writes the element load array Q to the loads file LOADS as one BELOAD1
// record per segment between two integration points (15 words, 21 for
// complex loads): Q(1) load case, Q(2) element, Q(3) complex flag, Q(4)
// points NPTS, Q(5) element length L, Q(6..5+NPTS) point positions from end
// 1, then x, y, z intensities per point and, for complex loads, their
// imaginary parts. Segments shorter than 1e-6 L are skipped, arrays of fewer
// than two points give nothing. IERR -1 on a write failure (or an array
// shorter than its counts say), else untouched; a failed write's own status
// goes to a line of its own (report_write_failure).
void WBEL84(std::int32_t option8, const OutputFile& LOADS, std::span<const float> Q, std::int32_t& IERR);

}  // namespace torvi
