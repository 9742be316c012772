#include "analysis/waves/wave_point.hpp"

namespace torvi {

struct WAVCUR WAVCUR;

}  // namespace torvi
