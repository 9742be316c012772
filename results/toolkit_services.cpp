/*
 * Keeps a single copy of the toolkit's service table in `filed`. Each request forwards to the
 * matching function pointer, or gives a fixed default when that pointer is null. Registering again
 * replaces the whole table, and reset empties it.
 */
#include "results/toolkit_services.hpp"

#include "platform/fixed_text.hpp"

namespace torvi {
namespace {
ToolkitServices filed;
}  // namespace

void register_toolkit_services(const ToolkitServices& services) { filed = services; }

void toolkit_acquire_unit(std::string_view TYPE, std::string_view NAME, std::int32_t& IUNIT,
                          std::int32_t& IERR) {
  if (filed.acquire_unit == nullptr) {
    IERR = -1;
    return;
  }
  filed.acquire_unit(TYPE, NAME, IUNIT, IERR);
}

void toolkit_find_unit(std::string_view TYPE, std::span<char> NAME, std::int32_t& IUNIT,
                       std::int32_t& IERR) {
  if (filed.find_unit == nullptr) {
    // A missing find_unit reports 1 (not found), whereas acquire_unit and release_unit report -1.
    IERR = 1;
    return;
  }
  filed.find_unit(TYPE, NAME, IUNIT, IERR);
}

void toolkit_release_unit(std::int32_t IUNIT, std::int32_t& IERR) {
  if (filed.release_unit == nullptr) {
    IERR = -1;
    return;
  }
  filed.release_unit(IUNIT, IERR);
}

void toolkit_short_name(std::span<char> NAME) {
  if (filed.short_name == nullptr) {
    blank_text(NAME);
    return;
  }
  filed.short_name(NAME);
}

std::int32_t toolkit_md_file_count() {
  return filed.md_file_count == nullptr ? 0 : filed.md_file_count();
}

std::int32_t toolkit_md_file_unit(std::int32_t k) {
  return filed.md_file_unit == nullptr ? 0 : filed.md_file_unit(k);
}

namespace detail {
void reset_toolkit_services() { filed = ToolkitServices{}; }
}  // namespace detail

}  // namespace torvi
