// The words of a time-domain simulation that the set-up writes once per
// water depth and the member-load drivers read: the sea-state words of the
// simulation, the rotations between structure and simulation axes, the
// grid and the lookup of the wave kinematics file, the component table of a
// sea made at the member's points, and the load-history area.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/waves/direct_series.hpp"
#include "analysis/waves/kinematics_lookup.hpp"

namespace torvi {

// MD-file of the load histories.
inline constexpr std::int32_t kLoadHistoryFile = 7;
// Members whose load histories fit in the area.
inline constexpr std::int32_t kHistoryMembers = 20;
// Words of the fixed head of the member histories, and of a member's header.
inline constexpr std::int32_t kHistoryHeadWords = 12;

struct TimeSimulation {
  // Sea-state words of the simulation.
  std::int32_t NSTEP = 0;
  std::int32_t ICTAB = 0;
  float T0 = 0.0f;
  float T = 0.0f;
  float H = 0.0f;
  float DELTAT = 0.0f;
  float CBETA = 1.0f;
  float SBETA = 0.0f;
  std::int32_t surface_option = 0;         // >= 2 the sea surface at the origin is saved
  std::int32_t member_history_option = 0;  // 3 saves the member load histories
  float CURFAC = 1.0f;

  // The grid and the lookup of the wave kinematics file (grid form); the
  // lookup also keeps the rotations (GRDROT global to simulation axes,
  // GRDINV back), set for both forms.
  KinematicsGrid grid;
  KinematicsLookup lookup;

  // The component table of the sea made at the member's points; set by the
  // simulated-sea set-up, read during the load phase.
  DirectComponents components;
  // Interval of the time grid found last by the direct form (0 none yet).
  std::int32_t interval = 0;

  // The load-history area: total history (6 NSTEP words) and member
  // histories (MAXMEM blocks of 3 NSTEP + 12 words after a 12-word head).
  std::int32_t history_file = kLoadHistoryFile;
  std::int32_t MAXMEM = kHistoryMembers;
  std::int32_t NUMMEM = 0;
  std::int32_t total_history_base = 0;
  std::int32_t member_history_base = 0;
  std::int32_t history_words = 0;

  void reset() { *this = TimeSimulation{}; }
};

}  // namespace torvi
