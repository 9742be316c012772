// The start of the interface file toolkit: its identification, the one-time
// start that opens the data handling system and lays out the unit table, and
// the file-extension table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// The toolkit identification: short name, description, version, update
// (blank), notes (blank) and release date, each blank-padded or cut.
void KAFVER(std::span<char> TNAME, std::span<char> TDESC, std::span<char> TVERS,
            std::span<char> TUPD, std::span<char> TNOTE, std::span<char> TDATE);

// Starts the toolkit once per run (later calls return at once): registers
// the units, prints the version line, lays out the unit table for NUNITS
// units (10 becomes 30), opens the data handling system with NMD MD-files
// (MD-file i on channel unit |MDSPEC(i)|, with an allocation account when
// MDSPEC(i) is positive), files the wind-up and the results interface's
// toolkit services. IERR 0, -1 (more than 99 MD-files) or the system's error.
void KAFTOL(std::int32_t IPRT, std::int32_t IPRDHS, std::int32_t& NUNITS,
            std::span<const std::int32_t> ICDF, std::int32_t NMD,
            std::span<const std::int32_t> MDSPEC, std::int32_t& IERR);

// The extension of file type FEM, KAF, KAU or KAQ (first three characters of
// FILTYP) into FILEXT; "SET-FEM" ... store FILEXT as that type's extension.
void KAFEXT(std::string_view FILTYP, std::span<char> FILEXT);

namespace detail {
// Part of reset_toolkit_state: not started, default extensions.
void reset_toolkit_start();
}  // namespace detail

}  // namespace torvi
