/*
 * SEAS83 ignores its form and hands its name and subject to a helper that moves the page counter,
 * prints the not-available notice and the error return, and sets IERR to -1.
 */
#include "analysis/waves/later_sea_states.hpp"

#include <string>
#include <string_view>

#include "analysis/common/print_forms.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

void not_available(std::string_view name, std::string_view what, std::int32_t& IERR) {
  LINCNT(-5);
  print_block({"", " *** THE " + std::string(what) + " (" + std::string(name) +
                       ") IS NOT AVAILABLE IN THIS VERSION OF TORVI"});
  IERR = -1;
  print_error_return(name, IERR);
}

}  // namespace

void SEAS83(SimulationForm form, std::int32_t& IERR) {
  (void)form;
  not_available("SEAS83", "SIMULATED SEA-STATE SET-UP", IERR);
}

}  // namespace torvi
