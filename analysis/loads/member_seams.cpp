#include "analysis/loads/member_seams.hpp"

namespace torvi {

void AMAS84(LoadPhase& phase, std::int32_t& IERR) { (void)phase, IERR = 0; }
void DETL84(LoadPhase& phase, std::int32_t& IERR) { (void)phase, IERR = 0; }
void DETL84_direct_simulation(LoadPhase& phase, std::int32_t& IERR) { (void)phase, IERR = 0; }
void FRQL84(LoadPhase& phase, std::int32_t& IERR) { (void)phase, IERR = 0; }
void COBUOY(LoadPhase& phase, float DIAM, float ASECT, std::int32_t& IERR) {
  (void)phase, (void)DIAM, (void)ASECT, IERR = 0;
}

}  // namespace torvi
