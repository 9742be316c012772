/*
 * Keeps the run's input and print units in one function-local register; IOUNIT stores or reads
 * both at once, and reset_unit_register restores 5 and 6.
 */
#include "runtime/unit_register.hpp"

namespace torvi {

namespace {

struct UnitRegister {
  std::int32_t input = 5;
  std::int32_t print = 6;
};

UnitRegister& units() {
  static UnitRegister instance;
  return instance;
}

}  // namespace

void IOUNIT(std::int32_t MODE, std::int32_t& INUNIT, std::int32_t& IPUNIT) {
  if (MODE == 1) {
    units().input = INUNIT;
    units().print = IPUNIT;
  } else if (MODE == 2) {
    INUNIT = units().input;
    IPUNIT = units().print;
  }
}

namespace detail {
void reset_unit_register() { units() = UnitRegister{}; }
}  // namespace detail

}  // namespace torvi
