#include "runtime/windup.hpp"

namespace torvi {

namespace {

// The flag is a variable of its own, shared with no other data.
std::int32_t windup_flag = 0;
WindupRoutine windup_routine = nullptr;

}  // namespace

void WNDCLR() { windup_flag = 0; }
void WNDSET() { windup_flag = -1; }
void WNDGET(std::int32_t& FLAG) { FLAG = windup_flag; }

void register_windup(WindupRoutine routine) { windup_routine = routine; }

void run_windup() {
  if (windup_routine != nullptr) windup_routine();
}

namespace detail {
void reset_windup() {
  windup_flag = 0;
  windup_routine = nullptr;
}
}  // namespace detail

}  // namespace torvi
