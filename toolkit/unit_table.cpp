/*
 * Keeps one status, type and name for each unit 1 to 99 in the global KAFUNT table. KAFUNA hands
 * out the lowest free unit, and KAFUNR gives units back. KAFUNF finds units in use by type and
 * name prefix, resuming after its last hit. Units start as not opened (-2), so KAFUNA finds none
 * free until KAFTOL marks them free.
 */
#include "toolkit/unit_table.hpp"

#include "platform/fixed_text.hpp"

namespace torvi {

struct KAFUNT KAFUNT;

namespace {
std::size_t at(std::int32_t u) { return static_cast<std::size_t>(u - 1); }
void make_free(std::int32_t u) { detail::set_unit(u, 0, "<NONE>", "FREE"); }
}  // namespace

void KAFUNA(std::string_view UTYPE, std::string_view UNAME, std::int32_t& IUNIT, std::int32_t& IERR) {
  for (std::int32_t u = 1; u <= kToolkitUnits; ++u) {
    if (KAFUNT.status[at(u)] == 0) {
      detail::set_unit(u, 1, UTYPE, UNAME);
      IUNIT = u;
      IERR = 0;
      return;
    }
  }
  IERR = -1;
}

void KAFUNR(std::int32_t IUNIT, std::int32_t& IERR) {
  IERR = 0;
  // A value of -1 frees only units in use; reserved and not-opened units keep their status.
  if (IUNIT == -1) {
    for (std::int32_t u = 1; u <= kToolkitUnits; ++u)
      if (KAFUNT.status[at(u)] == 1) make_free(u);
    return;
  }
  if (IUNIT < 1 || IUNIT > kToolkitUnits) {
    IERR = -1;
    return;
  }
  const std::int32_t s = KAFUNT.status[at(IUNIT)];
  if (s == 2) {
    IERR = -2;
    return;
  }
  // A free or not-opened unit is still made free; IERR 1 only reports that it was not in use.
  if (s != 1) IERR = 1;
  make_free(IUNIT);
}

void KAFUNF(std::string_view UTYPE, std::span<char> UNAME, std::int32_t& IUNIT, std::int32_t& IERR) {
  const std::string_view wanted = trim_text(text_view(UNAME));
  auto matches = [&](std::int32_t u) {
    if (KAFUNT.status[at(u)] != 1 || !text_equal(text_view(KAFUNT.type[at(u)]), UTYPE)) return false;
    return text_view(KAFUNT.name[at(u)]).substr(0, wanted.size()) == wanted;
  };
  auto hit = [&](std::int32_t u) {
    IUNIT = u;
    assign_text(UNAME, text_view(KAFUNT.name[at(u)]));
    KAFUNT.last_hit = u;
    IERR = 0;
  };
  // Example: with no unit given and last_hit 5, units 6 to 99 are searched, then 1 to 5. With
  // IUNIT 40 given, the search covers 40 to 99, then 1 to 40. An empty trimmed UNAME matches every
  // unit in use of that type.
  const bool given = IUNIT >= 1 && IUNIT <= kToolkitUnits;
  const std::int32_t first = given ? IUNIT : KAFUNT.last_hit + 1;
  const std::int32_t wrap_end = given ? IUNIT : KAFUNT.last_hit;
  for (std::int32_t u = first; u <= kToolkitUnits; ++u)
    if (matches(u)) return hit(u);
  for (std::int32_t u = 1; u <= wrap_end; ++u)
    if (matches(u)) return hit(u);
  IERR = 1;
}

namespace detail {
void set_unit(std::int32_t U, std::int32_t status, std::string_view type, std::string_view name) {
  KAFUNT.status[at(U)] = status;
  assign_text(KAFUNT.type[at(U)], type);
  assign_text(KAFUNT.name[at(U)], name);
}

void reset_unit_table() {
  for (std::int32_t u = 1; u <= kToolkitUnits; ++u) set_unit(u, -2, "", "NOT OPENED");
  KAFUNT.last_hit = 0;
  KAFUNT.NMD = 0;
  KAFUNT.md_unit.fill(0);
}
}  // namespace detail

}  // namespace torvi
