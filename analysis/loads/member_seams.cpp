#include "analysis/loads/member_seams.hpp"

#include <string_view>

#include "analysis/common/print_forms.hpp"

namespace torvi {

namespace {

void refuse(std::string_view name, std::int32_t& IERR) {
  print_block({"", " *** WIND LOADS ON MEMBERS ARE NOT AVAILABLE IN THIS VERSION OF TORVI"});
  IERR = -1;
  print_error_return(name, IERR);
}

}  // namespace

void DETL84_direct_simulation(LoadPhase& phase, std::int32_t& IERR) { (void)phase, IERR = 0; }
void FRQL84(LoadPhase& phase, std::int32_t& IERR) { (void)phase, IERR = 0; }
void MWINLO(LoadPhase& phase, std::int32_t& IERR) { (void)phase, refuse("MWINLO", IERR); }
void WINWRT(LoadPhase& phase, std::int32_t& IERR) { (void)phase, refuse("WINWRT", IERR); }

}  // namespace torvi
