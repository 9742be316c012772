// The services of the interface file toolkit that the results interface
// needs: the unit table that lends it core-data arrays for temporary pointer
// tables, the toolkit's short name under which a run is stopped, and the
// MD-file list of the toolkit start. The toolkit sits above the results
// interface and files these routines when it starts; until then none is
// filed and every request fails.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

struct ToolkitServices {
  // Takes the lowest free unit for TYPE and NAME; IERR 0 or -1 (none free).
  void (*acquire_unit)(std::string_view TYPE, std::string_view NAME, std::int32_t& IUNIT,
                       std::int32_t& IERR) = nullptr;
  // Finds a unit in use of TYPE whose name begins with NAME; IERR 0 or 1.
  void (*find_unit)(std::string_view TYPE, std::span<char> NAME, std::int32_t& IUNIT,
                    std::int32_t& IERR) = nullptr;
  // Releases a unit; IERR 0, 1 (was free), -1 (number), -2 (reserved).
  void (*release_unit)(std::int32_t IUNIT, std::int32_t& IERR) = nullptr;
  // The toolkit's short name.
  void (*short_name)(std::span<char> NAME) = nullptr;
  // Number of MD-files the toolkit start opened the system with, and the
  // channel unit of MD-file k (1 to that number).
  std::int32_t (*md_file_count)() = nullptr;
  std::int32_t (*md_file_unit)(std::int32_t k) = nullptr;
};

// Files the toolkit's services (replacing any filed before).
void register_toolkit_services(const ToolkitServices& services);

// The requests of the results interface. Without a filed toolkit: no unit
// (-1), a blank name, no MD-files.
void toolkit_acquire_unit(std::string_view TYPE, std::string_view NAME, std::int32_t& IUNIT,
                          std::int32_t& IERR);
void toolkit_find_unit(std::string_view TYPE, std::span<char> NAME, std::int32_t& IUNIT,
                       std::int32_t& IERR);
void toolkit_release_unit(std::int32_t IUNIT, std::int32_t& IERR);
void toolkit_short_name(std::span<char> NAME);
std::int32_t toolkit_md_file_count();
std::int32_t toolkit_md_file_unit(std::int32_t k);

namespace detail {
// Part of reset_results_state: nothing filed.
void reset_toolkit_services();
}  // namespace detail

}  // namespace torvi
