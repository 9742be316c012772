#include "toolkit/toolkit_state.hpp"

#include "toolkit/sequential_records.hpp"

namespace torvi {

void reset_toolkit_state() { detail::reset_sequential_reader(); }

}  // namespace torvi
