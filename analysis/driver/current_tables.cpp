/*
 * Builds the current profile tables in CURPRF from CRNT cards. CURT81 either continues the table
 * begun last or begins a new one through begin_table. It then adds one level: store_velocity
 * writes the velocity, and Z goes into column 1. The Z of the last level is kept in driver_run
 * between cards, so each table's levels must come in strictly increasing Z. reset_current_tables
 * clears that state at the start of a run.
 */
#include "analysis/driver/current_tables.hpp"

#include <cmath>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/driver_run.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// The error texts print 50 and 20 literally, so these limits and the texts must change together.
constexpr std::int32_t kTables = 50;
constexpr std::int32_t kLevels = 20;

float& previous_z() { return driver_run.current_tables.previous_z; }

// A CRNT card error: the card number after " *** ERROR CARD NO" and TEXT.
void current_error(std::int32_t NCARD, std::string_view text, std::int32_t& IERR) {
  print_line(edit_line("(6X,' *** ERROR CARD NO',I4,A)", {NCARD, text}));
  LINCNT(1);
  IERR = -1;
}

// Begins a new table numbered V(1); false when it cannot be begun.
bool begin_table(const std::array<float, 20>& V, std::int32_t NCARD, std::int32_t& IERR) {
  if (CURPRF.tables >= kTables) {
    current_error(NCARD, " : ALREADY  50 TABLES HAVE BEEN INPUT", IERR);
    return false;
  }
  if (current_table_number_in_use(V[0])) {
    current_error(NCARD,
                  edit_line("(' : CURRENT TABLE NO',F8.0,' HAS ALREADY BEEN INPUT')", {V[0]}),
                  IERR);
    return false;
  }
  ++CURPRF.tables;
  const std::size_t t = static_cast<std::size_t>(CURPRF.tables - 1);
  CURPRF.numbers[t] = V[0];
  // Value 8 is the table mode that store_velocity reads and may later set to -1.
  CURPRF.modes[t] = V[7];
  CURPRF.levels[t] = 0;
  // The first level never compares against this value, because CURT81 checks Z only from the
  // second level on.
  previous_z() = -1.0f;
  return true;
}

void store_velocity(std::int32_t t, std::int32_t l, const std::array<float, 20>& V) {
  float& mode = CURPRF.modes[static_cast<std::size_t>(t - 1)];
  // A positive mode keeps only the speed (value 6) in column 5. Otherwise a zero speed takes VX,
  // VY and VZ from values 2-4, and a nonzero speed is resolved by its direction and marks the
  // table with mode -1.
  if (mode > 0.0f) {
    CURPRF.profile(t, l, 5) = V[5];
  } else if (V[5] == 0.0f) {
    for (std::int32_t c = 2; c <= 4; ++c) CURPRF.profile(t, l, c) = V[static_cast<std::size_t>(c - 1)];
  } else {
    store_speed_and_direction(t, l, V[5], V[6]);
    mode = -1.0f;
  }
}

}  // namespace

bool current_table_number_in_use(float number) {
  for (std::int32_t t = 1; t <= CURPRF.tables; ++t)
    if (CURPRF.numbers[static_cast<std::size_t>(t - 1)] == number) return true;
  return false;
}

void store_speed_and_direction(std::int32_t t, std::int32_t l, float speed, float direction) {
  // Degrees to radians: for example, speed 2 at 90 degrees gives VX of about 0 and VY of 2.
  const float radians = direction * 0.017453292f;
  CURPRF.profile(t, l, 2) = speed * std::cos(radians);
  CURPRF.profile(t, l, 3) = speed * std::sin(radians);
  CURPRF.profile(t, l, 4) = 0.0f;
}

void CURT81(const std::array<float, 20>& V, std::int32_t NCARD, std::int32_t& IERR) {
  // A zero number means "continue the last table", which is impossible while no table exists.
  if (CURPRF.tables == 0 && V[0] == 0.0f) {
    current_error(NCARD, " : ZERO IS NOT A VALID CURRENT TABLE NUMBER", IERR);
    return;
  }
  // For example, after table 3, a card numbered 0 or 3 adds a level to table 3, while a card
  // numbered 4 begins a new table.
  const bool continues = CURPRF.tables > 0 &&
                         (V[0] == 0.0f || V[0] == CURPRF.numbers[static_cast<std::size_t>(CURPRF.tables - 1)]);
  if (!continues && !begin_table(V, NCARD, IERR)) return;
  const std::int32_t t = CURPRF.tables;
  std::int32_t& levels = CURPRF.levels[static_cast<std::size_t>(t - 1)];
  if (levels >= kLevels) {
    current_error(NCARD, " : ALREADY  20 VALUES HAVE BEEN INPUT IN THIS TABLE", IERR);
    return;
  }
  ++levels;
  store_velocity(t, levels, V);
  // Equal Z is refused too: a card at Z 10 after one at Z 10 fails. The negated test also refuses
  // a Z that compares false, such as NaN.
  if (levels > 1 && !(previous_z() < V[4])) {
    print_line(edit_line("(6X,' *** ERROR CARD NO',I4,' : THE PREVIOUS CARD INPUT',"
                         "' DESCRIBED A CURRENT VALUE AT A HIGHER Z (TABLE NO ',F8.0,')')",
                         {NCARD, CURPRF.numbers[static_cast<std::size_t>(t - 1)]}));
    print_line(std::string(20, ' ') + " CURRENT CARDS SHOULD BE PLACED IN INCREASING Z .");
    LINCNT(2);
    IERR = -1;
    return;
  }
  CURPRF.profile(t, levels, 1) = V[4];
  previous_z() = V[4];
}

// Only the shared state is cleared here; the tables stored in CURPRF are left as they are.
void reset_current_tables() { driver_run.current_tables = CurrentTableState{}; }

}  // namespace torvi
