// The system open: checks the caller's description of the files, prints the
// control information and runs the open steps in order (identification,
// MD-files, save files, CD-store, buffer area, allocation accounts, key tables
// of the new scratch files), all laid out in the main work array of DHSWRK.
// Also the library identification and the database organisation mode.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// Opens the system: NCDA CD-arrays (0 to 200), NMDF MD-files (0 to 25), NSF
// save files (0 to 25; negative asks for a restart and is made positive),
// NWR words per buffer (below 2 keeps the current value; the effective value
// is returned). MNWSR(NSF) save-file sector lengths, MNWS(NMDF) MD-file sector
// codes, MCDFU(2) units of the CD-store's master file and CD-file, MMDFU(NMDF)
// MD-file units (0 reserved, positive with allocation account), MSFU(NSF)
// save-file units. Sets IERR 0 or the error code: -1 an open step failed, -2
// NCDA or an account without NCDA >= 10, -3 NMDF, -4 NSF, -5 NWR, -6 a
// save-file sector length, -8 a negative MCDFU word. An array shorter than its
// count is refused with the code of that count (MCDFU with -8).
void OPEN00(std::int32_t NCDA, std::int32_t NMDF, std::int32_t& NSF, std::int32_t& NWR,
            std::span<const std::int32_t> MNWSR, std::span<std::int32_t> MNWS,
            std::span<const std::int32_t> MCDFU, std::span<const std::int32_t> MMDFU,
            std::span<const std::int32_t> MSFU);

// The open steps of the save files and of the CD-store, and the key tables of
// the MD-files catalogued by the open (called by OPEN00).
void SAOP00(std::int32_t NSF, std::span<const std::int32_t> MNWSR, std::span<const std::int32_t> MSFU);
void CDOP00(std::int32_t NCDA, std::int32_t NWR, std::span<const std::int32_t> MCDFU);
void SCHD00(std::int32_t NWR, std::span<const std::int32_t> MMDFU, std::span<const std::int32_t> MXPHYS);

// The 30-character identification: "QUELBA", version, date and precision.
void IDNT00(std::span<char> IDENT);
// The library's name (7), title (100), version (7), compiler label (50), a
// blank field (100) and release date (11).
void LBID00(std::span<char> NAME, std::span<char> TITLE, std::span<char> VERSION,
            std::span<char> COMPILER, std::span<char> BLANK, std::span<char> DATE);

// Database organisation mode: "PUT" stores ICODE (false); "GET" sets ICODE to
// the stored code and answers whether it belongs to the mode set CMODE.
bool ORGM00(std::string_view CWHAT, std::string_view CMODE, std::int32_t& ICODE);

namespace detail {
// Part of reset_dhs_state: organisation mode 0.
void reset_system_open();
}  // namespace detail

}  // namespace torvi
