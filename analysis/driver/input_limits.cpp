// The input checks that protect the tables of the later phases. The
// summaries make them in their sections; when a negative phase-10 debug level
// skips the summaries, the input processor runs them here so that no debug
// setting lets a bad value reach a table.
#include "analysis/areas/input_areas.hpp"
#include "analysis/driver/input_summaries.hpp"
#include "analysis/driver/load_summary_sections.hpp"
#include "analysis/driver/summary_structure.hpp"

namespace torvi {

void check_input_limits(bool& LOGERR) {
  if (ANCTRL.IMODE == 0 && INPCNT.memb_cards > 0) check_member_nodes(LOGERR);
  for (std::int32_t r = 1; r <= std::min(INPCNT.sea_cards, kSeaStates); ++r) {
    check_theory_field(r, LOGERR);
    check_wind_method(r, LOGERR);
  }
}

}  // namespace torvi
