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

void DETL84_direct_simulation(LoadPhase& phase, std::int32_t& IERR) {
  (void)phase, refuse("DETL84", "MEMBER LOADS IN A SIMULATED SEA", IERR);
}

}  // namespace torvi
