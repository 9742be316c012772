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

void GPRP81(bool CHCK, std::int32_t& IERR) { (void)CHCK, (void)IERR; }
void SPRF81(std::int32_t& IERR) { (void)IERR; }
void SPRS81(std::int32_t& IERR) { (void)IERR; }

void DPIN92(std::int32_t& IERR) { not_available("DPIN92", "THE WATER DEPTH PREPARATION", IERR); }
void WAVE93(std::int32_t& IERR) { not_available("WAVE93", "THE SEA-STATE SET-UP", IERR); }
void LOAD94(std::int32_t& IERR) { not_available("LOAD94", "THE LOAD PHASE", IERR); }

}  // namespace torvi
