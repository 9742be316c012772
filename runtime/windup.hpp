// The windup-in-progress flag, and the way to the wind-up routine.
//
// The wind-up that saves and closes the model files belongs to the toolkit,
// which sits above the run-time services; it files itself here at start, and
// the fatal stops of the run-time services reach it through run_windup.
#pragma once

#include <cstdint>

namespace torvi {

// Clears the windup flag (0).
void WNDCLR();
// Sets the windup flag (-1).
void WNDSET();
// FLAG receives the windup flag: 0 clear, -1 set.
void WNDGET(std::int32_t& FLAG);

using WindupRoutine = void (*)();

// Files the wind-up routine; a later call replaces it, nullptr removes it.
void register_windup(WindupRoutine routine);

// Calls the filed wind-up routine; nothing when none is filed.
void run_windup();

namespace detail {
// Part of reset_runtime_state: flag clear, no wind-up routine.
void reset_windup();
}  // namespace detail

}  // namespace torvi
