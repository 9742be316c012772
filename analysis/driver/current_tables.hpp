// The builder of the current profile tables (CRNT cards): up to 50 tables of
// up to 20 levels each, in increasing Z.
#pragma once

#include <array>
#include <cstdint>

namespace torvi {

// Adds one CRNT card: V its values (1 table number, 2-4 VX, VY, VZ, 5 Z,
// 6 speed, 7 direction in degrees, 8 table mode), NCARD the card number for
// messages. An error sets IERR to -1 and stores nothing further.
void CURT81(const std::array<float, 20>& V, std::int32_t NCARD, std::int32_t& IERR);

// True when a current table numbered NUMBER has already been input (a second
// table of that number could never be found by its number).
bool current_table_number_in_use(float number);

// VX and VY of level L of table T from a speed and a direction in degrees;
// VZ 0.
void store_speed_and_direction(std::int32_t t, std::int32_t l, float speed, float direction);

// Forgets the table begun last and its previous Z (start of a run).
void reset_current_tables();

}  // namespace torvi
