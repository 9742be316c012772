// The toolkit's unit table: units 1 to 99, whose numbers are also core-data
// array numbers of the data handling system. The results interface borrows
// units from it for its temporary pointer tables.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

inline constexpr std::int32_t kToolkitUnits = 99;

// Status of a unit: -2 not opened, 0 free, 1 in use, 2 reserved.
struct KAFUNT {
  std::array<std::int32_t, kToolkitUnits> status{};
  std::array<std::array<char, 6>, kToolkitUnits> type{};
  std::array<std::array<char, 50>, kToolkitUnits> name{};
  std::int32_t last_hit = 0;                      // last unit found by KAFUNF
  std::int32_t NMD = 0;                           // MD-files of the toolkit start
  std::array<std::int32_t, kToolkitUnits> md_unit{};  // channel unit of MD-file k
};
extern struct KAFUNT KAFUNT;

// Takes the lowest free unit for UTYPE and UNAME; IERR 0, or -1 when none is
// free (IUNIT unchanged).
void KAFUNA(std::string_view UTYPE, std::string_view UNAME, std::int32_t& IUNIT, std::int32_t& IERR);
// Releases IUNIT (-1: every unit in use). IERR 0, 1 (was free or not
// opened; now free), -1 (outside 1-99), -2 (reserved).
void KAFUNR(std::int32_t IUNIT, std::int32_t& IERR);
// Finds a unit in use of UTYPE whose name begins with the trimmed UNAME,
// searching from IUNIT (1-99) or from the unit after the last hit, round to
// the start. IERR 0 (IUNIT and UNAME filled) or 1 (both unchanged).
void KAFUNF(std::string_view UTYPE, std::span<char> UNAME, std::int32_t& IUNIT, std::int32_t& IERR);

namespace detail {
// Marks unit U (1-99) with status, type and name.
void set_unit(std::int32_t U, std::int32_t status, std::string_view type, std::string_view name);
// Part of reset_toolkit_state: every unit not opened, no MD-files.
void reset_unit_table();
}  // namespace detail

}  // namespace torvi
