#include "analysis/driver/later_phases.hpp"

#include <string>
#include <string_view>

#include "analysis/common/print_forms.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// The line that a phase not yet built prints, its error return, and -1.
void not_available(std::string_view name, std::string_view what, std::int32_t& IERR) {
  LINCNT(-5);
  print_block({"", " *** " + std::string(what) + " (" + std::string(name) +
                       ") IS NOT AVAILABLE IN THIS VERSION OF TORVI"});
  IERR = -1;
  print_error_return(name, IERR);
}

}  // namespace

void IFIN81(bool& CHCK, std::int32_t& IERR) {
  (void)CHCK;
  not_available("IFIN81", "THE INTERFACE-RECORD FORM OF THE INPUT", IERR);
}


void SPRF81(std::int32_t& IERR) { (void)IERR; }
void SPRS81(std::int32_t& IERR) { (void)IERR; }

}  // namespace torvi
