/*
 * These three routines all refuse: each prints that its feature is not available, sets IERR to -1
 * and prints the error return under its own name.
 */
#include "analysis/loads/member_seams.hpp"

#include <string>
#include <string_view>

#include "analysis/common/print_forms.hpp"

namespace torvi {

namespace {

void refuse(std::string_view name, std::string_view what, std::int32_t& IERR) {
  print_block({"", " *** " + std::string(what) + " ARE NOT AVAILABLE IN THIS VERSION OF TORVI"});
  IERR = -1;
  print_error_return(name, IERR);
}

}  // namespace

void FRQL84(LoadPhase& phase, std::int32_t& IERR) {
  (void)phase, refuse("FRQL84", "FREQUENCY-DOMAIN MEMBER LOADS", IERR);
}
void MWINLO(LoadPhase& phase, std::int32_t& IERR) { (void)phase, refuse("MWINLO", "WIND LOADS ON MEMBERS", IERR); }
void WINWRT(LoadPhase& phase, std::int32_t& IERR) { (void)phase, refuse("WINWRT", "WIND LOADS ON MEMBERS", IERR); }

}  // namespace torvi
