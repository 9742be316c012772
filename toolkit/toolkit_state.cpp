#include "toolkit/toolkit_state.hpp"

#include "toolkit/sequential_records.hpp"
#include "toolkit/toolkit_start.hpp"

namespace torvi {

void reset_toolkit_state() {
  detail::reset_sequential_reader();
  detail::reset_toolkit_start();
}

}  // namespace torvi
